// Character and paragraph formats as the reader sets them.
#include "RtfTestHelpers.h"

namespace {

const QByteArray kTables = R"({\fonttbl{\f0\fswiss\fcharset0 Helvetica;}{\f1\froman\fcharset0 Times New Roman;}})"
                           R"({\colortbl;\red255\green0\blue0;\red0\green128\blue0;})";

QByteArray withTables(const QByteArray& body)
{
    return "{\\rtf1\\ansi\\deff0" + kTables + body + "}";
}

struct Style {
    QString family = QStringLiteral("Helvetica");
    double points = 12;
    QColor color = testDefault().color;
    bool bold = false, italic = false, underline = false, strike = false;
};

Style with(void (*change)(Style&))
{
    Style s;
    change(s);
    return s;
}

struct FormatCase {
    const char* name;
    QByteArray rtf;
    const char* needle;
    Style expected;
};

void expectFormats(const std::initializer_list<FormatCase>& cases)
{
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = readRtf(c.rtf);
        const QTextCharFormat f = formatAt(*doc, QString::fromUtf8(c.needle));
        EXPECT_EQ(family(f), c.expected.family);
        EXPECT_DOUBLE_EQ(f.fontPointSize(), c.expected.points);
        EXPECT_EQ(f.foreground().color(), c.expected.color);
        EXPECT_EQ(isBold(f), c.expected.bold);
        EXPECT_EQ(f.fontItalic(), c.expected.italic);
        EXPECT_EQ(f.fontUnderline(), c.expected.underline);
        EXPECT_EQ(f.fontStrikeOut(), c.expected.strike);
        expectStableRoundTrip(*doc);
    }
}

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

TEST(RtfReaderFormat, CharacterProperties)
{
    expectFormats({
        {"defaults: the \\deff font, 12 pt, auto colour", withTables("x"), "x", Style{}},
        {"bold on", withTables(R"(\b x\b0 y)"), "x", with([](Style& s) { s.bold = true; })},
        {"bold off", withTables(R"(\b x\b0 y)"), "y", Style{}},
        {"italic", withTables(R"(\i x)"), "x", with([](Style& s) { s.italic = true; })},
        {"underline", withTables(R"(\ul x)"), "x", with([](Style& s) { s.underline = true; })},
        {"double underline counts as underline", withTables(R"(\uldb x)"), "x",
         with([](Style& s) { s.underline = true; })},
        {"underline off by ulnone", withTables(R"(\ul a\ulnone x)"), "x", Style{}},
        {"underline off by ul0", withTables(R"(\ul a\ul0 x)"), "x", Style{}},
        {"strike-out", withTables(R"(\strike x)"), "x", with([](Style& s) { s.strike = true; })},
        {"double strike-out", withTables(R"(\striked1 x)"), "x", with([](Style& s) { s.strike = true; })},
        {"size in half points", withTables(R"(\fs21 x)"), "x", with([](Style& s) { s.points = 10.5; })},
        {"size zero is ignored", withTables(R"(\fs30\fs0 x)"), "x", with([](Style& s) { s.points = 15; })},
        {"huge size is clamped", withTables(R"(\fs99999999999 x)"), "x", with([](Style& s) { s.points = 1638; })},
        {"font face", withTables(R"(\f1 x)"), "x", with([](Style& s) { s.family = "Times New Roman"; })},
        {"undeclared font is ignored", withTables(R"(\f1 a\f999 x)"), "x",
         with([](Style& s) { s.family = "Times New Roman"; })},
        {"colour", withTables(R"(\cf1 x)"), "x", with([](Style& s) { s.color = kRed; })},
        {"cf0 is the default colour, not black", withTables(R"(\cf2 a\cf0 x)"), "x", Style{}},
        {"undeclared colour is ignored", withTables(R"(\cf2 a\cf999 x)"), "x",
         with([](Style& s) { s.color = kGreen; })},
        {"plain resets everything", withTables(R"(\b\i\ul\strike\fs40\cf1\f1 \plain x)"), "x", Style{}},
        {"a group restores what it changed", withTables(R"({\b\cf1\f1 a}x)"), "x", Style{}},
        {"the deff font", "{\\rtf1\\deff1" + kTables + "x}", "x", with([](Style& s) { s.family = "Times New Roman"; })},
        {"no font table: the default family", R"({\rtf1\f0 x})", "x", with([](Style& s) { s.family = "Arial"; })},
        {"undeclared deff: the default family", R"({\rtf1\deff5{\fonttbl{\f0 Times;}}x})", "x",
         with([](Style& s) { s.family = "Arial"; })},
    });
}

TEST(RtfReaderFormat, FontAndColourTables)
{
    expectFormats({
        {"entries without a semicolon", R"({\rtf1{\fonttbl{\f0 Arial}{\f1 Courier}}\f1 x})", "x",
         with([](Style& s) { s.family = "Courier"; })},
        {"unbraced font list", R"({\rtf1{\fonttbl\f0\fswiss Arial;\f1\fmodern Courier New;}\f1 x})", "x",
         with([](Style& s) { s.family = "Courier New"; })},
        {"zero byte in a font name", QByteArrayLiteral("{\\rtf1{\\fonttbl{\\f0 Cour\0ier;}}x}"), "x",
         with([](Style& s) { s.family = "Courier"; })},
        {"panose and alternative name are not part of the name",
         R"({\rtf1{\fonttbl{\f0\froman{\*\panose 02020603050405020304}Times New Roman{\*\falt Times};}}x})", "x",
         with([](Style& s) { s.family = "Times New Roman"; })},
        {"empty font name: the default family", R"({\rtf1{\fonttbl{\f0 ;}}x})", "x",
         with([](Style& s) { s.family = "Arial"; })},
        {"characters beyond 16 bits in a font name",
         "{\\urtf1{\\fonttbl{\\f0 A\xF0\x9F\x98\x80;}{\\f1 B\\u55357?\\u56832?;}}\\f0 x\\f1 y}", "x",
         with([](Style& s) { s.family = QString::fromUtf8("A😀"); })},
        {"lone surrogate in a font name", R"({\rtf1{\fonttbl{\f0 A\u55357?B;}}x})", "x",
         with([](Style& s) { s.family = QString::fromUtf8("A\uFFFDB"); })},
        {"names that differ only in what a name cannot hold",
         R"({\rtf1{\fonttbl{\f0 Ari\u59?al ;}{\f1 Arial;}}\f0 x\f1 y})", "x",
         with([](Style& s) { s.family = "Arial"; })},
        {"empty colour table", R"({\rtf1{\colortbl}\cf1 x})", "x", with([](Style& s) { s.family = "Arial"; })},
        {"a first entry that is not empty is still auto",
         R"({\rtf1{\colortbl\red255\green0\blue0;\red0\green0\blue255;}\cf0 x})", "x",
         with([](Style& s) { s.family = "Arial"; })},
        {"missing components are zero", R"({\rtf1{\colortbl;\green200;}\cf1 x})", "x", with([](Style& s) {
             s.family = "Arial";
             s.color = QColor(0, 200, 0);
         })},
        {"last entry without a semicolon", R"({\rtf1{\colortbl;\red9\green8\blue7}\cf1 x})", "x", with([](Style& s) {
             s.family = "Arial";
             s.color = QColor(9, 8, 7);
         })},
        {"components are clamped", R"({\rtf1{\colortbl;\red999\green-4\blue7;}\cf1 x})", "x", with([](Style& s) {
             s.family = "Arial";
             s.color = QColor(255, 0, 7);
         })},
    });
}

struct ParaCase {
    const char* name;
    QByteArray rtf;
    const char* needle;
    Qt::Alignment align;
    qreal left, right, indent;  // document pixels, 15 twips each
};

TEST(RtfReaderFormat, ParagraphProperties)
{
    const ParaCase cases[] = {
        {"left by default", R"({\rtf1 x})", "x", Qt::AlignLeft, 0, 0, 0},
        {"centred", R"({\rtf1\qc x})", "x", Qt::AlignHCenter, 0, 0, 0},
        {"right", R"({\rtf1\qr x})", "x", Qt::AlignRight, 0, 0, 0},
        {"justified", R"({\rtf1\qj x})", "x", Qt::AlignJustify, 0, 0, 0},
        {"indents in twips", R"({\rtf1\li720\ri360\fi-360 x})", "x", Qt::AlignLeft, 48, 24, -24},
        {"properties carry into the next paragraph", R"({\rtf1\qc\li150 a\par x})", "x", Qt::AlignHCenter, 10, 0, 0},
        {"pard resets them", R"({\rtf1\qc\li150 a\par\pard x})", "x", Qt::AlignLeft, 0, 0, 0},
        {"the properties at the paragraph end count", R"({\rtf1 x\qr\par})", "x", Qt::AlignRight, 0, 0, 0},
        {"last paragraph without a paragraph end", R"({\rtf1 a\par\qj x})", "x", Qt::AlignJustify, 0, 0, 0},
        {"huge indent is clamped", R"({\rtf1\li99999999 x})", "x", Qt::AlignLeft, 2112, 0, 0},
    };
    for (const ParaCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = readRtf(c.rtf);
        const QTextBlockFormat f = blockAt(*doc, QString::fromUtf8(c.needle));
        EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, c.align);
        EXPECT_DOUBLE_EQ(f.leftMargin(), c.left);
        EXPECT_DOUBLE_EQ(f.rightMargin(), c.right);
        EXPECT_DOUBLE_EQ(f.textIndent(), c.indent);
    }
}

TEST(RtfReaderFormat, EmptyParagraphKeepsItsMarkFormat)
{
    const auto doc = readRtf(withTables(R"(a\par\fs40\b\par b)"));
    ASSERT_EQ(paragraphs(*doc), (QStringList{"a", "", "b"}));
    const QTextCharFormat mark = doc->findBlockByNumber(1).charFormat();
    EXPECT_DOUBLE_EQ(mark.fontPointSize(), 20);
    EXPECT_TRUE(isBold(mark));
}

}  // namespace
