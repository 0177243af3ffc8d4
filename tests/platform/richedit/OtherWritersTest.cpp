// Files of other writers lose no word and no symbol in the area, and what we save of them reads
// the same in those writers: each case is read, checked as the area holds it, saved, checked in
// what we wrote, read back, and saved once more to the same bytes.
#include "RtfTestHelpers.h"
#include "richedit/Formats.h"

#include <functional>
#include <vector>

namespace {

using richedit::detail::kFontCharsetProperty;
using richedit::detail::kFontKindProperty;
using richedit::detail::kFontPitchProperty;
using richedit::detail::kFootnoteProperty;
using richedit::detail::kHiddenTextProperty;

// Paragraphs as the area shows them: hidden markers take no place.
QStringList shown(const QTextDocument& doc)
{
    QStringList out = paragraphs(doc);
    for (QString& p : out)
        p.remove(QChar::ObjectReplacementCharacter);
    return out;
}

QString notesText(const QTextDocument& doc)
{
    QString out;
    const QString raw = doc.toRawText();
    for (qsizetype at = 0; (at = raw.indexOf(QChar::ObjectReplacementCharacter, at)) >= 0; ++at) {
        QTextCursor cursor(const_cast<QTextDocument*>(&doc));
        cursor.setPosition(int(at + 1));
        if (cursor.charFormat().boolProperty(kFootnoteProperty))
            out += cursor.charFormat().stringProperty(kHiddenTextProperty) + u'|';
    }
    return out;
}

QByteArray withFonts(const QByteArray& fonts, const QByteArray& body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}" + fonts + "}" + body + "}";
}

using Check = std::function<void(const QTextDocument&)>;

struct Case {
    const char* name;
    QByteArray rtf;
    QStringList text;                  // as the area shows it
    Check format;                      // on the document read, and on the one read back
    std::vector<QByteArray> written;   // pieces of our save
    std::vector<QByteArray> excluded;  // what our save must not hold
};

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

void expectTabs(const QTextDocument& doc, const QString& at, const QList<QTextOption::Tab>& tabs)
{
    const QList<QTextOption::Tab> got = blockAt(doc, at).tabPositions();
    ASSERT_EQ(got.size(), tabs.size());
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].position, tabs[i].position, 0.01);
        EXPECT_EQ(got[i].type, tabs[i].type);
        EXPECT_EQ(got[i].delimiter, tabs[i].delimiter);
    }
}

void expectLineHeight(const QTextDocument& doc, const QString& at, qreal height, QTextBlockFormat::LineHeightTypes type)
{
    const QTextBlockFormat f = blockAt(doc, at);
    EXPECT_EQ(f.lineHeightType(), int(type)) << at.toStdString();
    EXPECT_NEAR(f.lineHeight(), height, 0.01) << at.toStdString();
}

TEST(RtfOtherWriters, NoWordLostAndSavedAsRead)
{
    const QByteArray symbolFonts = R"({\f1\froman\fcharset2\fprq2 Symbol;}{\f2\fnil\fcharset2\fprq2 Wingdings;})";
    const QByteArray cjkFonts = R"({\f1\fnil\fcharset128 MS Mincho;}{\f2\fnil\fcharset136 MingLiU;})"
                                R"({\f3\fnil\fcharset134 SimSun;})";
    const Case cases[] = {
        // \* before a word that is no destination
        {"a field result that starts with a starred character style",
         R"({\rtf1 [{\field{\*\fldinst HYPERLINK "http://example.org/"}{\fldrslt \*\cs12\ul Verbergen}}]\par})",
         {"[Verbergen]"},
         [](const QTextDocument& d) { EXPECT_TRUE(formatAt(d, "Verbergen").fontUnderline()); },
         {"[\\ul Verbergen\\ulnone ]"},
         {}},
        {"a starred style group keeps its text",
         R"({\rtf1 a {\*\cs5\b styled} b\par})",
         {"a styled b"},
         [](const QTextDocument& d) { EXPECT_TRUE(isBold(formatAt(d, "styled"))); },
         {"\\b styled"},
         {}},
        {"an unknown starred destination is still skipped",
         R"({\rtf1 a{\*\somethingnew hidden}b\par})",
         {"ab"},
         nullptr,
         {},
         {"hidden"}},
        // escaped line ends
        {"escaped CR and LF end paragraphs",
         R"({\rtf1 foo\'0dbar\'0abaz\par})",
         {"foo", "bar", "baz"},
         nullptr,
         {"foo\\par", "bar\\par"},
         {"\\'0d", "\\'0a"}},
        {"escaped CR LF ends two", R"({\rtf1 a\'0d\'0ab\par})", {"a", "", "b"}, nullptr, {}, {}},
        // character sets and symbol fonts
        {"Symbol bytes are the characters they stand for",
         withFonts(symbolFonts, R"(\f1\'c5 \'b7 \'61\f0  end\par)"),
         {u("⊕ • α end")},
         [](const QTextDocument& d) {
             // shown in a family that has the characters; the font's name is kept for the save
             const QTextCharFormat f = formatAt(d, u("⊕"));
             EXPECT_EQ(family(f), testDefault().family);
             EXPECT_EQ(f.stringProperty(richedit::detail::kFontNameProperty), "Symbol");
             EXPECT_EQ(f.intProperty(kFontCharsetProperty), 2);
         },
         {"{\\f1\\froman\\fcharset2\\fprq2 Symbol;}", "\\'c5 \\'b7 a\\f2", "{\\f2\\fswiss\\fcharset0 Arial;}"},
         {"\\u8853", "\\u945"}},
        {"Word's Wingdings list bullets",
         withFonts(symbolFonts,
                   R"({\listtext\f2\'a7\tab}Item\par{\listtext\f2\'d8\tab}Two\par{\listtext\f2\'fc\tab}Three\par)"),
         {u("▪\tItem"), u("➢\tTwo"), u("✓\tThree")},
         [](const QTextDocument& d) {
             EXPECT_EQ(formatAt(d, u("▪")).stringProperty(richedit::detail::kFontNameProperty), "Wingdings");
         },
         {"{\\f1\\fnil\\fcharset2\\fprq2 Wingdings;}", "\\'a7\\tab\\f2", "\\'d8", "\\'fc"},
         {"\\u9642", "\\u10146", "\\u10003"}},
        {"Wingdings beyond the BMP, a byte without a character, and a private use character",
         withFonts(symbolFonts, R"(\f2\'3a\'ff\f1\u-3913?\par)"),
         {u("🖳\uF0FF\uF0B7")},
         nullptr,
         {":\\'ff\\f2\\u-3913?"},
         {"\\'b7"}},
        {"two automatic marks in a row stay two",
         R"({\rtf1 a\chftn\chftn{\footnote \chftn note}\par})",
         {"a12"},
         nullptr,
         {"a\\chftn\\chftn{\\footnote\\chftn note}"},
         {}},
        {"text read before a font is declared again keeps the font it was read in",
         R"({\rtf1{\fonttbl{\f1 Other;}}\f1 x\u-3913?{\fonttbl{\f1\fcharset2 Symbol;}}y\par})",
         {u("x\uF0B7ψ")},
         nullptr,
         {"{\\f1\\fnil\\fcharset0 Other;}", "x\\u-3913?\\f2 y"},
         {}},
        {"a hidden automatic mark still counts",
         R"({\rtf1 a{\v\chftn}{\footnote x}b\chftn{\footnote y}\par})",
         {"ab2"},
         [](const QTextDocument& d) { EXPECT_EQ(notesText(d), "x|y|"); },
         {"a\\v\\chftn", "b\\chftn{\\footnote y}"},
         {}},
        {"a control byte in a symbol font stays a byte",
         withFonts(symbolFonts, R"(\f1 x\'05y\par)"),
         {u("ξ\x05ψ")},
         nullptr,
         {"x\\'05y"},
         {"\\u5?"}},
        {"a font's character set, kind and pitch are kept",
         withFonts(R"({\f3\fmodern\fcharset238\fprq1 Courier New CE;})", R"(\f3 \'b9\'e6\par)"),
         {u("ąć")},
         [](const QTextDocument& d) {
             const QTextCharFormat f = formatAt(d, u("ą"));
             EXPECT_EQ(f.intProperty(kFontCharsetProperty), 238);
             EXPECT_EQ(f.intProperty(kFontKindProperty), int(richedit::detail::FontKind::Modern));
             EXPECT_EQ(f.intProperty(kFontPitchProperty), 1);
         },
         {"\\fmodern\\fcharset238\\fprq1 Courier New CE;", "\\u261?\\u263?"},
         {"\\'b9"}},
        // automatic footnote marks
        {"the automatic note mark is saved as the mark",
         R"({\rtf1 a\chftn{\footnote \chftn note}\par})",
         {"a1"},
         [](const QTextDocument& d) { EXPECT_EQ(notesText(d), "1note|"); },
         {"a\\chftn{\\footnote\\chftn note}"},
         {"a1"}},
        // tab stops and spacing
        {"tab stops of every kind",
         R"({\rtf1\pard\tx720\tqr\tldot\tx5040\tqc\tx3000\tqdec\tlhyph\tx4000\tb6000 Name\tab Page\par})",
         {"Name\tPage"},
         [](const QTextDocument& d) {
             expectTabs(d, "Name",
                        {QTextOption::Tab(48, QTextOption::LeftTab), QTextOption::Tab(336, QTextOption::RightTab),
                         QTextOption::Tab(200, QTextOption::CenterTab),
                         QTextOption::Tab(4000 / 15.0, QTextOption::DelimiterTab, u'.')});
         },
         {"\\pard\\tx720\\tqr\\tldot\\tx5040\\tqc\\tx3000\\tqdec\\tlhyph\\tx4000\\tb6000"},
         {}},
        {"space before and after, and the three kinds of line spacing",
         R"({\rtf1\pard\sb240\sa120\sl360\slmult1 Spaced\par\pard\sl-300\slmult0 Exact\par\pard\sl280 AtLeast\par})",
         {"Spaced", "Exact", "AtLeast"},
         [](const QTextDocument& d) {
             EXPECT_DOUBLE_EQ(blockAt(d, "Spaced").topMargin(), 16);
             EXPECT_DOUBLE_EQ(blockAt(d, "Spaced").bottomMargin(), 8);
             expectLineHeight(d, "Spaced", 150, QTextBlockFormat::ProportionalHeight);
             expectLineHeight(d, "Exact", 20, QTextBlockFormat::FixedHeight);
             expectLineHeight(d, "AtLeast", 280 / 15.0, QTextBlockFormat::MinimumHeight);
         },
         {"\\pard\\sb240\\sa120\\sl360\\slmult1\\f0\\fs24 Spaced", "\\pard\\sl-300\\slmult0 Exact",
          "\\pard\\sl280\\slmult0 AtLeast"},
         {}},
        // raw double-byte text
        {"raw Shift-JIS, Big5 and GBK with brace and backslash trail bytes",
         withFonts(cjkFonts,
                   "\\f1 \x95\x5c\x95\x7b\x83\x7d\\f2 \xb3\x5c\xa5\x5c\xa4\x7b\xa4\x7d\\f3 \x81\x5c\x81\x7b\x81"
                   "\x7d\\f0  end\\par"),
         {u("表府マ許功廾弓乗亄亇 end")},
         nullptr,
         {"\\u-30616?\\u24220?"},
         {}},
        // shape properties
        {"shape properties without a star are not text",
         R"({\rtf1{\shp{\sp{\sn fFilled}{\sv 0}}{\shpinst{\sp{\sn fLine}{\sv 0}}{\shptxt Text}}}\par})",
         {"Text"},
         nullptr,
         {},
         {"fFilled", "fLine"}},
        // character sets from font names
        {"fonts without a character set take it from their names",
         withFonts(R"({\f1 Arial CE;}{\f2 Arial Cyr;}{\f3 Times New Roman Greek;}{\f4 Arial Tur;}{\f5 Arial Baltic;})",
                   R"(\f1\'b9\f2\'c0\f3\'e1\f4\'fd\f5\'e0\f0\'c0\par)"),
         {u("ąАαıąÀ")},
         [](const QTextDocument& d) { EXPECT_EQ(formatAt(d, u("А")).intProperty(kFontCharsetProperty), 204); },
         {"{\\f1\\fnil\\fcharset238 Arial CE;}", "\\u261?"},
         {}},
        // \u and small capitals
        {"no control characters or U+FFFF from \\u",
         R"({\rtf1 a\u7?b\u13?c\u9?d\u-1?e\u65535?f\u10?g\par})",
         {"abc\tdefg"},
         [](const QTextDocument& d) {
             for (const QChar c : d.toRawText())
                 EXPECT_TRUE((c.unicode() >= 0x20 && c.unicode() != 0xFFFF) || c == u'\t' ||
                             c == QChar::ParagraphSeparator)
                     << int(c.unicode());
         },
         {"abc\\tab def"},
         {"\\u-1", "?"}},
        {"small capitals",
         R"({\rtf1 a{\scaps Small}b\par})",
         {"aSmallb"},
         [](const QTextDocument& d) {
             EXPECT_EQ(formatAt(d, "Small").fontCapitalization(), QFont::SmallCaps);
             EXPECT_EQ(formatAt(d, "b").fontCapitalization(), QFont::MixedCase);
         },
         {"\\scaps Small\\scaps0 b"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = readRtf(c.rtf);
        EXPECT_EQ(shown(*doc), c.text);
        if (c.format)
            c.format(*doc);
        const QByteArray written = richedit::WriteRtf(*doc, testDefault());
        for (const QByteArray& piece : c.written)
            EXPECT_TRUE(written.contains(piece)) << piece.constData() << "\nin " << written.constData();
        for (const QByteArray& piece : c.excluded)
            EXPECT_FALSE(written.contains(piece)) << piece.constData() << "\nin " << written.constData();
        const auto again = readRtf(written);
        EXPECT_EQ(shown(*again), c.text) << written.constData();
        if (c.format)
            c.format(*again);
        EXPECT_EQ(notesText(*again), notesText(*doc));
        expectStableRoundTrip(*doc);
    }
}

}  // namespace
