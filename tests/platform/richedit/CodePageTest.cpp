// Code pages of the document and of fonts.
#include "RtfTestHelpers.h"

namespace {

struct PageCase {
    const char* name;
    QByteArray rtf;
    const char* expected;
};

TEST(RtfCodePages, BytesDecodeInTheirFontsOrDocumentsPage)
{
    const PageCase cases[] = {
        {"document page 1251", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", "Привет"},
        {"Cyrillic font in a 1252 document",
         R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1\fnil\fcharset204 Arial CYR;}}\f1\'c0\f0\'c0})", "АÀ"},
        {"charset 0 is 1252 whatever the document",
         R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fnil\fcharset0 Arial;}}\f0\'c0})", "À"},
        {"charset 1 follows the document", R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fnil\fcharset1 Arial;}}\f0\'c0})",
         "А"},
        {"no font: the document page", R"({\rtf1\ansi\ansicpg1251 {\'c0}})", "А"},
        {"Central European", R"({\rtf1{\fonttbl{\f0\fcharset238 A;}}\f0\'b9})", "ą"},
        {"Greek", R"({\rtf1{\fonttbl{\f0\fcharset161 A;}}\f0\'e1})", "α"},
        {"Hebrew", R"({\rtf1{\fonttbl{\f0\fcharset177 A;}}\f0\'e0})", "א"},
        {"Arabic", R"({\rtf1{\fonttbl{\f0\fcharset178 A;}}\f0\'c7})", "ا"},
        {"Thai", R"({\rtf1{\fonttbl{\f0\fcharset222 A;}}\f0\'a1})", "ก"},
        {"Mac Roman", R"({\rtf1{\fonttbl{\f0\fcharset77 A;}}\f0\'8e})", "é"},
        {"Symbol bytes are the characters they stand for", R"({\rtf1{\fonttbl{\f0\fcharset2 Symbol;}}\f0\'b7\'80})",
         "•\uF080"},
        {"a symbol font of unknown characters keeps its bytes as 1252",
         R"({\rtf1{\fonttbl{\f0\fcharset2 Marlett;}}\f0\'b7\'80})", "·€"},
        {"cpg overrides the charset", R"({\rtf1{\fonttbl{\f0\fcharset0\cpg1251 A;}}\f0\'c0})", "А"},
        {"Japanese pairs of hex escapes join",
         R"({\rtf1{\fonttbl{\f0\fnil\fcharset128 MS Mincho;}}\f0\'82\'a0\'82\'a2})", "あい"},
        {"Japanese trail byte written as a letter", R"({\rtf1{\fonttbl{\f0\fcharset128 M;}}\f0\'83e})", "テ"},
        {"Simplified Chinese document", R"({\rtf1\ansi\ansicpg936 \'c4\'e3})", "你"},
        {"Korean document", R"({\rtf1\ansi\ansicpg949 \'c7\'d1})", "한"},
        {"Traditional Chinese document", R"({\rtf1\ansi\ansicpg950 \'a7\'41})", "你"},
        {"lead byte at the end of the data", R"({\rtf1\ansicpg932 x\'82})", "x\uFFFD"},
        {"invalid pair", R"({\rtf1\ansicpg932 \'82\'20x})", "\uFFFD x"},
        {"OEM page by \\pc", R"({\rtf1\pc \'82})", "é"},
        {"unknown page decodes as 1252", R"({\rtf1\ansi\ansicpg99999 \'e9})", "é"},
        {"Unicode mixes with double-byte text", R"({\rtf1\ansicpg932 \'82\'a0\uc2\u12356\'82\'a2\'82\'a4})", "あいう"},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readText(c.rtf), QString::fromUtf8(c.expected));
    }
}

TEST(RtfCodePages, FontNamesDecodeInTheirCharset)
{
    const auto doc = readRtf(R"({\rtf1{\fonttbl{\f0\fnil\fcharset128 \'82\'6c\'82\'72 Mincho;}}\f0 x})");
    EXPECT_EQ(family(formatAt(*doc, "x")), QString::fromUtf8("ＭＳ Mincho"));
}

}  // namespace
