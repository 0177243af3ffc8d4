#pragma once
// What the RTF reader keeps per group and per document, shared by its parser and its document
// builder.
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <unordered_map>
#include <vector>

namespace richedit::detail {

inline constexpr int kDefaultHalfPoints = 24;
inline constexpr char16_t kReplacement = 0xFFFD;

// The underline kinds of RTF, in the order of RtfWriter's words for them.
enum class Underline : unsigned char {
    None,
    Single,
    Double,
    Dotted,
    Dash,
    DashDot,
    DashDotDot,
    Wave,
    Word,
    Thick,
    LongDash,
    ThickDotted,
    ThickDash,
    ThickDashDot,
    ThickDashDotDot,
    ThickLongDash,
    HeavyWave,
    DoubleWave,
};

enum class Position : unsigned char { Normal, Super, Sub };

// The script classes that associated properties (\af, \afs, \ab, \ai) distinguish.
enum class Script : unsigned char { Latin, Asian, Complex };

// A run's properties as they reach the document.
struct RunStyle {
    int font = -1;  // key in the font table; -1 is the \deff font
    int halfPoints = kDefaultHalfPoints;
    int color = 0;                 // index in the colour table; 0 is auto
    int highlight = 0, shade = 0;  // background colour indices (\highlight, \cb or \chcbpat); 0 is none
    int raise = 0;                 // half-points up (\up) or, negative, down (\dn)
    Underline underline = Underline::None;
    Position position = Position::Normal;
    bool bold = false, italic = false, strike = false, caps = false, smallCaps = false, hidden = false;
    bool operator==(const RunStyle&) const = default;
};

struct RunStyleHash {
    std::size_t operator()(const RunStyle& p) const
    {
        const int flags = int(p.bold) | int(p.italic) << 1 | int(p.strike) << 2 | int(p.caps) << 3 |
            int(p.hidden) << 4 | int(p.underline) << 5 | int(p.position) << 10 | int(p.smallCaps) << 12;
        return qHashMulti(0, p.font, p.halfPoints, p.color, p.highlight, p.shade, p.raise, flags);
    }
};

// The associated properties of one script; unset ones follow the run's own.
struct Associated {
    int font = -1;       // -1: unset
    int halfPoints = 0;  // 0: unset
    signed char bold = -1, italic = -1;
    bool operator==(const Associated&) const = default;
};

struct CharProps {
    RunStyle run;
    std::array<Associated, 3> associated;  // by Script
    Script chars = Script::Latin;          // \loch, \hich (Latin) or \dbch (Asian): what the text is
    Script target = Script::Latin;         // whose associated properties \af, \afs, \ab, \ai set
    bool rtl = false;                      // \rtlch

    // The script of text that its characters do not decide (spaces, digits, punctuation).
    Script hint() const { return rtl ? Script::Complex : chars; }
    Associated& targetAssociated() { return associated[std::size_t(target)]; }

    RunStyle resolve(Script s) const
    {
        RunStyle r = run;
        const Associated& a = associated[std::size_t(s)];
        if (a.font >= 0)
            r.font = a.font;
        if (a.halfPoints > 0)
            r.halfPoints = a.halfPoints;
        if (a.bold >= 0)
            r.bold = a.bold;
        if (a.italic >= 0)
            r.italic = a.italic;
        return r;
    }
    bool operator==(const CharProps&) const = default;
};

// A tab stop as RTF gives it: \tqr, \tqc, \tqdec or a bar (\tb), and its leader (\tldot, ...).
enum class TabKind : unsigned char { Left, Center, Right, Decimal, Bar };
enum class TabLeader : unsigned char { None, Dot, MiddleDot, Hyphen, Underline, Thick, Equal };

struct TabStop {
    int position = 0;  // twips
    TabKind kind = TabKind::Left;
    TabLeader leader = TabLeader::None;
    bool operator==(const TabStop&) const = default;
};

struct ParaProps {
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0, right = 0, first = 0;  // twips
    int before = 0, after = 0;           // \sb, \sa in twips
    int line = 0;                        // \sl: at least N twips, exactly -N, or N/240 lines with \slmult1
    bool lineMultiple = false;
    QList<TabStop> tabs;  // shared between the copies each group keeps
    bool operator==(const ParaProps&) const = default;
};

// The font kinds of the font table (\fnil, \froman, ...), in the order of RtfWriter's words.
enum class FontKind : unsigned char { Nil, Roman, Swiss, Modern, Script, Decor, Tech, Bidi };

struct FontEntry {
    QString name;
    int codePage = 0;   // 0: the document's
    bool ansi = false;  // declared \fcharset0, which Mac writers give their Roman fonts too
    int charset = -1;   // as declared, or as the name gives it; -1: none
    int kind = -1;      // a FontKind; -1: none
    int pitch = -1;     // \fprq; -1: none
};

// The font and colour tables as read so far; `version` moves with every change.
struct RtfTables {
    std::unordered_map<int, FontEntry> fonts;
    std::vector<QColor> colors;  // entry 0 stands for auto whatever it holds
    int defaultFont = 0;
    int version = 0;
};

}  // namespace richedit::detail
