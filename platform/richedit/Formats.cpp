#include "richedit/Formats.h"

#include <QFont>
#include <QStringList>

namespace richedit::detail {

QTextCharFormat::UnderlineStyle qtUnderline(Underline kind)
{
    using U = Underline;
    switch (kind) {
    case U::None:
        return QTextCharFormat::NoUnderline;
    case U::Dotted:
    case U::ThickDotted:
        return QTextCharFormat::DotLine;
    case U::Dash:
    case U::LongDash:
    case U::ThickDash:
    case U::ThickLongDash:
        return QTextCharFormat::DashUnderline;
    case U::DashDot:
    case U::ThickDashDot:
        return QTextCharFormat::DashDotLine;
    case U::DashDotDot:
    case U::ThickDashDotDot:
        return QTextCharFormat::DashDotDotLine;
    case U::Wave:
    case U::HeavyWave:
    case U::DoubleWave:
        return QTextCharFormat::WaveUnderline;
    case U::Single:
    case U::Double:
    case U::Word:
    case U::Thick:
        break;
    }
    return QTextCharFormat::SingleUnderline;
}

Underline underlineOf(const QTextCharFormat& f, bool fallback)
{
    using U = Underline;
    if (!f.hasProperty(QTextFormat::TextUnderlineStyle)) {
        const bool on =
            f.hasProperty(QTextFormat::FontUnderline) ? f.boolProperty(QTextFormat::FontUnderline) : fallback;
        return on ? U::Single : U::None;
    }
    const QTextCharFormat::UnderlineStyle style = f.underlineStyle();
    if (f.hasProperty(kUnderlineKindProperty)) {
        const int kind = f.intProperty(kUnderlineKindProperty);
        if (kind > int(U::None) && kind <= int(U::DoubleWave) && qtUnderline(U(kind)) == style)
            return U(kind);
    }
    switch (style) {
    case QTextCharFormat::NoUnderline:
        return U::None;
    case QTextCharFormat::DotLine:
        return U::Dotted;
    case QTextCharFormat::DashUnderline:
        return U::Dash;
    case QTextCharFormat::DashDotLine:
        return U::DashDot;
    case QTextCharFormat::DashDotDotLine:
        return U::DashDotDot;
    case QTextCharFormat::WaveUnderline:
        return U::Wave;
    default:
        return U::Single;
    }
}

bool isHiddenMarker(const QTextFormat& f)
{
    return f.objectType() == kHiddenObject;
}

QTextCharFormat toCharFormat(const CharStyle& style)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{style.family});
    f.setFontPointSize(style.pointSize);
    f.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style.italic);
    const Underline kind = style.underlineKind != Underline::None ? style.underlineKind
        : style.underline                                         ? Underline::Single
                                                                  : Underline::None;
    f.setUnderlineStyle(qtUnderline(kind));
    if (underlineOf(f, false) != kind)
        f.setProperty(kUnderlineKindProperty, int(kind));
    f.setFontStrikeOut(style.strike);
    if (style.color.isValid())
        f.setForeground(style.color);
    if (style.background.isValid())
        f.setBackground(style.background);
    if (style.caps)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (style.smallCaps)
        f.setFontCapitalization(QFont::SmallCaps);
    if (style.charset >= 0)
        f.setProperty(kFontCharsetProperty, style.charset);
    if (style.fontKind >= 0)
        f.setProperty(kFontKindProperty, style.fontKind);
    if (style.pitch >= 0)
        f.setProperty(kFontPitchProperty, style.pitch);
    if (!style.fontName.isEmpty())
        f.setProperty(kFontNameProperty, style.fontName);
    if (style.position == Position::Super)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (style.position == Position::Sub)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (style.raise != 0) {
        f.setProperty(kRaiseProperty, style.raise);
        // Qt counts the offset in percent of the font's size, RTF in half-points.
        f.setBaselineOffset(50.0 * style.raise / std::max(style.pointSize, 0.5));
    }
    return f;
}

TabStop unpackTab(int packed)
{
    TabStop t;
    t.position = packed >> 8;  // arithmetic: positions may be negative
    const int kind = (packed >> 4) & 15, leader = packed & 15;
    t.kind = kind <= int(TabKind::Bar) ? TabKind(kind) : TabKind::Left;
    t.leader = leader <= int(TabLeader::Equal) ? TabLeader(leader) : TabLeader::None;
    return t;
}

QString cleanFontName(QString name)
{
    name.removeIf([](QChar c) { return c.unicode() < 0x20 || c == u';'; });
    return name.trimmed();
}

CharStyle styleOf(const DefaultFormat& def)
{
    CharStyle s;
    s.family = def.family;
    s.pointSize = def.pointSize;
    s.color = def.color;
    s.bold = def.bold;
    s.italic = def.italic;
    s.underline = def.underline;
    s.strike = def.strike;
    return s;
}

}  // namespace richedit::detail
