// RTF we write, read by another reader on this system.
#include "RtfTestHelpers.h"
#include "text/Cp1252.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// unrtf --text prints a header, a line of dashes, then the text in code page 1252 with one
// '?' for every unit it cannot show.
QStringList unrtfText(const QString& unrtf, const QString& file)
{
    // Runs unrtf and waits up to 60 s. Output is decoded as Windows-1252, and every line through
    // the dashes is dropped. If the dashes are missing, indexOf gives -1 and remove(0, 0) keeps
    // everything. Trailing empty lines are trimmed so the result lines up with the paragraphs.
    QProcess p;
    p.start(unrtf, {"--text", file});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    QStringList lines = text::DecodeCp1252(p.readAllStandardOutput()).split(u'\n');
    const qsizetype dashes = lines.indexOf("-----------------");
    EXPECT_GE(dashes, 0);
    lines.remove(0, dashes + 1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TEST(RtfUnrtf, SeesTheTextWeWrite)
{
    const QString unrtf = QStandardPaths::findExecutable("unrtf");
    // The test skips rather than fails where no unrtf is found on the search path.
    if (unrtf.isEmpty())
        GTEST_SKIP() << "unrtf is not installed";

    const QStringList lines = {
        "Plain words, punctuation: ;:,.!? and symbols #$%&*",
        "Braces {like these} and a back\\slash",
        QString::fromUtf8("Latin-1: café, naïve, Straße, © ½ ÿ"),
        QString::fromUtf8("Outside the code page: あ and 😀 end"),
        "",
        "After an empty line",
        "   leading spaces and trailing   ",
    };
    QTextDocument doc;
    QTextCursor c(&doc);
    // Each word is its own run, and its attributes cycle with its index so that formats change at
    // many word boundaries. Word 3, for example, is bold (3 % 2), upright (3 % 3 == 0), 11 pt (8 +
    // 3) and Courier New (3 % 5 == 3).
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            c.insertBlock();
        const QStringList words = lines[i].split(u' ');
        for (int w = 0; w < words.size(); ++w) {
            QTextCharFormat f;
            f.setFontWeight(w % 2 ? QFont::Bold : QFont::Normal);
            f.setFontItalic(w % 3 == 1);
            f.setFontPointSize(8 + w);
            if (w % 4 == 2)
                f.setForeground(QColor(200, 0, 0));
            if (w % 5 == 3)
                f.setFontFamilies({"Courier New"});
            c.insertText(words[w] + (w + 1 < words.size() ? " " : ""), f);
        }
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("written.rtf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(richedit::WriteRtf(doc, testDefault()));
    file.close();

    QStringList expected;
    for (const QString& line : lines) {
        QString shown;
        for (const QChar ch : line)
            shown += text::IsCp1252(ch.unicode()) ? ch : QChar(u'?');
        expected << shown;
    }
    EXPECT_EQ(unrtfText(unrtf, path), expected);
}

}  // namespace
