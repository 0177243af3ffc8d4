#include "richedit/Pieces.h"

#include "richedit/Formats.h"
#include "text/TextLines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace richedit {
namespace {

// Cuts `block` into pieces through `cursor`; returns how many blocks were added.
int cut(QTextCursor& cursor, const QTextBlock& block)
{
    const QString text = block.text();
    std::vector<qsizetype> cuts;
    for (qsizetype at = text::PieceEnd(text, 0); at < text.size(); at = text::PieceEnd(text, at))
        cuts.push_back(at);
    const int position = block.position();
    const QTextBlockFormat format = block.blockFormat();
    // from the end, so that the positions before stay where they were
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
        cursor.setPosition(position + int(*it));
        QTextCharFormat join = cursor.charFormat();
        join.setProperty(detail::kJoinProperty, true);
        cursor.insertBlock(format, join);
    }
    return int(cuts.size());
}

}  // namespace

bool IsJoined(const QTextBlock& block)
{
    return block.isValid() && block.position() > 0 && block.charFormat().boolProperty(detail::kJoinProperty);
}

void KeepPiecesShort(QTextDocument& doc, int first, int last)
{
    QTextCursor cursor(&doc);
    bool changed = false;
    auto edit = [&] {
        if (!changed)
            cursor.joinPreviousEditBlock();
        changed = true;
    };
    QTextBlock block = doc.findBlockByNumber(std::max(0, first));
    for (int n = std::max(0, first); block.isValid() && n <= last;) {
        if (block.length() == 1 && (IsJoined(block) || IsJoined(block.next()))) {
            // an empty piece: the paragraph runs on without it
            edit();
            const int separator = IsJoined(block) ? block.position() - 1 : block.position();
            cursor.setPosition(separator);
            cursor.deleteChar();
            --last;
            n = std::max(0, n - 1);
            block = doc.findBlockByNumber(n);
            continue;
        }
        if (block.length() - 1 > text::LongBlockAbove) {
            edit();
            const int added = cut(cursor, block);
            last += added;
            n += added;
            block = doc.findBlockByNumber(n);
        }
        block = block.next();
        ++n;
    }
    if (changed)
        cursor.endEditBlock();
}

QString WithoutJoins(const QTextDocument& doc, QString text, int from)
{
    const std::vector<int> joins = Joins(doc, from, from + int(text.size()));
    if (joins.empty())
        return text;
    QString out;
    out.reserve(text.size());
    int copied = from;
    for (const int separator : joins) {
        out += QStringView(text).mid(copied - from, separator - copied);
        copied = separator + 1;
    }
    out += QStringView(text).mid(copied - from);
    return out;
}

std::vector<int> Joins(const QTextDocument& doc, int from, int to)
{
    std::vector<int> joins;
    for (QTextBlock block = doc.findBlock(from).next(); block.isValid() && block.position() <= to; block = block.next())
        if (IsJoined(block))
            joins.push_back(block.position() - 1);
    return joins;
}

}  // namespace richedit
