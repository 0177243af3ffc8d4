#pragma once
// The control words the reader acts on. Every other word is ignored.
#include <string_view>

namespace richedit::detail {

enum class Word : unsigned char {
    // document
    Urtf,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    // destinations
    FontTable,
    ColorTable,
    SkippedDestination,
    Footnote,
    Object,
    Result,
    UnicodePair,
    UnicodeAlternative,
    // table entries
    Font,
    FontCharset,
    FontCodePage,
    FontKind,
    FontPitch,
    Red,
    Green,
    Blue,
    // character properties
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    FontSize,
    Foreground,
    Highlight,
    Shade,
    Caps,
    SmallCaps,
    Hidden,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Down,
    // associated properties and the script classes they belong to
    AssocFont,
    AssocSize,
    AssocBold,
    AssocItalic,
    LowAnsi,
    HighAnsi,
    DoubleByte,
    RtlChars,
    LtrChars,
    // paragraph properties
    ParagraphDefault,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    TabKind,
    TabLeader,
    TabPosition,
    BarTab,
    // styles: no effect of their own, but not destinations either
    Style,
    // content
    ParagraphEnd,
    Character,
    Unicode,
    UnicodeSkip,
    Binary,
    FootnoteMark,
};

struct WordInfo {
    Word word;
    // For Word::Character: what the word stands for; for Word::Underline, Word::FontKind,
    // Word::TabKind and Word::TabLeader: the kind or leader.
    char16_t value = 0;
};

// nullptr for a word the reader does not act on.
const WordInfo* lookupWord(std::string_view name);

}  // namespace richedit::detail
