#pragma once
// The rich-text area: a QTextEdit holding formatted text, read from and written to files as Rich
// Text Format. Its lines are the lines as the area shows them, like a memo's.
#include "vcl/StdCtrls.h"

#include <QTextEdit>

class TRichEdit : public TCustomMemo {
public:
    explicit TRichEdit(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TRichEdit"); }

    // Lines: LoadFromFile tries Rich Text Format, then plain text; SaveToFile writes Rich Text
    // Format whatever the name. Text has CR LF between paragraphs.
    QString PlainText() const override;
    // The text limit; 0 is the control's default.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v) { maxLength_ = v; }
    QTextEdit* Editor() const { return edit_; }

    QStringList DisplayLines() const override;

protected:
    void ReplaceText(const QString& text) override;
    void ApplyWordWrap(bool v) override;

private:
    class RichEditLines;
    QTextEdit* edit_;
    int maxLength_ = 0;
};
