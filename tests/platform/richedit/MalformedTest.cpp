// Broken and hostile data: faults other readers are known for. Each case must load without a
// crash, give sensible text, and survive being written and read again.
#include "RtfTestHelpers.h"

namespace {

QByteArray times(const QByteArray& piece, int n)
{
    return piece.repeated(n);
}

struct Case {
    const char* name;
    QByteArray rtf;
    QString expected;  // paragraphs joined by '\n'
};

void expectLoads(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = readRtf(c.rtf);
        EXPECT_EQ(paragraphs(*doc).join(u'\n'), c.expected);
        expectStableRoundTrip(*doc);
    }
}

TEST(RtfMalformed, Nesting)
{
    expectLoads({
        {"100000 nested groups", "{\\rtf1 " + times("{", 100000) + "deep" + times("}", 100000) + " after}",
         "deep after"},
        {"100000 nested groups never closed", "{\\rtf1 " + times("{", 100000) + "x", "x"},
        {"destinations beyond the depth cap are skipped",
         "{\\rtf1 " + times("{", 3000) + "{\\fonttbl{\\f0 X;}}{\\*\\x y}t" + times("}", 3000) + " end}", "t end"},
        {"deep nesting inside a skipped destination",
         "{\\rtf1{\\*\\x" + times("{", 100000) + times("}", 100000) + "}ok}", "ok"},
        {"extra closing braces end the document", "{\\rtf1 a}}}} b", "a"},
        {"a closing brace too many inside", "{\\rtf1 {\\b a}} lost}", "a"},
        {"missing closing braces", "{\\rtf1 {\\b a", "a"},
        {"only an opening brace and the magic", "{\\rtf", ""},
        {"braces in every order", "{\\rtf1 }}}{{{", ""},
        {"a million one-character groups", "{\\rtf1 " + times("{a}", 1000000) + "}", QString(1000000, u'a')},
    });
}

TEST(RtfMalformed, FormattingBeyondTheDepthCapDoesNotLeak)
{
    const auto doc = readRtf("{\\rtf1 " + times("{\\b ", 5000) + "x" + times("}", 5000) + "y}");
    EXPECT_TRUE(isBold(formatAt(*doc, "x")));
    EXPECT_FALSE(isBold(formatAt(*doc, "y")));
}

TEST(RtfMalformed, BinaryData)
{
    expectLoads({
        {"negative length", R"({\rtf1 a\bin-5 xy})", "axy"},
        {"missing length", R"({\rtf1 a\bin xy})", "axy"},
        {"length past the end", R"({\rtf1 a\bin999999999 xy})", "a"},
        {"length beyond 32 bits", R"({\rtf1 a\bin99999999999999 xy})", "a"},
        {"at the very end", R"({\rtf1 a\bin2)", "a"},
        {"blob with a zero byte and braces", QByteArrayLiteral("{\\rtf1 a\\bin4 \0}{\\b}"), "ab"},
    });
}

TEST(RtfMalformed, TruncatedAndOversizedTokens)
{
    expectLoads({
        {"backslash at the end", "{\\rtf1 a\\", "a"},
        {"hex escape cut off", "{\\rtf1 a\\'", "a"},
        {"hex escape with one digit", "{\\rtf1 a\\'4", "a4"},
        {"hex escape with no digits", R"({\rtf1 a\'zz})", "azz"},
        {"unicode without a number", R"({\rtf1 a\u b})", "ab"},
        {"unicode at the end", "{\\rtf1 a\\u233", "aé"},
        {"star at the end", "{\\rtf1 a{\\*", "a"},
        {"control word of 100000 letters", "{\\rtf1 a\\" + times("z", 100000) + " b}", "ab"},
        {"a known word grown past 32 letters is not that word", "{\\rtf1 a\\par" + times("x", 40) + " b}", "ab"},
        {"parameter of 100000 digits", "{\\rtf1 a\\fs" + times("9", 100000) + " b}", "ab"},
        {"unicode parameter of 50 digits", "{\\rtf1 \\u" + times("1", 50) + "?x}", "\uFFFDx"},
        {"\\uc of 50 digits", "{\\rtf1 {\\uc" + times("7", 50) + "\\u233 abc}x}", "éx"},
    });
}

TEST(RtfMalformed, TablesAndReferences)
{
    expectLoads({
        {"colour beyond the table", R"({\rtf1{\colortbl;\red1\green2\blue3;}\cf999 x})", "x"},
        {"font beyond the table", R"({\rtf1{\fonttbl{\f0 A;}}\f999 x})", "x"},
        {"empty colour table", R"({\rtf1{\colortbl}\cf1 x})", "x"},
        {"font table never closed", R"({\rtf1{\fonttbl{\f0 Arial)", ""},
        {"colour table with text and braces", R"({\rtf1{\colortbl junk;{\red5;}\red9}\cf2 x})", "x"},
        {"field without result", R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}}y})", "y"},
        {"result outside an object", R"({\rtf1{\result r}s})", "rs"},
        {"cell and row without a table", R"({\rtf1 a\cell\row b\cell})", "a\t\nb\t"},
        {"font word inside the colour table", R"({\rtf1{\colortbl;\f5\red1;}\cf1 x})", "x"},
    });
}

TEST(RtfMalformed, LongRunsAndManyWords)
{
    expectLoads({
        {"a 16 MB run of text", "{\\rtf1 " + times("abcdefghijklmnop", 1 << 20) + "}",
         QString::fromLatin1(times("abcdefghijklmnop", 1 << 20))},
        {"200000 toggles", "{\\rtf1 " + times("\\b x\\b0 y", 200000) + "}", QString("xy").repeated(200000)},
        {"200000 paragraphs", "{\\rtf1 " + times("p\\par ", 200000) + "}", QString("p\n").repeated(199999) + "p"},
    });
}

TEST(RtfMalformed, EveryByteValue)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    for (const QByteArray& rtf :
         {"{\\rtf1 " + all + "}", "{\\rtf1 \\" + all.repeated(3), "{\\rtf1\\ansicpg932 " + all}) {
        const auto doc = readRtf(rtf);
        expectStableRoundTrip(*doc);
    }
}

}  // namespace
