#include "PrintFixture.h"

#include <QImage>
#include <queue>

#include <map>

namespace {

const PdfWord* findWord(const QList<PdfWord>& words, const QString& text)
{
    for (const PdfWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

QString numberedLines(int from, int to)
{
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines << QStringLiteral("L%1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

class TextOutputTest : public PrintTest { };

TEST_F(TextOutputTest, PagesHoldTheTextAsWritten)
{
    struct Case {
        const char* name;
        QString input;
        QStringList pages;
    };
    const Case cases[] = {
        {"lines", "one\r\ntwo\r\nthree\r\n", {"one\ntwo\nthree"}},
        {"CR keeps the position", "ab\rcd\r\nef", {"abcd\nef"}},
        {"form feed", "one\ftwo", {"one", "two"}},
        {"form feed at the end", "one\r\n\f", {"one", ""}},
        {"empty document", "", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CupsJob job = Print(c.input);
        EXPECT_EQ(PdfPageCount(job.spoolFile), c.pages.size());
        EXPECT_EQ(PdfPageTexts(job.spoolFile), c.pages);
    }
}

TEST_F(TextOutputTest, LineHeightIsTextHeightPlusTwoOrFontHeightWhenEmpty)
{
    const CupsJob job = Print(QStringLiteral("alpha\r\nbeta\r\n\r\ngamma"));
    const QList<PdfWord> words = PdfWords(job.spoolFile);
    const PdfWord* alpha = findWord(words, QStringLiteral("alpha"));
    const PdfWord* beta = findWord(words, QStringLiteral("beta"));
    const PdfWord* gamma = findWord(words, QStringLiteral("gamma"));
    ASSERT_TRUE(alpha && beta && gamma);
    const int h = Metrics().height();
    EXPECT_NEAR(beta->box.top() - alpha->box.top(), Points(h + 2), 0.01);
    EXPECT_NEAR(gamma->box.top() - beta->box.top(), Points(h + 2 + h), 0.01);
    EXPECT_NEAR(alpha->box.left(), gamma->box.left(), 0.01);
}

TEST_F(TextOutputTest, LongLineWrapsByCharactersAtTheLineWidth)
{
    const QString text = QStringLiteral("wrapping ").repeated(40);
    const QFontMetrics fm = Metrics();
    const int width = printer.PageWidth();
    QStringList expected;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype n = 1;
        while (start + n < text.size() && fm.horizontalAdvance(text.mid(start, n + 1)) <= width)
            ++n;
        expected << text.mid(start, n);
        start += n;
    }
    ASSERT_GE(expected.size(), 3);
    ASSERT_NE(expected[0].back(), QLatin1Char(' ')) << "the first cut must fall inside a word";
    ASSERT_NE(expected[1].front(), QLatin1Char(' '));

    // A piece that starts where no character fits any more goes on at the next line as well.
    QString pieces = text;
    pieces.insert(expected[0].size(), QLatin1Char('\r'));
    const std::pair<const char*, QString> cases[] = {{"one piece", text}, {"a piece starting at the edge", pieces}};
    for (const auto& [name, input] : cases) {
        SCOPED_TRACE(name);
        const QStringList lines = PdfPageTexts(Print(input).spoolFile).value(0).split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].trimmed(), expected[i].trimmed()) << "line " << i;
    }
}

TEST_F(TextOutputTest, CharacterWiderThanTheLineIsDrawnAloneOnItsLine)
{
    print::PrinterSetupChoice small;
    small.printerName = queue()->Name();
    small.paper = QPageSize(QPageSize::A6);
    printer.ApplyConfirmedPrinterSetup(small);
    QFont huge(QStringLiteral("DejaVu Sans"));
    huge.setPointSize(300);
    printer.SetFont(huge, Qt::black);
    ASSERT_GT(Metrics().horizontalAdvance(QLatin1Char('W')), printer.PageWidth());

    // Each line is taller than half the page, so each W also gets a page of its own.
    const CupsJob job = Print(QStringLiteral("WW"));
    EXPECT_EQ(PdfPageTexts(job.spoolFile), QStringList({"W", "W"}));
}

TEST_F(TextOutputTest, TabMovesToTheNextStopAtLeastTwoPixelsOn)
{
    // A proportional face, so that prefixes can end at any distance short of the first stop.
    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPointSize(10);
    printer.SetFont(sans, Qt::black);
    const QFontMetrics fm = Metrics();
    const int stop = 8 * fm.averageCharWidth();
    ASSERT_GT(stop, 0);

    // Prefixes of every width up to the first stop.
    std::map<int, QString> byWidth{{0, QString()}};
    for (std::queue<QString> open({QString()}); !open.empty(); open.pop())
        for (QChar g : QStringLiteral("abcdefghijklmnopqrstuvwxyz.,;:!")) {
            const QString longer = open.front() + g;
            const int w = fm.horizontalAdvance(longer);
            if (w <= stop && byWidth.emplace(w, longer).second)
                open.push(longer);
        }
    const auto prefixShortBy = [&](int gap) { return byWidth.count(stop - gap) ? byWidth[stop - gap] : QString(); };

    struct Case {
        int gap;
        int expectedStop;  // in stops
    };
    const Case cases[] = {{3, 1}, {2, 1}, {1, 2}, {0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap);
        const QString prefix = prefixShortBy(c.gap);
        ASSERT_FALSE(prefix.isEmpty()) << "no prefix of that width in this font";
        const QList<PdfWord> words =
            PdfWords(Print(QStringLiteral("x\r\n\tX\r\n") + prefix + QStringLiteral("\tX")).spoolFile);
        ASSERT_GE(words.size(), 3);
        const double origin = words.front().box.left();
        // Close to the prefix pdftotext joins X to it: the word's right edge still places X.
        EXPECT_NEAR(words[1].box.right() - origin, Points(stop + fm.horizontalAdvance(QLatin1Char('X'))), 0.07);
        EXPECT_NEAR(words.back().box.right() - origin,
                    Points(c.expectedStop * stop + fm.horizontalAdvance(QLatin1Char('X'))), 0.07);
    }
}

TEST_F(TextOutputTest, TabPastTheRightEdgeStartsANewLine)
{
    const QFontMetrics fm = Metrics();
    const int stop = 8 * fm.averageCharWidth();
    const int width = printer.PageWidth();
    const int lastStop = width / stop * stop;
    const auto widthOf = [&](int n) { return fm.horizontalAdvance(QString(n, QLatin1Char('a'))); };
    int before = 0;  // the longest prefix that ends at least 2 px short of the last stop
    while (widthOf(before + 1) + 2 <= lastStop)
        ++before;
    ASSERT_LE(widthOf(before + 1), width);
    ASSERT_LE(lastStop + fm.horizontalAdvance(QLatin1Char('X')), width);

    // Right after the tab the line ends, so that only the tab itself can have started a line.
    const int lineHeight = fm.height() + 2;
    struct Case {
        const char* name;
        int prefix;
        QString rest;
        int down;  // device pixels from the prefix's line to X's
    };
    const Case cases[] = {
        {"last stop inside the line", before, "\tX", 0},
        {"next stop past the edge", before + 1, "\t\r\nX", lineHeight + fm.height()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<PdfWord> words = PdfWords(Print(QString(c.prefix, QLatin1Char('a')) + c.rest).spoolFile);
        ASSERT_EQ(words.size(), 2);
        const QRectF a = words[0].box, x = words[1].box;
        EXPECT_NEAR(x.top() - a.top(), Points(c.down), 0.01);
        if (c.down == 0)
            EXPECT_NEAR(x.right() - a.left(), Points(lastStop + fm.horizontalAdvance(QLatin1Char('X'))), 0.07);
        else
            EXPECT_NEAR(x.left(), a.left(), 0.01);
    }
}

TEST_F(TextOutputTest, PageBreaksFollowTheLineHeightRule)
{
    const int fontHeight = Metrics().height();
    const int lineHeight = fontHeight + 2;
    const int pageHeight = printer.PageHeight();
    // The line after which a page starts: the first whose end lies below the page less two lines.
    int lines = 1;
    while (lines * lineHeight <= pageHeight - 2 * lineHeight)
        ++lines;
    // Empty lines: the first whose end lies below the page.
    int empties = 1;
    while (empties * fontHeight <= pageHeight)
        ++empties;

    struct Case {
        const char* name;
        QString input;
        QStringList pages;
    };
    const Case cases[] = {
        {"drawn lines",
         numberedLines(1, lines + 1).replace("\n", "\r\n"),
         {numberedLines(1, lines), numberedLines(lines + 1, lines + 1)}},
        {"empty lines fill the page",
         QString(empties - 1, QLatin1Char('\n')) + "A",
         {QString(empties - 1, QLatin1Char('\n')) + "A"}},
        {"empty lines past the page",
         QString(empties, QLatin1Char('\n')) + "A",
         {QString(empties - 1, QLatin1Char('\n')), "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CupsJob job = Print(c.input);
        const QStringList pages = PdfPageTexts(job.spoolFile);
        ASSERT_EQ(pages.size(), c.pages.size());
        // pdftotext renders the vertical gaps of empty lines its own way: compare the words.
        for (qsizetype i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i].simplified(), c.pages[i].simplified()) << "page " << i + 1;
    }
}

TEST_F(TextOutputTest, TextIsDrawnInThePrintersFace)
{
    struct Case {
        const char* family;
        bool bold;
        bool italic;
        const char* embedded;
    };
    const Case cases[] = {
        {"DejaVu Serif", false, false, "DejaVuSerif"},
        {"DejaVu Sans Mono", true, false, "DejaVuSansMono-Bold"},
        {"Liberation Serif", false, true, "LiberationSerif-Italic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        QFont f(QString::fromLatin1(c.family));
        f.setPointSize(12);
        f.setBold(c.bold);
        f.setItalic(c.italic);
        printer.SetFont(f, Qt::black);
        EXPECT_EQ(PdfFonts(Print(QStringLiteral("Face")).spoolFile), QStringList{QString::fromLatin1(c.embedded)});
    }
}

TEST_F(TextOutputTest, PointSizePrintsAsGivenAtThePrintersResolution)
{
    struct Case {
        const char* name;
        QFont font;
        double points;
    };
    QFont eight(QStringLiteral("DejaVu Sans"));
    eight.setPointSize(8);
    QFont twenty(QStringLiteral("DejaVu Sans"));
    twenty.setPointSize(20);
    QFont pixels(QStringLiteral("DejaVu Sans"));
    pixels.setPixelSize(11);  // 11 pixels of a 96 dpi screen
    const Case cases[] = {{"8 pt", eight, 8}, {"20 pt", twenty, 20}, {"11 px", pixels, 8.25}};
    // DejaVu Sans's line spans 1.164 em (ascent 0.928, descent 0.236).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.SetFont(c.font, Qt::black);
        const QList<PdfWord> words = PdfWords(Print(QStringLiteral("Size\r\nSize")).spoolFile);
        ASSERT_EQ(words.size(), 2);
        EXPECT_NEAR(words[0].box.height() / c.points, 1.164, 0.03);
        // Lines are measured in the size that is drawn.
        EXPECT_NEAR((words[1].box.top() - words[0].box.top()) / words[0].box.height(), 1.0, 0.05);
    }
}

TEST_F(TextOutputTest, TextIsDrawnInThePrintersColour)
{
    struct Case {
        const char* name;
        QColor given;
        QColor printed;
    };
    const Case cases[] = {
        {"red", QColor(255, 0, 0), QColor(255, 0, 0)},           {"navy", QColor(0, 0, 128), QColor(0, 0, 128)},
        {"yellow", QColor(255, 255, 0), QColor(255, 255, 0)},    {"default colour", QColor(), QColor(0, 0, 0)},
        {"white", QColor(255, 255, 255), QColor(255, 255, 255)},
    };
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPointSize(72);
    big.setBold(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.SetFont(big, c.given);
        const CupsJob job = Print(QStringLiteral("MW"));
        ASSERT_EQ(PdfWords(job.spoolFile).size(), 1) << "the text is there, whatever its colour";
        const QImage page = PdfPageImage(job.spoolFile, 1, 36);
        ASSERT_FALSE(page.isNull());
        // The pixel least like the white paper is the ink.
        QColor ink(Qt::white);
        int farthest = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor p = page.pixelColor(x, y);
                const int d = (255 - p.red()) + (255 - p.green()) + (255 - p.blue());
                if (d > farthest) {
                    farthest = d;
                    ink = p;
                }
            }
        EXPECT_NEAR(ink.red(), c.printed.red(), 8);
        EXPECT_NEAR(ink.green(), c.printed.green(), 8);
        EXPECT_NEAR(ink.blue(), c.printed.blue(), 8);
    }
}
