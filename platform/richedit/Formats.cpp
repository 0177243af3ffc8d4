#include "richedit/Formats.h"

#include <QFont>
#include <QStringList>

namespace richedit::detail {

QTextCharFormat toCharFormat(const CharStyle& style)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{style.family});
    f.setFontPointSize(style.pointSize);
    f.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style.italic);
    f.setFontUnderline(style.underline);
    f.setFontStrikeOut(style.strike);
    if (style.color.isValid())
        f.setForeground(style.color);
    return f;
}

QString cleanFontName(QString name)
{
    name.removeIf([](QChar c) { return c.unicode() < 0x20 || c == u';'; });
    return name.trimmed();
}

CharStyle styleOf(const DefaultFormat& def)
{
    return {def.family, def.pointSize, def.color, def.bold, def.italic, def.underline, def.strike};
}

}  // namespace richedit::detail
