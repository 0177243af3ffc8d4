#pragma once
// The memo's and the rich-text area's editors, which hold a long paragraph as pieces joined by a
// separator that the text does not have (richedit/Pieces.h). A key beside a join acts as if the
// join were not there, what is copied or dragged has no line end there, and an edit that leaves
// a piece too long or empty mends the pieces before the editor lays them out.
#include "richedit/Pieces.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <type_traits>

namespace pieces {

// Moves the caret across a join where the key would otherwise act on the join alone.
bool StepOverJoin(QTextCursor& caret, const QKeyEvent* key);
// The selection's text and, for a rich editor, its formatted copy, without the joins.
QMimeData* MimeWithoutJoins(const QTextCursor& selection, bool rich);
// Keeps the pieces around the changed range short and non-empty.
void Mend(QTextDocument& doc, int position, int added);

}  // namespace pieces

template <class Base>
class PieceEditor : public Base {
public:
    using Base::Base;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        QTextCursor caret = this->textCursor();
        if (pieces::StepOverJoin(caret, e))
            this->setTextCursor(caret);
        Base::keyPressEvent(e);
    }
    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor selection = this->textCursor();
        if (richedit::Joins(*this->document(), selection.selectionStart(), selection.selectionEnd()).empty())
            return Base::createMimeDataFromSelection();
        return pieces::MimeWithoutJoins(selection, std::is_base_of_v<QTextEdit, Base>);
    }
};
