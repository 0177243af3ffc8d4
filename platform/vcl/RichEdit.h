#pragma once
// The rich-text area: a QTextEdit holding formatted text, read from and written to files as Rich
// Text Format. Its lines are the lines as the area shows them, like a memo's.
#include "vcl/StdCtrls.h"

#include <QTextEdit>
#include <memory>

class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TComponent* owner);
    ~TRichEdit() override;
    QString ClassName() const override { return QStringLiteral("TRichEdit"); }

    // Count and Strings: the lines as shown (a wrapped paragraph gives several, an empty last line
    // does not count). LoadFromFile tries Rich Text Format, then plain text; SaveToFile writes
    // Rich Text Format whatever the name.
    TStrings* Lines() const;
    // The text with CR LF between paragraphs.
    QString Text() const;
    void SetText(const QString& text);
    QString PlainText() const;
    void SetScrollBars(TScrollStyle style);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    // The text limit; 0 is the control's default.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v) { maxLength_ = v; }
    QTextEdit* Editor() const { return edit_; }

    QStringList DisplayLines() const;

protected:
    TColor DefaultColor() const override { return clWindow; }
    QList<QPalette::ColorRole> BackgroundRoles() const override { return {QPalette::Base}; }
    bool FillsBackground() const override { return false; }
    void FontChanged() override;

private:
    class RichEditLines;
    QTextEdit* edit_;
    std::unique_ptr<RichEditLines> lines_;
    bool wordWrap_ = true;
    int maxLength_ = 0;
};
