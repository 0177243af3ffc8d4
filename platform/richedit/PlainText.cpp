#include "richedit/Formats.h"
#include "richedit/Rtf.h"
#include "text/Cp1252.h"
#include "text/TextLines.h"

#include <QTextCursor>
#include <QTextDocument>

namespace richedit {

void ReadPlainText(const QByteArray& data, QTextDocument& doc, const DefaultFormat& def)
{
    qsizetype n = data.indexOf('\0');
    if (n < 0)
        n = data.size();
    QString text = text::DecodeCp1252(data.constData(), n);

    // CR LF and a lone CR become LF, which insertText turns into a block break.
    auto* chars = reinterpret_cast<char16_t*>(text.data());
    qsizetype j = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (chars[i] == u'\r') {
            chars[j++] = u'\n';
            if (i + 1 < text.size() && chars[i + 1] == u'\n')
                ++i;
        } else {
            chars[j++] = chars[i];
        }
    }
    text.resize(j);

    QTextCharFormat format = detail::toCharFormat(detail::styleOf(def));
    if (const qsizetype ends = text.count(u'\n'); ends > text::GroupLinesAbove) {
        format.setProperty(detail::kParagraphEndsProperty, true);
        qsizetype seen = 0;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (chars[i] == u'\n' && ++seen % text::GroupedLines != 0)
                chars[i] = QChar::LineSeparator;
    }
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    cursor.setBlockCharFormat(format);
    cursor.insertText(text, format);
    cursor.endEditBlock();
    doc.setUndoRedoEnabled(undo);
}

}  // namespace richedit
