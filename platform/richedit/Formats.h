#pragma once
// Shared by the reader, the writer and the plain-text loader: how a run's properties sit in a
// QTextCharFormat, and the units of indents.
#include <QColor>
#include <QString>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>

#include "richedit/Rtf.h"

namespace richedit::detail {

struct CharStyle {
    QString family;
    double pointSize = 12;
    QColor color;
    bool bold = false, italic = false, underline = false, strike = false;
};

// An invalid colour leaves the foreground unset: the widget's own text colour.
QTextCharFormat toCharFormat(const CharStyle& style);
CharStyle styleOf(const DefaultFormat& def);

// A font name as the font table gives it: no control characters, no surrounding spaces, and
// no ';', which would end the name.
QString cleanFontName(QString name);

// A long plain text is held several lines to a block, parted inside it by U+2028 in a format
// that carries this property: each of them is a paragraph end of the text, and is written so.
// Qt's document spends far more per block than per character.
inline constexpr int kParagraphEndsProperty = QTextFormat::UserProperty + 1;

// The ranges we read and write: sizes of 1 to 1638 pt, indents of up to 22 inches.
inline constexpr int kMinHalfPoints = 2;
inline constexpr int kMaxHalfPoints = 3276;
inline constexpr int kMaxTwips = 31680;

// Indents are kept in document pixels at 96 dpi; RTF counts twips (1/1440 inch).
inline qreal twipsToPixels(int twips) { return twips / 15.0; }
inline int pixelsToTwips(qreal pixels)
{
    const qreal twips = pixels * 15.0;
    if (std::isnan(twips))
        return 0;
    return qRound(std::clamp<qreal>(twips, -kMaxTwips, kMaxTwips));
}

}  // namespace richedit::detail
