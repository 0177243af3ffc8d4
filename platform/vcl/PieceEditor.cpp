#include "vcl/PieceEditor.h"

#include <QTextBlock>
#include <QTextDocumentFragment>

#include <algorithm>
#include <vector>

namespace pieces {
namespace {

bool any(const QKeyEvent* key, std::initializer_list<QKeySequence::StandardKey> keys)
{
    return std::any_of(keys.begin(), keys.end(), [key](QKeySequence::StandardKey k) { return key->matches(k); });
}

QString plain(QString text)
{
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    return text;
}

}  // namespace

bool StepOverJoin(QTextCursor& caret, const QKeyEvent* key)
{
    const bool selects = any(key,
                             {QKeySequence::SelectPreviousChar, QKeySequence::SelectPreviousWord,
                              QKeySequence::SelectNextChar, QKeySequence::SelectNextWord});
    const bool back = key->key() == Qt::Key_Backspace ||
        any(key,
            {QKeySequence::DeleteStartOfWord, QKeySequence::MoveToPreviousChar, QKeySequence::MoveToPreviousWord,
             QKeySequence::SelectPreviousChar, QKeySequence::SelectPreviousWord});
    const bool forward =
        any(key,
            {QKeySequence::Delete, QKeySequence::DeleteEndOfWord, QKeySequence::MoveToNextChar,
             QKeySequence::MoveToNextWord, QKeySequence::SelectNextChar, QKeySequence::SelectNextWord});
    if ((!back && !forward) || (caret.hasSelection() && !selects))
        return false;
    const auto mode = selects ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    bool moved = false;
    if (back) {
        while (caret.positionInBlock() == 0 && richedit::IsJoined(caret.block())) {
            caret.setPosition(caret.position() - 1, mode);
            moved = true;
        }
    } else {
        while (caret.atBlockEnd() && richedit::IsJoined(caret.block().next())) {
            caret.setPosition(caret.position() + 1, mode);
            moved = true;
        }
    }
    return moved;
}

QMimeData* MimeWithoutJoins(const QTextCursor& selection, bool rich)
{
    const QTextDocument& doc = *selection.document();
    const int from = selection.selectionStart();
    const int to = selection.selectionEnd();
    auto* mime = new QMimeData;
    mime->setText(plain(richedit::WithoutJoins(doc, selection.selectedText(), from)));
    if (!rich)
        return mime;
    QTextDocument copy;
    QTextCursor into(&copy);
    into.insertFragment(selection.selection());
    if (copy.characterCount() - 1 != to - from)
        return mime;
    const std::vector<int> joins = richedit::Joins(doc, from, to);
    for (auto it = joins.rbegin(); it != joins.rend(); ++it) {
        into.setPosition(*it - from);
        into.deleteChar();
    }
    mime->setHtml(copy.toHtml());
    return mime;
}

void Mend(QTextDocument& doc, int position, int added)
{
    const int end = std::clamp(position + added, 0, doc.characterCount() - 1);
    const int first = doc.findBlock(std::max(0, position)).blockNumber() - 1;
    const int last = doc.findBlock(end).blockNumber() + 1;
    richedit::KeepPiecesShort(doc, first, last);
}

}  // namespace pieces
