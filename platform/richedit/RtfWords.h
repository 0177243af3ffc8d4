#pragma once
// The control words the reader acts on. Every other word is ignored.
#include <string_view>

namespace richedit::detail {

enum class Word : unsigned char {
    // document
    Urtf, Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont,
    // destinations
    FontTable, ColorTable, SkippedDestination, Object, Result,
    // table entries
    Font, FontCharset, FontCodePage, Red, Green, Blue,
    // character properties
    Plain, Bold, Italic, Underline, UnderlineNone, Strike, FontSize, Foreground,
    // paragraph properties
    ParagraphDefault, AlignLeft, AlignCenter, AlignRight, AlignJustify, LeftIndent, RightIndent, FirstIndent,
    // content
    ParagraphEnd, Character, Unicode, UnicodeSkip, Binary,
};

struct WordInfo {
    Word word;
    char16_t character = 0;  // for Word::Character: what the word stands for
};

// nullptr for a word the reader does not act on.
const WordInfo* lookupWord(std::string_view name);

}  // namespace richedit::detail
