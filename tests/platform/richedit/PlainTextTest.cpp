// Loading plain text, the fallback when data is not RTF.
#include "RtfTestHelpers.h"

namespace {

TEST(RtfPlainText, LineEndsAndBytes)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList expected;
    };
    const Case cases[] = {
        {"CR LF", "a\r\nb", {"a", "b"}},
        {"lone CR", "a\rb", {"a", "b"}},
        {"lone LF", "a\nb", {"a", "b"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"a final line end leaves an empty line", "a\r\n", {"a", ""}},
        {"mixed empty lines", "\r\r\n\n", {"", "", "", ""}},
        {"empty data", "", {""}},
        {"bytes from the first zero byte on are dropped", QByteArrayLiteral("a\r\nb\0c\r\nd"), {"a", "b"}},
        {"Windows-1252", "\x80\x81\x8d\x8f\x90\x9d\xe9\xff", {QString::fromUtf8("€\u0081\u008D\u008F\u0090\u009Déÿ")}},
        {"tabs and other controls stay", "a\tb\x01\x0c", {"a\tb\x01\x0c"}},
        {"text that looks like RTF further in", "x{\\rtf1 y}", {"x{\\rtf1 y}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        richedit::ReadPlainText(c.bytes, doc, testDefault());
        EXPECT_EQ(paragraphs(doc), c.expected);
    }
}

TEST(RtfPlainText, EverythingInTheDefaultFormat)
{
    const richedit::DefaultFormat def{"Courier New", 11, QColor(255, 255, 0), true, false, true, false};
    QTextDocument doc;
    doc.setPlainText("old content");
    richedit::ReadPlainText("one\r\n\r\nthree", doc, def);
    ASSERT_EQ(paragraphs(doc), (QStringList{"one", "", "three"}));
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        SCOPED_TRACE(b.blockNumber());
        QTextCursor c(b);
        c.movePosition(QTextCursor::EndOfBlock);
        for (const QTextCharFormat& f : {b.charFormat(), c.charFormat()}) {
            EXPECT_EQ(family(f), def.family);
            EXPECT_DOUBLE_EQ(f.fontPointSize(), def.pointSize);
            EXPECT_EQ(f.foreground().color(), def.color);
            EXPECT_TRUE(isBold(f));
            EXPECT_FALSE(f.fontItalic());
            EXPECT_TRUE(f.fontUnderline());
            EXPECT_FALSE(f.fontStrikeOut());
        }
    }
    EXPECT_TRUE(doc.isUndoRedoEnabled());
    EXPECT_FALSE(doc.isUndoAvailable());
}

TEST(RtfPlainText, SavedAsRtfReadsBackTheSameLines)
{
    QTextDocument doc;
    richedit::ReadPlainText("first\r\nsecond \x80\x9d{\\}\r\n\r\n", doc, testDefault());
    const auto back = readRtf(richedit::WriteRtf(doc, testDefault()));
    EXPECT_EQ(paragraphs(*back), paragraphs(doc));
    expectStableRoundTrip(doc);
}

}  // namespace
