#include "richedit/CodePages.h"
#include "richedit/DocumentBuilder.h"
#include "richedit/Formats.h"
#include "richedit/Rtf.h"
#include "richedit/RtfProps.h"
#include "richedit/RtfWords.h"
#include "text/TextLines.h"

#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace richedit {
namespace {

using detail::CharProps;
using detail::kDefaultHalfPoints;
using detail::kReplacement;
using detail::ParaProps;
using detail::Word;
using detail::WordInfo;

// Groups nested deeper than this share the state of the deepest kept one.
constexpr std::size_t kMaxDepth = 1024;
constexpr std::size_t kMaxWordLetters = 32;
constexpr int kMaxParamDigits = 10;
// Word's own limit for a paragraph.
constexpr qsizetype kMaxTabStops = 64;

// Upr: the ANSI half of a \upr pair, dropped in favour of its \ud half.
enum class Dest : std::uint8_t { Text, Drop, FontTable, ColorTable, Skip, Upr };

struct State {
    CharProps chr;
    ParaProps para;
    int uc = 1;
    detail::TabStop tab;  // the kind and leader that the next \tx or \tb takes
    Dest dest = Dest::Text;
    Dest outer = Dest::Text;  // where the \ud half of a \upr pair goes
    bool note = false;        // inside a footnote group; \plain and \pard leave it be
};

struct Token {
    std::string_view name;
    bool hasParam = false;
    int value = 0;
};

constexpr bool isLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(unsigned char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {'{', '}', '\\', '\r', '\n'})
        t[c] = true;
    return t;
}();

class Reader {
public:
    // begin is the opening brace, rtf the control word that follows it after any white space.
    Reader(const char* begin, const char* rtf, const char* end, QTextDocument& doc, const DefaultFormat& def)
        : p_(begin), rtf_(rtf), end_(end),
          builder_(doc, def, tables_, cur_.chr, cur_.para, paragraphMarks(begin, end) > text::GroupLinesAbove)
    { }

    void run()
    {
        ++p_;
        openGroup();
        p_ = rtf_;
        parse();
        builder_.finish();
    }

private:
    // \par words, counted roughly: the count only decides whether paragraphs share blocks.
    static qsizetype paragraphMarks(const char* begin, const char* end)
    {
        const std::string_view text(begin, std::size_t(end - begin));
        qsizetype n = 0;
        for (std::size_t at = text.find("\\par"); at != std::string_view::npos; at = text.find("\\par", at + 4)) {
            const std::size_t after = at + 4;
            if (after == text.size() || !std::isalpha(static_cast<unsigned char>(text[after])))
                ++n;
        }
        return n;
    }

    // ---- lexing

    void parse()
    {
        while (p_ < end_ && !done_) {
            switch (*p_) {
            case '{':
                ++p_;
                openGroup();
                break;
            case '}':
                ++p_;
                done_ = closeGroup();
                break;
            case '\\':
                ++p_;
                if (p_ < end_ && isLetter(*p_))
                    controlWord();
                else
                    controlSymbol();
                break;
            case '\r':
            case '\n':
                ++p_;
                break;
            default:
                textSpan();
            }
        }
    }

    Token lexWord()
    {
        Token t;
        const char* start = p_;
        while (p_ < end_ && isLetter(*p_))
            ++p_;
        t.name = std::string_view(start, std::size_t(p_ - start));
        bool negative = false;
        if (p_ + 1 < end_ && *p_ == '-' && isDigit(p_[1])) {
            negative = true;
            ++p_;
        }
        std::int64_t value = 0;
        for (int digits = 0; p_ < end_ && isDigit(*p_); ++p_, ++digits) {
            if (digits < kMaxParamDigits)
                value = value * 10 + (*p_ - '0');
            t.hasParam = true;
        }
        if (p_ < end_ && *p_ == ' ')
            ++p_;
        t.value = int(std::clamp<std::int64_t>(negative ? -value : value, INT_MIN, INT_MAX));
        return t;
    }

    void skipBinary(const Token& t)
    {
        const std::int64_t n = t.hasParam && t.value > 0 ? std::min<std::int64_t>(t.value, end_ - p_) : 0;
        p_ += n;
    }

    void controlWord()
    {
        const Token t = lexWord();
        const WordInfo* info = t.name.size() <= kMaxWordLetters ? detail::lookupWord(t.name) : nullptr;
        if (info && info->word == Word::Binary)
            skipBinary(t);
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (star_) {
            star_ = false;
            // \* marks a destination that a reader may skip; before a word we know as no
            // destination (\cs in a field's result) it changes nothing.
            if (!info || (isDestination(info->word) && info->word != Word::UnicodeAlternative)) {
                enterSkip();
                return;
            }
        }
        if (info)
            dispatch(*info, t);
    }

    static bool isDestination(Word w)
    {
        switch (w) {
        case Word::FontTable:
        case Word::ColorTable:
        case Word::SkippedDestination:
        case Word::Object:
        case Word::Result:
        case Word::UnicodePair:
        case Word::UnicodeAlternative:
            return true;
        default:
            return false;
        }
    }

    void controlSymbol()
    {
        if (p_ >= end_)
            return;
        const unsigned char c = *p_++;
        int byte = -1;
        if (c == '\'' && end_ - p_ >= 2) {
            const int hi = hexValue(*p_), lo = hexValue(p_[1]);
            if (hi >= 0 && lo >= 0) {
                byte = hi * 16 + lo;
                p_ += 2;
            }
        }
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (c == '*') {
            star_ = true;
            return;
        }
        star_ = false;
        switch (c) {
        case '\'':
            if (byte == '\r' || byte == '\n') {
                paragraph();  // as other readers take an escaped line end
            } else if (byte >= 0) {
                const char b = char(byte);
                textBytes(&b, 1);
            }
            break;
        case '\\':
        case '{':
        case '}': {
            const char b = char(c);
            textBytes(&b, 1);
            break;
        }
        case '~':
            unit(0x00A0);
            break;
        case '-':
            unit(0x00AD);
            break;
        case '_':
            unit(0x2011);
            break;
        case '\r':
        case '\n':
            paragraph();
            break;
        default:
            break;
        }
    }

    void textSpan()
    {
        const char* s = p_;
        int page = 0;  // looked up at the first byte that may lead a pair
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (kSpecial[c])
                break;
            ++p_;
            if (c >= 0x81 && p_ < end_) {
                if (page == 0)
                    page = textCodePage();
                if (detail::isLeadByte(page, c))
                    ++p_;  // the trail byte, even a brace or a backslash
            }
        }
        star_ = false;
        qsizetype n = p_ - s;
        if (skip_ > 0) {
            const qsizetype k = qsizetype(std::min<std::int64_t>(skip_, n));
            s += k;
            n -= k;
            skip_ -= k;
        }
        if (n > 0)
            textBytes(s, n);
    }

    // Consumes the rest of the current group up to (not including) its closing brace. Only
    // braces, escapes and \bin blobs matter here.
    void skipGroup()
    {
        std::size_t depth = 0;
        while (p_ < end_) {
            const unsigned char c = *p_;
            if (c == '{') {
                ++depth;
                ++p_;
            } else if (c == '}') {
                if (depth == 0)
                    return;
                --depth;
                ++p_;
            } else if (c == '\\') {
                ++p_;
                if (p_ < end_ && isLetter(*p_)) {
                    const Token t = lexWord();
                    if (t.name == "bin")
                        skipBinary(t);
                } else if (p_ < end_) {
                    ++p_;
                }
            } else {
                ++p_;
            }
        }
    }

    void enterSkip()
    {
        // An unkept group has no state of its own to restore, so it must not leave one behind.
        if (overflow_ == 0)
            cur_.dest = Dest::Skip;
        skipGroup();
    }

    void setDestination(Dest dest)
    {
        if (overflow_ > 0)
            enterSkip();
        else
            cur_.dest = dest;
    }

    // ---- groups

    void openGroup()
    {
        skip_ = 0;
        star_ = false;
        if (stack_.size() < kMaxDepth)
            stack_.push_back(cur_);
        else
            ++overflow_;
    }

    // True once the outermost group has closed; what follows it is not read.
    bool closeGroup()
    {
        skip_ = 0;
        star_ = false;
        if (overflow_ > 0) {
            --overflow_;
            return false;
        }
        if (stack_.empty())
            return false;
        const Dest closing = cur_.dest;
        const bool closingNote = cur_.note;
        cur_ = stack_.back();
        stack_.pop_back();
        if (closingNote && !cur_.note)
            builder_.endNote();
        if (closing == Dest::FontTable && fontOpen_ && stack_.size() < fontDepth_)
            finishFont();
        if (closing == Dest::ColorTable && cur_.dest != Dest::ColorTable && colorSeen_)
            finishColor();
        return stack_.empty();
    }

    // ---- words

    static bool toggle(const Token& t) { return !t.hasParam || t.value != 0; }
    static int twips(const Token& t)
    {
        return t.hasParam ? std::clamp(t.value, -detail::kMaxTwips, detail::kMaxTwips) : 0;
    }

    void dispatch(const WordInfo& info, const Token& t)
    {
        CharProps& chr = cur_.chr;
        ParaProps& para = cur_.para;
        switch (info.word) {
        case Word::Urtf:
            utf8_ = true;
            break;
        case Word::Ansi:
            docCodePage_ = 1252;
            break;
        case Word::Mac:
            docCodePage_ = 10000;
            break;
        case Word::Pc:
            docCodePage_ = 437;
            break;
        case Word::Pca:
            docCodePage_ = 850;
            break;
        case Word::AnsiCodePage:
            if (t.hasParam && t.value > 0)
                docCodePage_ = t.value;
            break;
        case Word::DefaultFont:
            tables_.defaultFont = t.hasParam ? t.value : 0;
            tablesChange();
            break;

        case Word::FontTable:
            setDestination(Dest::FontTable);
            break;
        case Word::ColorTable:
            setDestination(Dest::ColorTable);
            colorSeen_ = false;
            red_ = green_ = blue_ = 0;
            break;
        case Word::SkippedDestination:
            enterSkip();
            break;
        case Word::Footnote:
            // Notes inside notes, or in any other destination, are not kept.
            if (cur_.dest != Dest::Text || cur_.note || overflow_ > 0 || builder_.inNote()) {
                enterSkip();
            } else {
                if (!markUnused_)
                    ++footnotes_;
                markUnused_ = false;
                cur_.note = true;
                builder_.beginNote();
            }
            break;
        case Word::Object:
            setDestination(Dest::Drop);
            break;
        case Word::Result:
            if (cur_.dest == Dest::Drop)
                cur_.dest = Dest::Text;
            break;
        case Word::UnicodePair:
            if (overflow_ > 0) {
                enterSkip();
            } else {
                cur_.outer = cur_.dest;
                cur_.dest = Dest::Upr;
            }
            break;
        case Word::UnicodeAlternative:
            if (cur_.dest == Dest::Upr && overflow_ == 0)
                cur_.dest = cur_.outer;
            else
                enterSkip();
            break;

        case Word::Font:
            if (cur_.dest == Dest::FontTable)
                beginFont(t.hasParam ? t.value : 0);
            else if (tables_.fonts.contains(t.value))
                chr.run.font = t.value;
            break;
        case Word::FontCharset:
            if (cur_.dest == Dest::FontTable && fontOpen_)
                fontCharset_ = t.value;
            break;
        case Word::FontCodePage:
            if (cur_.dest == Dest::FontTable && fontOpen_ && t.value > 0)
                fontCodePage_ = t.value;
            break;
        case Word::FontKind:
            if (cur_.dest == Dest::FontTable && fontOpen_)
                fontKind_ = info.value;
            break;
        case Word::FontPitch:
            if (cur_.dest == Dest::FontTable && fontOpen_)
                fontPitch_ = std::clamp(t.value, 0, 2);
            break;
        case Word::Red:
        case Word::Green:
        case Word::Blue:
            if (cur_.dest == Dest::ColorTable) {
                const int v = std::clamp(t.value, 0, 255);
                (info.word == Word::Red ? red_ : info.word == Word::Green ? green_ : blue_) = v;
                colorSeen_ = true;
            }
            break;

        case Word::Plain:
            chr = CharProps{};
            break;
        case Word::Bold:
            chr.run.bold = toggle(t);
            break;
        case Word::Italic:
            chr.run.italic = toggle(t);
            break;
        case Word::Underline:
            chr.run.underline = toggle(t) ? detail::Underline(info.value) : detail::Underline::None;
            break;
        case Word::UnderlineNone:
            chr.run.underline = detail::Underline::None;
            break;
        case Word::Strike:
            chr.run.strike = toggle(t);
            break;
        case Word::FontSize:
            setSize(chr.run.halfPoints, t);
            break;
        case Word::Foreground:
            setColor(chr.run.color, t);
            break;
        case Word::Highlight:
            setColor(chr.run.highlight, t);
            break;
        case Word::Shade:
            setColor(chr.run.shade, t);
            break;
        case Word::Caps:
            chr.run.caps = toggle(t);
            break;
        case Word::SmallCaps:
            chr.run.smallCaps = toggle(t);
            break;
        case Word::Hidden:
            chr.run.hidden = toggle(t);
            break;
        case Word::Super:
            chr.run.position = toggle(t) ? detail::Position::Super : detail::Position::Normal;
            break;
        case Word::Sub:
            chr.run.position = toggle(t) ? detail::Position::Sub : detail::Position::Normal;
            break;
        case Word::NoSuperSub:
            chr.run.position = detail::Position::Normal;
            break;
        case Word::Up:
        case Word::Down: {
            const int raise = std::clamp(t.hasParam ? t.value : 6, -detail::kMaxHalfPoints, detail::kMaxHalfPoints);
            chr.run.raise = info.word == Word::Up ? raise : -raise;
            break;
        }

        case Word::AssocFont:
            if (cur_.dest != Dest::FontTable && tables_.fonts.contains(t.value))
                chr.targetAssociated().font = t.value;
            break;
        case Word::AssocSize:
            setSize(chr.targetAssociated().halfPoints, t);
            break;
        case Word::AssocBold:
            chr.targetAssociated().bold = toggle(t);
            break;
        case Word::AssocItalic:
            chr.targetAssociated().italic = toggle(t);
            break;
        case Word::LowAnsi:
        case Word::HighAnsi:
            chr.chars = chr.target = detail::Script::Latin;
            break;
        case Word::DoubleByte:
            chr.chars = chr.target = detail::Script::Asian;
            break;
        case Word::RtlChars:
            chr.rtl = true;
            chr.target = detail::Script::Complex;
            break;
        case Word::LtrChars:
            chr.rtl = false;
            chr.target = chr.chars;
            break;

        case Word::ParagraphDefault:
            para = ParaProps{};
            cur_.tab = {};
            break;
        case Word::AlignLeft:
            para.align = Qt::AlignLeft;
            break;
        case Word::AlignCenter:
            para.align = Qt::AlignHCenter;
            break;
        case Word::AlignRight:
            para.align = Qt::AlignRight;
            break;
        case Word::AlignJustify:
            para.align = Qt::AlignJustify;
            break;
        case Word::LeftIndent:
            para.left = twips(t);
            break;
        case Word::RightIndent:
            para.right = twips(t);
            break;
        case Word::FirstIndent:
            para.first = twips(t);
            break;
        case Word::SpaceBefore:
            para.before = std::max(0, twips(t));
            break;
        case Word::SpaceAfter:
            para.after = std::max(0, twips(t));
            break;
        case Word::LineSpacing:
            para.line = twips(t);
            break;
        case Word::LineMultiple:
            para.lineMultiple = toggle(t);
            break;
        case Word::TabKind:
            cur_.tab.kind = detail::TabKind(info.value);
            break;
        case Word::TabLeader:
            cur_.tab.leader = detail::TabLeader(info.value);
            break;
        case Word::TabPosition:
        case Word::BarTab:
            if (info.word == Word::BarTab)
                cur_.tab.kind = detail::TabKind::Bar;
            cur_.tab.position = twips(t);
            if (para.tabs.size() < kMaxTabStops)
                para.tabs.append(cur_.tab);
            cur_.tab = {};
            break;
        case Word::Style:
            break;

        case Word::ParagraphEnd:
            paragraph();
            break;
        case Word::Character:
            unit(info.value);
            break;
        case Word::Unicode:
            if (t.hasParam) {
                const std::int64_t v = t.value < 0 ? std::int64_t(t.value) + 65536 : t.value;
                unicode(v >= 0 && v <= 0xFFFF ? char16_t(v) : kReplacement);
                skip_ = cur_.uc;
            }
            break;
        case Word::UnicodeSkip:
            cur_.uc = t.hasParam ? std::max(0, t.value) : 1;
            break;
        case Word::Binary:
            break;
        case Word::FootnoteMark:
            // The note itself stays out of the text; its number marks the place.
            if (cur_.dest != Dest::Text)
                break;
            if (cur_.note) {
                builder_.footnoteMark(QString::number(footnotes_));
            } else {
                builder_.footnoteMark(QString::number(++footnotes_));
                markUnused_ = true;
            }
            break;
        }
    }

    static void setSize(int& halfPoints, const Token& t)
    {
        if (!t.hasParam)
            halfPoints = kDefaultHalfPoints;
        else if (t.value > 0)
            halfPoints = std::clamp(t.value, detail::kMinHalfPoints, detail::kMaxHalfPoints);
    }

    void setColor(int& color, const Token& t) const
    {
        const int index = t.hasParam ? t.value : 0;
        if (index == 0 || (index > 0 && std::size_t(index) < tables_.colors.size()))
            color = index;
    }

    // ---- routing by destination

    void textBytes(const char* s, qsizetype n)
    {
        switch (cur_.dest) {
        case Dest::Text:
            builder_.bytes(s, n, codePage());
            break;
        case Dest::FontTable:
            fontBytes(s, n);
            break;
        case Dest::ColorTable:
            colorBytes(s, n);
            break;
        case Dest::Drop:
        case Dest::Skip:
        case Dest::Upr:
            break;
        }
    }

    void unit(char16_t u)
    {
        if (cur_.dest == Dest::Text)
            builder_.unit(u);
        else if (cur_.dest == Dest::FontTable)
            fontUnit(u);
    }

    // A \u character: no control characters but the tab, no U+FFFF.
    void unicode(char16_t u)
    {
        if (u == u'\t' || (u >= 0x20 && u != 0xFFFF))
            unit(u);
    }

    void paragraph()
    {
        if (cur_.dest == Dest::Text)
            builder_.paragraphEnd();
    }

    // ---- font and colour tables

    // Text gathered so far takes the tables it was read in: a symbol font's characters depend on them.
    void tablesChange()
    {
        builder_.flushText();
        ++tables_.version;
    }

    void beginFont(int key)
    {
        if (fontOpen_)
            finishFont();
        fontOpen_ = true;
        fontDepth_ = stack_.size();
        fontKey_ = key;
        fontCharset_ = -1;
        fontCodePage_ = 0;
        fontKind_ = -1;
        fontPitch_ = -1;
        fontName_.clear();
        fontNameBytes_.clear();
        fontHigh_ = 0;
    }

    int fontNameCodePage() const
    {
        if (utf8_)
            return detail::kUtf8CodePage;
        if (fontCodePage_ > 0)
            return fontCodePage_;
        const int page = fontCharset_ == 0 && detail::isMacCodePage(docCodePage_)
            ? docCodePage_
            : detail::codePageOfCharset(fontCharset_);
        return page ? page : docCodePage_;
    }

    void flushFontBytes()
    {
        decoder_.append(fontName_, fontNameCodePage(), fontNameBytes_.data(), qsizetype(fontNameBytes_.size()));
        fontNameBytes_.clear();
    }

    void fontBytes(const char* s, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i) {
            if (s[i] == ';') {
                if (fontOpen_)
                    finishFont();
            } else if (fontOpen_) {
                settleFontSurrogate();
                fontNameBytes_ += s[i];
            }
        }
    }

    void fontUnit(char16_t u)
    {
        if (!fontOpen_)
            return;
        flushFontBytes();
        if (QChar::isLowSurrogate(u) && fontHigh_) {
            fontName_ += QChar(fontHigh_);
            fontName_ += QChar(u);
            fontHigh_ = 0;
            return;
        }
        settleFontSurrogate();
        if (QChar::isHighSurrogate(u))
            fontHigh_ = u;
        else
            fontName_ += QChar(QChar::isLowSurrogate(u) ? kReplacement : u);
    }

    void settleFontSurrogate()
    {
        if (fontHigh_)
            fontName_ += QChar(kReplacement);
        fontHigh_ = 0;
    }

    void finishFont()
    {
        flushFontBytes();
        settleFontSurrogate();
        detail::FontEntry font;
        font.name = detail::cleanFontName(fontName_);
        font.charset = fontCharset_;
        // Older writers leave the character set to the name; Mac fonts of such names follow the document.
        if (font.charset < 0 && fontCodePage_ <= 0 && !detail::isMacCodePage(docCodePage_))
            font.charset = detail::symbolCodePage(font.name) ? 2 : detail::charsetOfFontName(font.name);
        font.codePage = fontCodePage_ > 0 ? fontCodePage_ : detail::codePageOfCharset(font.charset);
        if (fontCodePage_ <= 0 && font.charset == 2)
            font.codePage = detail::symbolCodePage(font.name) ? detail::symbolCodePage(font.name) : font.codePage;
        font.ansi = fontCodePage_ <= 0 && fontCharset_ == 0;
        font.kind = fontKind_;
        font.pitch = fontPitch_;
        tables_.fonts.insert_or_assign(fontKey_, std::move(font));
        fontOpen_ = false;
        tablesChange();
    }

    void colorBytes(const char* s, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            if (s[i] == ';')
                finishColor();
    }

    void finishColor()
    {
        tables_.colors.emplace_back(red_, green_, blue_);
        red_ = green_ = blue_ = 0;
        colorSeen_ = false;
        tablesChange();
    }

    // ---- document text

    // The page of the bytes of the current destination.
    int textCodePage()
    {
        if (cur_.dest == Dest::FontTable)
            return fontOpen_ ? fontNameCodePage() : docCodePage_;
        return codePage();
    }

    int codePage()
    {
        if (utf8_)
            return detail::kUtf8CodePage;
        const detail::CharProps& chr = cur_.chr;
        int key = chr.run.font < 0 ? tables_.defaultFont : chr.run.font;
        // Double-byte text is in the code page of its associated font where it has one.
        if (chr.chars == detail::Script::Asian && chr.associated[std::size_t(detail::Script::Asian)].font >= 0)
            key = chr.associated[std::size_t(detail::Script::Asian)].font;
        if (key != pageFont_ || docCodePage_ != pageDocument_ || tables_.version != pageVersion_) {
            const auto it = tables_.fonts.find(key);
            if (it == tables_.fonts.end() || it->second.codePage <= 0)
                page_ = docCodePage_;
            else if (it->second.ansi && detail::isMacCodePage(docCodePage_))
                page_ = docCodePage_;
            else
                page_ = it->second.codePage;
            pageFont_ = key;
            pageDocument_ = docCodePage_;
            pageVersion_ = tables_.version;
        }
        return page_;
    }

    const char* p_;
    const char* const rtf_;
    const char* const end_;
    detail::CodePageDecoder decoder_;  // for font names

    State cur_;
    std::vector<State> stack_;
    std::size_t overflow_ = 0;
    bool done_ = false;
    bool star_ = false;
    std::int64_t skip_ = 0;
    std::int64_t footnotes_ = 0;
    bool markUnused_ = false;  // a mark in the text that no note has taken yet

    bool utf8_ = false;
    int docCodePage_ = 1252;
    detail::RtfTables tables_;
    int page_ = 1252, pageFont_ = INT_MIN, pageDocument_ = 0, pageVersion_ = -1;  // codePage()'s last answer

    bool fontOpen_ = false;
    std::size_t fontDepth_ = 0;
    int fontKey_ = 0, fontCharset_ = -1, fontCodePage_ = 0, fontKind_ = -1, fontPitch_ = -1;
    QString fontName_;
    std::string fontNameBytes_;
    char16_t fontHigh_ = 0;
    bool colorSeen_ = false;
    int red_ = 0, green_ = 0, blue_ = 0;

    // Last: it holds references to cur_ and tables_.
    detail::DocumentBuilder builder_;
};

}  // namespace

bool ReadRtf(const QByteArray& data, QTextDocument& doc, const DefaultFormat& def)
{
    const char* p = data.constData();
    const char* const end = p + data.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    if (std::string_view(p, std::size_t(end - p)).starts_with("\xEF\xBB\xBF"))
        p += 3;
    while (p < end && blank(*p))
        ++p;
    if (p == end || *p != '{')
        return false;
    const char* rtf = p + 1;
    while (rtf < end && blank(*rtf))
        ++rtf;
    const std::string_view rest(rtf, std::size_t(end - rtf));
    if (!rest.starts_with("\\rtf") && !rest.starts_with("\\urtf"))
        return false;
    Reader(p, rtf, end, doc, def).run();
    return true;
}

}  // namespace richedit
