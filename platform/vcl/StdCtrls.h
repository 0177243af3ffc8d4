#pragma once
// Labels, static text, buttons, edit boxes, memos and group boxes, and what the fields, areas and
// lists of the layer share.
#include "vcl/Controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

class TMemo;

// A control on the window colour of its own, whatever its parent's: edit fields, text areas, lists
// and drop-down lists.
class TFieldControl : public TWinControl {
protected:
    using TWinControl::TWinControl;
    // Hides TControl's: the widget starts on the window colour, not following its parent.
    void SetWidget(QWidget* widget);
    TColor DefaultColor() const override { return clWindow; }
    QList<QPalette::ColorRole> BackgroundRoles() const override { return {QPalette::Base}; }
    bool FillsBackground() const override { return false; }
};

// The look of a drop-down list: its button takes the colour too, and it fills its own background.
class TCustomComboBox : public TFieldControl {
protected:
    using TFieldControl::TFieldControl;
    QList<QPalette::ColorRole> BackgroundRoles() const override { return {QPalette::Base, QPalette::Button}; }
    bool FillsBackground() const override { return true; }
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TLabel"); }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    void SetWordWrap(bool v);
    QLabel* Label() const { return label_; }

protected:
    void ApplyCaption() override;
    void AdjustSize() override;

private:
    QLabel* label_;
    bool autoSize_ = true;
    bool wordWrap_ = false;
};

enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

class TStaticText : public TWinControl {
public:
    explicit TStaticText(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TStaticText"); }
    void SetBorderStyle(TStaticBorderStyle style);
    void SetAutoSize(bool v)
    {
        autoSize_ = v;
        AdjustSize();
    }

protected:
    bool Opaque() const override { return false; }
    void ApplyCaption() override;
    void AdjustSize() override;

private:
    QLabel* label_;
    bool autoSize_ = true;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TButton"); }
    QPushButton* Button() const { return button_; }

protected:
    void ApplyCaption() override;

private:
    QPushButton* button_;
};

class TEdit : public TFieldControl {
public:
    explicit TEdit(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TEdit"); }
    QString Text() const { return edit_->text(); }
    void SetText(const QString& text);
    void SelectAll() { edit_->selectAll(); }
    QString SelText() const { return edit_->selectedText(); }
    QLineEdit* LineEdit() const { return edit_; }

private:
    QLineEdit* edit_;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// The lines of a memo. Count and Strings are the lines as the memo shows them, so a paragraph
// that the memo wraps counts as several; Text is the memo's text, lines joined with CR LF.
class TStrings {
public:
    virtual ~TStrings() = default;
    virtual int Count() const = 0;
    virtual QString Strings(int index) const = 0;
    virtual void Add(const QString& line) = 0;
    virtual void Clear() = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual void LoadFromFile(const QString& fileName) = 0;
    virtual void SaveToFile(const QString& fileName) = 0;
};

// The lines of an edit area as it shows them, laid out once per change of the text (printing reads
// every line in turn); a last line that is empty is not counted.
class TDisplayedLines : public TStrings {
public:
    int Count() const override;
    QString Strings(int index) const override;
    void Invalidate() { valid_ = false; }

protected:
    virtual QStringList LayOut() const = 0;

private:
    const QStringList& Display() const;
    mutable QStringList cache_;
    mutable bool valid_ = false;
};

// What the memo and the rich-text area share: lines as shown, kept until the text, the font or the
// wrapping changes; the text with CR LF between lines; scroll bars; word wrap.
class TCustomMemo : public TFieldControl {
public:
    ~TCustomMemo() override;

    TStrings* Lines() const { return lines_.get(); }
    // Text with CR LF between lines, as the platform reads it.
    QString Text() const;
    void SetText(const QString& text);
    // The text with '\n' between lines.
    virtual QString PlainText() const = 0;
    void SetScrollBars(TScrollStyle style);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    // The lines as the area shows them at its current width.
    virtual QStringList DisplayLines() const = 0;

protected:
    TCustomMemo(TComponent* owner, std::unique_ptr<TDisplayedLines> lines);
    // Takes the text that SetText was given, line ends made '\n'.
    virtual void ReplaceText(const QString& text) = 0;
    virtual void ApplyWordWrap(bool v) = 0;
    void FontChanged() override;
    void LinesChanged() { lines_->Invalidate(); }

private:
    QAbstractScrollArea* ScrollArea() const;
    std::unique_ptr<TDisplayedLines> lines_;
    bool wordWrap_ = true;
};

class TMemo : public TCustomMemo {
public:
    explicit TMemo(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TMemo"); }

    void SetWantTabs(bool v);
    QPlainTextEdit* Editor() const { return edit_; }

    QString PlainText() const override;
    // Replaces the text as given, without conversion.
    void SetPlainText(const QString& text);
    QStringList DisplayLines() const override;
    // The line of the text (not of the display) the caret is on, from 0.
    int CaretLine() const;

protected:
    void ReplaceText(const QString& text) override;
    void ApplyWordWrap(bool v) override;

private:
    class MemoLines;
    void LoadBytes(const QByteArray& bytes);
    void FilterToCodePage(int position, int added);
    QPlainTextEdit* edit_;
    bool loading_ = false;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TGroupBox"); }

protected:
    bool Opaque() const override { return false; }
    void ApplyCaption() override;

private:
    QGroupBox* box_;
};
