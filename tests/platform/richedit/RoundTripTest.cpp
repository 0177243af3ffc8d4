// What we write reads back as it was.
#include "RtfTestHelpers.h"
#include "text/Cp1252.h"

namespace {

// The character format that testDefault describes, with weight, italic, underline and strike-out
// set on purpose. propsOf compares these against text read back in the default format.
QTextCharFormat defaultCharFormat()
{
    const richedit::DefaultFormat def = testDefault();
    QTextCharFormat f;
    f.setFontFamilies({def.family});
    f.setFontPointSize(def.pointSize);
    f.setForeground(def.color);
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    return f;
}

// The seven attributes that must survive a round trip. The defaulted == compares them member by
// member.
struct Props {
    QString family;
    double points;
    QRgb color;
    bool bold, italic, underline, strike;
    bool operator==(const Props&) const = default;
};

// isBold treats any weight from DemiBold up as bold, so a read-back weight need not be exactly
// QFont::Bold.
Props propsOf(const QTextCharFormat& f)
{
    return {family(f),         f.fontPointSize(), f.foreground().color().rgb(), isBold(f), f.fontItalic(),
            f.fontUnderline(), f.fontStrikeOut()};
}

// Found by gtest through argument lookup, so failing Props comparisons print readably, with the
// colour in hex.
void PrintTo(const Props& p, std::ostream* os)
{
    *os << p.family.toStdString() << ' ' << p.points << "pt #" << std::hex << p.color << std::dec << " b" << p.bold
        << " i" << p.italic << " u" << p.underline << " s" << p.strike;
}

// One attribute change, applied to a copy of the default format.
struct AttributeCase {
    const char* name;
    void (*apply)(QTextCharFormat&);
};

TEST(RtfRoundTrip, EachCharacterAttribute)
{
    // "black is not auto" checks that pure black is written as a colour of its own. Black must
    // come back as black and not as the default colour 0x123456.
    const AttributeCase cases[] = {
        {"bold", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }},
        {"italic", [](QTextCharFormat& f) { f.setFontItalic(true); }},
        {"underline", [](QTextCharFormat& f) { f.setFontUnderline(true); }},
        {"strike-out", [](QTextCharFormat& f) { f.setFontStrikeOut(true); }},
        {"size", [](QTextCharFormat& f) { f.setFontPointSize(15.5); }},
        {"large size", [](QTextCharFormat& f) { f.setFontPointSize(72); }},
        {"face", [](QTextCharFormat& f) { f.setFontFamilies({"Courier New"}); }},
        {"face outside ASCII", [](QTextCharFormat& f) { f.setFontFamilies({QString::fromUtf8("Schöne Schrift")}); }},
        {"face with RTF characters", [](QTextCharFormat& f) { f.setFontFamilies({"Odd{Name}\\x"}); }},
        {"colour", [](QTextCharFormat& f) { f.setForeground(QColor(200, 10, 30)); }},
        {"black is not auto", [](QTextCharFormat& f) { f.setForeground(QColor(0, 0, 0)); }},
        {"everything at once",
         [](QTextCharFormat& f) {
             f.setFontWeight(QFont::Bold);
             f.setFontItalic(true);
             f.setFontUnderline(true);
             f.setFontStrikeOut(true);
             f.setFontPointSize(8);
             f.setFontFamilies({"Times New Roman"});
             f.setForeground(QColor(0, 0, 255));
         }},
    };
    // The styled run sits between two default runs, so the case checks that its attributes come
    // back and that they do not spread to "before" or "after". formatAt sets the cursor one past
    // the match, and the cursor's format is then that of the first matched character.
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTextCharFormat styled = defaultCharFormat();
        c.apply(styled);
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertText("before ", defaultCharFormat());
        cursor.insertText("styled", styled);
        cursor.insertText(" after", defaultCharFormat());

        const auto back = readRtf(richedit::WriteRtf(doc, testDefault()));
        EXPECT_EQ(paragraphs(*back), QStringList{"before styled after"});
        EXPECT_EQ(propsOf(formatAt(*back, "styled")), propsOf(styled));
        EXPECT_EQ(propsOf(formatAt(*back, "before")), propsOf(defaultCharFormat()));
        EXPECT_EQ(propsOf(formatAt(*back, "after")), propsOf(defaultCharFormat()));
        expectStableRoundTrip(doc);
    }
}

TEST(RtfRoundTrip, UnformattedTextReadsBackInTheDefaultFormat)
{
    // The second default turns on all four flags and changes face, size and colour. Unformatted
    // text must therefore take whatever DefaultFormat is passed, not fixed values.
    const richedit::DefaultFormat defs[] = {
        testDefault(),
        {"Comic Sans MS", 14, QColor(255, 255, 0), true, true, true, true},
    };
    for (const richedit::DefaultFormat& def : defs) {
        SCOPED_TRACE(def.family.toStdString());
        QTextDocument doc;
        QTextCursor(&doc).insertText("typed");
        // The same default is given for writing and for reading, and the text read back must carry
        // exactly that default.
        const auto back = readRtf(richedit::WriteRtf(doc, def), def);
        const QTextCharFormat f = formatAt(*back, "typed");
        EXPECT_EQ(propsOf(f),
                  (Props{def.family, def.pointSize, def.color.rgb(), def.bold, def.italic, def.underline, def.strike}));
    }
}

TEST(RtfRoundTrip, EveryKindOfCharacter)
{
    // The string holds printable ASCII, the upper half of Windows-1252 mapped through Cp1252Char,
    // and the control codes 1 to 31 except '\n' and '\r'. It adds U+2028 and characters outside
    // the code page, among them a surrogate pair, U+FFFD and U+FEFF.
    QString s;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        s += QChar(c);
    for (int b = 0x80; b < 0x100; ++b)
        s += QChar(text::Cp1252Char(static_cast<unsigned char>(b)));
    for (char16_t c = 1; c < 0x20; ++c)
        if (c != u'\n' && c != u'\r')
            s += QChar(c);
    s += QChar::LineSeparator;
    s += QString::fromUtf8("あ中文Привет😀\uFFFD\uFEFF\u0100");

    QTextDocument doc;
    QTextCursor(&doc).insertText(s, defaultCharFormat());
    const auto back = readRtf(richedit::WriteRtf(doc, testDefault()));
    // toRawText is compared because toPlainText would turn U+2028 into '\n' and the no-break space
    // into a plain space.
    EXPECT_EQ(back->toRawText(), s);
}

TEST(RtfRoundTrip, ParagraphsAndTheirFormats)
{
    struct Para {
        QString text;
        Qt::Alignment align;
        qreal left, right, indent;
    };
    // The empty right-aligned paragraph checks that a format survives with no text. The two empty
    // paragraphs at the end check that trailing empty paragraphs are not lost.
    const Para paras[] = {
        {"left", Qt::AlignLeft, 0, 0, 0},
        {"centred", Qt::AlignHCenter, 0, 0, 0},
        {"right", Qt::AlignRight, 0, 0, 0},
        {"", Qt::AlignRight, 0, 0, 0},
        {"justified", Qt::AlignJustify, 0, 0, 0},
        {"indented", Qt::AlignLeft, 48, 24, -24},
        {"first line in", Qt::AlignLeft, 0, 0, 30},
        {"", Qt::AlignLeft, 0, 0, 0},
        {"", Qt::AlignLeft, 0, 0, 0},
    };
    QTextDocument doc;
    QTextCursor cursor(&doc);
    bool first = true;
    for (const Para& p : paras) {
        // A new document already has one block, so a block is inserted only before the second and
        // later paragraphs.
        if (!first)
            cursor.insertBlock();
        first = false;
        QTextBlockFormat f;
        f.setAlignment(p.align);
        f.setLeftMargin(p.left);
        f.setRightMargin(p.right);
        f.setTextIndent(p.indent);
        cursor.setBlockFormat(f);
        cursor.insertText(p.text, defaultCharFormat());
    }
    const auto back = readRtf(richedit::WriteRtf(doc, testDefault()));
    // ASSERT rather than EXPECT, since the loop below indexes paras by block number.
    ASSERT_EQ(back->blockCount(), int(std::size(paras)));
    for (int i = 0; i < back->blockCount(); ++i) {
        SCOPED_TRACE(i);
        const QTextBlock b = back->findBlockByNumber(i);
        EXPECT_EQ(b.text(), paras[i].text);
        // Only the horizontal bits of the alignment are compared.
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, paras[i].align);
        EXPECT_DOUBLE_EQ(b.blockFormat().leftMargin(), paras[i].left);
        EXPECT_DOUBLE_EQ(b.blockFormat().rightMargin(), paras[i].right);
        EXPECT_DOUBLE_EQ(b.blockFormat().textIndent(), paras[i].indent);
    }
    expectStableRoundTrip(doc);
}

// An empty document must come back as one empty paragraph, and writing it again must give the same
// bytes.
TEST(RtfRoundTrip, EmptyDocument)
{
    QTextDocument doc;
    const auto back = readRtf(richedit::WriteRtf(doc, testDefault()));
    EXPECT_EQ(paragraphs(*back), QStringList{""});
    expectStableRoundTrip(doc);
}

}  // namespace
