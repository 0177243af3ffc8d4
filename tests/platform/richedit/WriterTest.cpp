// The shape of the RTF we write.
#include "RtfTestHelpers.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// A run in the test default with only the given attributes changed. Underline and strike-out are
// not set.
QTextCharFormat run(bool bold = false, bool italic = false, QColor color = testDefault().color,
                    const QString& face = testDefault().family)
{
    QTextCharFormat f;
    f.setFontFamilies({face});
    f.setFontPointSize(testDefault().pointSize);
    f.setForeground(color);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    return f;
}

QByteArray write(const QTextDocument& doc)
{
    return richedit::WriteRtf(doc, testDefault());
}

// The text between the header and the closing brace.
QByteArray body(const QByteArray& rtf)
{
    const qsizetype from = rtf.indexOf("\\viewkind4\\uc1");
    EXPECT_GE(from, 0);
    return rtf.mid(from, rtf.lastIndexOf('}') - from);
}

TEST(RtfWriter, WholeDocumentInTheControlsHabit)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText("Bold red", run(true, false, QColor(255, 0, 0)));
    // The default colour is written as \cf0, the automatic entry named by the empty slot before
    // the first ';', so red is entry 1. The default face is font 0 and 10 pt is \fs20 in
    // half-points.
    EXPECT_EQ(write(doc),
              QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
                         "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
                         "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                         "\\viewkind4\\uc1\\pard\\cf1\\b\\f0\\fs20 Bold red\\par\r\n"
                         "}\r\n"));
}

TEST(RtfWriter, OnlyChangedPropertiesPerRun)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("a", run(true));
    c.insertText("b", run(true, true));
    c.insertText("c", run(false, true));
    c.insertText("d", run(false, true, QColor(1, 2, 3)));
    c.insertText("e", run(false, true, QColor(1, 2, 3), "Courier New"));
    c.insertText("f", run(false, false, testDefault().color));
    // Each run emits only what differs from the run before: "b" adds \i and "c" adds \b0, then "d"
    // \cf1 and "e" \f1. "f" resets colour, italic and face, in the order colour, bold, italic,
    // face, size seen above.
    EXPECT_EQ(body(write(doc)),
              QByteArray("\\viewkind4\\uc1\\pard\\b\\f0\\fs20 a\\i b\\b0 c\\cf1 d\\f1 e\\cf0\\i0\\f0 f"
                         "\\par\r\n"));
}

TEST(RtfWriter, TablesListWhatIsUsedOnce)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("x", run(false, false, QColor(0, 0, 255), "Times New Roman"));
    c.insertText("y", run(false, false, QColor(255, 0, 0), "Courier New"));
    c.insertText("z", run(false, false, QColor(0, 0, 255), "Times New Roman"));
    c.insertText("w", run(false, false, testDefault().color));
    const QByteArray rtf = write(doc);
    // The default face is always font 0, and the others follow in order of first use. Times New
    // Roman, used twice, is listed once.
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Times New Roman;}"
                             "{\\f2\\fnil\\fcharset0 Courier New;}}"));
    // Colours follow in order of first use, without repeats and without the default colour.
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}"));
}

TEST(RtfWriter, NoColourTableWhenEverythingIsAuto)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText("plain");
    EXPECT_FALSE(write(doc).contains("colortbl"));
}

TEST(RtfWriter, CharacterEncoding)
{
    struct Case {
        const char* text;  // UTF-8
        const char* rtf;
    };
    const Case cases[] = {
        {"A", "A"},        {"\\", "\\\\"},        {"{", "\\{"},         {"}", "\\}"},
        {"é", "\\'e9"},    {"€", "\\'80"},        {"\u0081", "\\'81"},  {"\u00A0", "\\'a0"},
        {"\x01", "\\'01"}, {"あ", "\\u12354?"},   {"\uFFFD", "\\u-3?"}, {"😀", "\\u-10179?\\u-8704?"},
        {"\t", "\\tab "},  {"\u2028", "\\line "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QTextDocument doc;
        QTextCursor(&doc).insertText("x" + QString::fromUtf8(c.text) + "y", run());
        EXPECT_EQ(body(write(doc)), "\\viewkind4\\uc1\\pard\\f0\\fs20 x" + QByteArray(c.rtf) + "y\\par\r\n");
    }
}

TEST(RtfWriter, ParagraphFormatsWrittenWhenTheyChange)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(48);
    centred.setTextIndent(-24);
    c.setBlockFormat(centred);
    c.insertText("a", run());
    c.insertBlock();
    c.insertText("b", run());
    c.insertBlock(QTextBlockFormat());
    c.insertText("c", run());
    // Margins turn into twips at 15 a unit: 48 gives \li720 and -24 gives \fi-360. "b" inherits
    // the block format from insertBlock, so it gets no \pard. The first \par is followed by a
    // space before CR LF because text comes next.
    EXPECT_EQ(body(write(doc)),
              QByteArray("\\viewkind4\\uc1\\pard\\qc\\li720\\fi-360\\f0\\fs20 a\\par \r\n"
                         "b\\par\r\n"
                         "\\pard c\\par\r\n"));
}

// Every CR LF stands before a backslash or a brace, or after the space that delimits a word;
// every \uN has its fallback character.
TEST(RtfWriter, LineBreaksOnlyWhereAllowed)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    const QString texts[] = {"plain", "é after", "\\{}", "あ", "", "\tlead", "trail\t", " space"};
    for (int round = 0; round < 3; ++round)
        for (const QString& t : texts) {
            c.insertText(t, run(round == 1, round == 2));
            c.insertBlock();
        }
    const QByteArray rtf = write(doc);
    // Each CR must have an LF after it, and the pair must either end the file, come before a
    // backslash or brace, or follow a delimiter space.
    for (qsizetype i = rtf.indexOf('\r'); i >= 0; i = rtf.indexOf('\r', i + 1)) {
        SCOPED_TRACE(rtf.mid(std::max<qsizetype>(0, i - 12), 24).constData());
        ASSERT_LT(i + 1, rtf.size());
        EXPECT_EQ(rtf[i + 1], '\n');
        const bool atEnd = i + 2 == rtf.size();
        const bool beforeMarkup = !atEnd && QByteArray("\\{}").contains(rtf[i + 2]);
        const bool afterDelimiter = i > 0 && rtf[i - 1] == ' ';
        EXPECT_TRUE(atEnd || beforeMarkup || afterDelimiter);
    }
    // With every CR already shown to be followed by LF, equal counts mean there is no bare LF
    // either.
    EXPECT_EQ(rtf.count('\n'), rtf.count('\r'));
    const QRegularExpression unicode(R"(\\u-?\d+(.?))");
    for (auto m = unicode.globalMatch(QString::fromLatin1(rtf)); m.hasNext();)
        EXPECT_EQ(m.next().captured(1), "?");
    expectStableRoundTrip(doc);
}

TEST(RtfWriter, OutOfRangeSizesAndIndentsAreClamped)
{
    struct Case {
        const char* name;
        double points;
        qreal indent;
        const char* expected;
    };
    // Sizes are written in half-points and clamped: 5000 pt gives \fs3276 and 0.1 pt gives \fs2.
    // Indents are clamped to ±31680 twips, and a NaN indent leaves out \li altogether.
    const Case cases[] = {
        {"huge size", 5000, 0, "\\pard\\f0\\fs3276 x"},
        {"tiny size", 0.1, 0, "\\pard\\f0\\fs2 x"},
        {"huge indent", 10, 1e12, "\\pard\\li31680\\f0\\fs20 x"},
        {"huge negative indent", 10, -1e12, "\\pard\\li-31680\\f0\\fs20 x"},
        {"indent that is not a number", 10, std::nan(""), "\\pard\\f0\\fs20 x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextBlockFormat block;
        block.setLeftMargin(c.indent);
        cursor.setBlockFormat(block);
        QTextCharFormat f = run();
        f.setFontPointSize(c.points);
        cursor.insertText("x", f);
        // The second write only feeds the failure message with the whole output.
        EXPECT_TRUE(write(doc).contains(c.expected)) << write(doc).constData();
    }
}

TEST(RtfWriter, ImagesAreLeftOut)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("a", run());
    QTextImageFormat image;
    image.setName("picture.png");
    c.insertImage(image);
    c.insertText("b", run());
    // The image character is left out of the output, so the text on either side reads back joined.
    EXPECT_EQ(readText(write(doc)), "ab");
}

}  // namespace
