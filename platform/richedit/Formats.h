#pragma once
// Shared by the reader, the writer and the plain-text loader: how a run's properties sit in a
// QTextCharFormat, and the units of indents.
#include "richedit/Rtf.h"
#include "richedit/RtfProps.h"

#include <QColor>
#include <QString>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>

namespace richedit::detail {

// What Qt cannot show by itself is kept in properties of our own.
// The RTF underline kind where Qt shows it with a style that stands for several (an int).
inline constexpr int kUnderlineKindProperty = QTextFormat::UserProperty + 1;
// \up and \dn in half-points (an int); the text shows it through the baseline offset.
inline constexpr int kRaiseProperty = QTextFormat::UserProperty + 2;
// Hidden text sits in the document as one object replacement character of this object type,
// which nothing lays out or draws. Its properties: the text (paragraph ends as U+2029), and
// its runs as a list of length and QTextFormat pairs.
inline constexpr int kHiddenObject = QTextFormat::UserObject + 1;
inline constexpr int kHiddenTextProperty = QTextFormat::UserProperty + 3;
inline constexpr int kHiddenRunsProperty = QTextFormat::UserProperty + 4;
// A footnote's text is kept in such a marker too, after its mark in the text, with this
// property (a bool) set. In its runs, a run whose format has kFootnoteMarkProperty is the
// note's own number, written back as \chftn; so is a run of the text with it (there the number
// as a string), the number that marks the note's place.
inline constexpr int kFootnoteProperty = QTextFormat::UserProperty + 5;
inline constexpr int kFootnoteMarkProperty = QTextFormat::UserProperty + 6;

// The font table entry of a run's font as the file declared it (ints): \fcharset, the font kind
// (a FontKind) and \fprq. A save declares the font so again.
inline constexpr int kFontCharsetProperty = QTextFormat::UserProperty + 8;
inline constexpr int kFontKindProperty = QTextFormat::UserProperty + 9;
inline constexpr int kFontPitchProperty = QTextFormat::UserProperty + 10;
// The name of a symbol font whose characters show in another family (a string): the symbol fonts
// of this system take bytes, not the characters they stand for.
inline constexpr int kFontNameProperty = QTextFormat::UserProperty + 12;
// A block's RTF tab stops (a QList<int> of packTab values), bar tabs and leaders included,
// which Qt's tab positions cannot hold.
inline constexpr int kTabStopsProperty = QTextFormat::UserProperty + 11;

inline int packTab(const TabStop& t)
{
    return t.position * 256 + int(t.kind) * 16 + int(t.leader);
}
TabStop unpackTab(int packed);

struct CharStyle {
    QString family;
    double pointSize = 12;
    QColor color;
    bool bold = false, italic = false, underline = false, strike = false;
    Underline underlineKind = Underline::None;  // wins over `underline` when set
    Position position = Position::Normal;
    int raise = 0;  // half-points
    QColor background;
    bool caps = false, smallCaps = false;
    int charset = -1, fontKind = -1, pitch = -1;  // -1: not declared
    QString fontName;                             // kFontNameProperty; empty: the family's
};

// An invalid colour leaves the foreground unset: the widget's own text colour.
QTextCharFormat toCharFormat(const CharStyle& style);
CharStyle styleOf(const DefaultFormat& def);

QTextCharFormat::UnderlineStyle qtUnderline(Underline kind);
// The RTF kind a format's underline stands for.
Underline underlineOf(const QTextCharFormat& f, bool fallback);

bool isHiddenMarker(const QTextFormat& f);

// A font name as the font table gives it: no control characters, no surrounding spaces, and
// no ';', which would end the name.
QString cleanFontName(QString name);

// A long text is held several paragraphs to a block (see text::GroupedLines), parted inside it
// by U+2028 in a format that carries this property: each of them is a paragraph end of the text,
// and is written so.
inline constexpr int kParagraphEndsProperty = QTextFormat::UserProperty + 7;

// A paragraph too long to lay out at once is held as several blocks (see text::PieceLength); the
// block separator before each block after its first is in a format with this property (a bool),
// and is no paragraph end: the text, the lines shown and the saved file run on through it.
inline constexpr int kJoinProperty = QTextFormat::UserProperty + 13;

// Each of our format properties needs an id of its own: two that share one read each other's values.
static_assert([] {
    const int ids[] = {kUnderlineKindProperty, kRaiseProperty,        kHiddenTextProperty,    kHiddenRunsProperty,
                       kFootnoteProperty,      kFootnoteMarkProperty, kParagraphEndsProperty, kFontCharsetProperty,
                       kFontKindProperty,      kFontPitchProperty,    kTabStopsProperty,      kFontNameProperty,
                       kJoinProperty};
    for (int a : ids) {
        int same = 0;
        for (int b : ids)
            same += a == b;
        if (same != 1)
            return false;
    }
    return true;
}());

// The ranges we read and write: sizes of 1 to 1638 pt, indents of up to 22 inches.
inline constexpr int kMinHalfPoints = 2;
inline constexpr int kMaxHalfPoints = 3276;
inline constexpr int kMaxTwips = 31680;

// Indents are kept in document pixels at 96 dpi; RTF counts twips (1/1440 inch).
inline qreal twipsToPixels(int twips)
{
    return twips / 15.0;
}
inline int pixelsToTwips(qreal pixels)
{
    const qreal twips = pixels * 15.0;
    if (std::isnan(twips))
        return 0;
    return qRound(std::clamp<qreal>(twips, -kMaxTwips, kMaxTwips));
}

}  // namespace richedit::detail
