#include "richedit/RtfWords.h"

#include "richedit/RtfProps.h"

#include <array>
#include <cstdint>

namespace richedit::detail {

namespace {

struct Entry {
    std::string_view name;
    WordInfo info;
};

constexpr std::size_t kSlots = 512;  // a power of two, well over twice the words

template <typename Kind>
constexpr char16_t u16(Kind kind)
{
    return char16_t(kind);
}

constexpr std::size_t slotOf(std::string_view name)
{
    std::uint32_t h = 2166136261u;
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h & (kSlots - 1);
}

}  // namespace

const WordInfo* lookupWord(std::string_view name)
{
    using W = Word;
    static const Entry words[] = {
        {"urtf", {W::Urtf}},
        {"ansi", {W::Ansi}},
        {"mac", {W::Mac}},
        {"pc", {W::Pc}},
        {"pca", {W::Pca}},
        {"ansicpg", {W::AnsiCodePage}},
        {"deff", {W::DefaultFont}},

        {"fonttbl", {W::FontTable}},
        {"colortbl", {W::ColorTable}},
        {"object", {W::Object}},
        {"result", {W::Result}},
        {"upr", {W::UnicodePair}},
        {"ud", {W::UnicodeAlternative}},
        // Destinations whose content is not document text.
        {"stylesheet", {W::SkippedDestination}},
        {"info", {W::SkippedDestination}},
        {"listtable", {W::SkippedDestination}},
        {"listoverridetable", {W::SkippedDestination}},
        {"pict", {W::SkippedDestination}},
        {"nonshppict", {W::SkippedDestination}},
        {"fldinst", {W::SkippedDestination}},
        {"nonesttables", {W::SkippedDestination}},
        {"pn", {W::SkippedDestination}},
        {"filetbl", {W::SkippedDestination}},
        {"revtbl", {W::SkippedDestination}},
        {"rsidtbl", {W::SkippedDestination}},
        {"header", {W::SkippedDestination}},
        {"headerl", {W::SkippedDestination}},
        {"headerr", {W::SkippedDestination}},
        {"headerf", {W::SkippedDestination}},
        {"footer", {W::SkippedDestination}},
        {"footerl", {W::SkippedDestination}},
        {"footerr", {W::SkippedDestination}},
        {"footerf", {W::SkippedDestination}},
        // Notes stay out of the running text; index and contents entries are fields' own text.
        {"footnote", {W::Footnote}},
        {"xe", {W::SkippedDestination}},
        {"tc", {W::SkippedDestination}},
        {"tcn", {W::SkippedDestination}},
        // Shape properties, starred or not.
        {"sp", {W::SkippedDestination}},
        {"sn", {W::SkippedDestination}},
        {"sv", {W::SkippedDestination}},

        {"f", {W::Font}},
        {"fcharset", {W::FontCharset}},
        {"cpg", {W::FontCodePage}},
        {"fnil", {W::FontKind, u16(FontKind::Nil)}},
        {"froman", {W::FontKind, u16(FontKind::Roman)}},
        {"fswiss", {W::FontKind, u16(FontKind::Swiss)}},
        {"fmodern", {W::FontKind, u16(FontKind::Modern)}},
        {"fscript", {W::FontKind, u16(FontKind::Script)}},
        {"fdecor", {W::FontKind, u16(FontKind::Decor)}},
        {"ftech", {W::FontKind, u16(FontKind::Tech)}},
        {"fbidi", {W::FontKind, u16(FontKind::Bidi)}},
        {"fprq", {W::FontPitch}},
        {"red", {W::Red}},
        {"green", {W::Green}},
        {"blue", {W::Blue}},

        {"plain", {W::Plain}},
        {"b", {W::Bold}},
        {"i", {W::Italic}},
        {"ul", {W::Underline, u16(Underline::Single)}},
        {"uldb", {W::Underline, u16(Underline::Double)}},
        {"uld", {W::Underline, u16(Underline::Dotted)}},
        {"uldash", {W::Underline, u16(Underline::Dash)}},
        {"uldashd", {W::Underline, u16(Underline::DashDot)}},
        {"uldashdd", {W::Underline, u16(Underline::DashDotDot)}},
        {"ulwave", {W::Underline, u16(Underline::Wave)}},
        {"ulw", {W::Underline, u16(Underline::Word)}},
        {"ulth", {W::Underline, u16(Underline::Thick)}},
        {"ulldash", {W::Underline, u16(Underline::LongDash)}},
        {"ulthd", {W::Underline, u16(Underline::ThickDotted)}},
        {"ulthdash", {W::Underline, u16(Underline::ThickDash)}},
        {"ulthdashd", {W::Underline, u16(Underline::ThickDashDot)}},
        {"ulthdashdd", {W::Underline, u16(Underline::ThickDashDotDot)}},
        {"ulthldash", {W::Underline, u16(Underline::ThickLongDash)}},
        {"ulhwave", {W::Underline, u16(Underline::HeavyWave)}},
        {"ululdbwave", {W::Underline, u16(Underline::DoubleWave)}},
        {"ulnone", {W::UnderlineNone}},
        {"strike", {W::Strike}},
        {"striked", {W::Strike}},
        {"fs", {W::FontSize}},
        {"cf", {W::Foreground}},
        {"highlight", {W::Highlight}},
        {"cb", {W::Shade}},
        {"chcbpat", {W::Shade}},
        {"caps", {W::Caps}},
        {"scaps", {W::SmallCaps}},
        {"v", {W::Hidden}},
        {"super", {W::Super}},
        {"sub", {W::Sub}},
        {"nosupersub", {W::NoSuperSub}},
        {"up", {W::Up}},
        {"dn", {W::Down}},
        {"af", {W::AssocFont}},
        {"afs", {W::AssocSize}},
        {"ab", {W::AssocBold}},
        {"ai", {W::AssocItalic}},
        {"loch", {W::LowAnsi}},
        {"hich", {W::HighAnsi}},
        {"dbch", {W::DoubleByte}},
        {"rtlch", {W::RtlChars}},
        {"ltrch", {W::LtrChars}},

        {"pard", {W::ParagraphDefault}},
        {"ql", {W::AlignLeft}},
        {"qc", {W::AlignCenter}},
        {"qr", {W::AlignRight}},
        {"qj", {W::AlignJustify}},
        {"li", {W::LeftIndent}},
        {"lin", {W::LeftIndent}},
        {"ri", {W::RightIndent}},
        {"rin", {W::RightIndent}},
        {"fi", {W::FirstIndent}},
        {"sb", {W::SpaceBefore}},
        {"sa", {W::SpaceAfter}},
        {"sl", {W::LineSpacing}},
        {"slmult", {W::LineMultiple}},
        {"tqr", {W::TabKind, u16(TabKind::Right)}},
        {"tqc", {W::TabKind, u16(TabKind::Center)}},
        {"tqdec", {W::TabKind, u16(TabKind::Decimal)}},
        {"tldot", {W::TabLeader, u16(TabLeader::Dot)}},
        {"tlmdot", {W::TabLeader, u16(TabLeader::MiddleDot)}},
        {"tlhyph", {W::TabLeader, u16(TabLeader::Hyphen)}},
        {"tlul", {W::TabLeader, u16(TabLeader::Underline)}},
        {"tlth", {W::TabLeader, u16(TabLeader::Thick)}},
        {"tleq", {W::TabLeader, u16(TabLeader::Equal)}},
        {"tx", {W::TabPosition}},
        {"tb", {W::BarTab}},
        {"s", {W::Style}},
        {"cs", {W::Style}},
        {"ds", {W::Style}},
        {"ts", {W::Style}},

        // Tables flatten: a cell ends in a tab, a row ends the paragraph.
        {"par", {W::ParagraphEnd}},
        {"sect", {W::ParagraphEnd}},
        {"page", {W::ParagraphEnd}},
        {"column", {W::ParagraphEnd}},
        {"row", {W::ParagraphEnd}},
        {"nestrow", {W::ParagraphEnd}},
        {"line", {W::Character, 0x2028}},
        {"tab", {W::Character, u'\t'}},
        {"cell", {W::Character, u'\t'}},
        {"nestcell", {W::Character, u'\t'}},
        {"emdash", {W::Character, 0x2014}},
        {"endash", {W::Character, 0x2013}},
        {"emspace", {W::Character, 0x2003}},
        {"enspace", {W::Character, 0x2002}},
        {"qmspace", {W::Character, 0x2005}},
        {"bullet", {W::Character, 0x2022}},
        {"lquote", {W::Character, 0x2018}},
        {"rquote", {W::Character, 0x2019}},
        {"ldblquote", {W::Character, 0x201C}},
        {"rdblquote", {W::Character, 0x201D}},
        {"zwj", {W::Character, 0x200D}},
        {"zwnj", {W::Character, 0x200C}},
        {"ltrmark", {W::Character, 0x200E}},
        {"rtlmark", {W::Character, 0x200F}},
        {"zwbo", {W::Character, 0x200B}},
        {"zwnbo", {W::Character, 0xFEFF}},

        {"u", {W::Unicode}},
        {"uc", {W::UnicodeSkip}},
        {"bin", {W::Binary}},
        {"chftn", {W::FootnoteMark}},
    };
    // Open addressing over a fixed table: this runs for every control word of a file.
    static const std::array<const Entry*, kSlots> table = [] {
        std::array<const Entry*, kSlots> t{};
        for (const Entry& e : words) {
            std::size_t i = slotOf(e.name);
            while (t[i])
                i = (i + 1) & (kSlots - 1);
            t[i] = &e;
        }
        return t;
    }();
    for (std::size_t i = slotOf(name); table[i]; i = (i + 1) & (kSlots - 1))
        if (table[i]->name == name)
            return &table[i]->info;
    return nullptr;
}

}  // namespace richedit::detail
