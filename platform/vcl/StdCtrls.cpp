#include "vcl/StdCtrls.h"

#include "system/SysUtils.h"
#include "text/Cp1252.h"
#include "text/TextFile.h"
#include "text/TextLines.h"
#include "vcl/PieceEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstring>

namespace {
// A caption drawn as plain text from the top-left corner, never focused.
QLabel* NewCaptionLabel()
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}
}  // namespace

TLabel::TLabel(TComponent* owner) : TControl(owner), label_(NewCaptionLabel())
{
    SetWidget(label_);
}

void TLabel::ApplyCaption()
{
    label_->setText(Caption());
}

void TLabel::SetAutoSize(bool v)
{
    autoSize_ = v;
    AdjustSize();
}

void TLabel::SetWordWrap(bool v)
{
    wordWrap_ = v;
    label_->setWordWrap(v);
    AdjustSize();
}

void TLabel::AdjustSize()
{
    if (!autoSize_)
        return;
    const QFontMetrics fm(Font()->ToQFont());
    if (wordWrap_) {
        const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, width_), 100000), Qt::TextWordWrap, Caption());
        SetBounds(left_, top_, width_, r.height());
    } else {
        SetBounds(left_, top_, fm.horizontalAdvance(Caption()), fm.height());
    }
}

TStaticText::TStaticText(TComponent* owner) : TWinControl(owner), label_(NewCaptionLabel())
{
    SetWidget(label_);
}

void TStaticText::ApplyCaption()
{
    label_->setText(Caption());
}

void TStaticText::SetBorderStyle(TStaticBorderStyle style)
{
    switch (style) {
    case sbsNone:
        label_->setFrameStyle(QFrame::NoFrame);
        break;
    case sbsSingle:
        label_->setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
    case sbsSunken:
        label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
    AdjustSize();
}

void TStaticText::AdjustSize()
{
    if (!autoSize_)
        return;
    const QFontMetrics fm(Font()->ToQFont());
    const int frame = 2 * label_->frameWidth();
    SetBounds(left_, top_, fm.horizontalAdvance(Caption()) + frame, fm.height() + frame);
}

TButton::TButton(TComponent* owner) : TWinControl(owner), button_(new QPushButton)
{
    button_->setAutoDefault(false);
    button_->setFocusPolicy(Qt::StrongFocus);
    SetWidget(button_);
    QObject::connect(button_, &QPushButton::clicked, [this] { Click(); });
}

void TButton::ApplyCaption()
{
    button_->setText(Caption());
}

void TFieldControl::SetWidget(QWidget* widget)
{
    TWinControl::SetWidget(widget);
    SetColor(clWindow);
    SetParentColor(false);
}

TEdit::TEdit(TComponent* owner) : TFieldControl(owner), edit_(new QLineEdit)
{
    edit_->setFocusPolicy(Qt::StrongFocus);
    SetWidget(edit_);
}

void TEdit::SetText(const QString& text)
{
    if (edit_->text() != text)
        edit_->setText(text);
}

// ---------------------------------------------------------------------------------------------

namespace {

// A text of many lines is held several lines to one of the editor's paragraphs (see
// text::GroupedLines): some of the editor's passes (finding the widest line after an edit, a new
// width) visit every paragraph. What is shown, typed, copied and saved stays the same.
// Files are decoded a slice at a time into the editor, so that their text is held only once.
constexpr qsizetype kSliceBytes = qsizetype(1) << 20;

bool IsLineBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
};

}  // namespace

int TDisplayedLines::Count() const
{
    const QStringList& lines = Display();
    int n = int(lines.size());
    if (n > 0 && lines.back().isEmpty())
        --n;
    return n;
}

QString TDisplayedLines::Strings(int index) const
{
    const QStringList& lines = Display();
    return index >= 0 && index < lines.size() ? lines.at(index) : QString();
}

const QStringList& TDisplayedLines::Display() const
{
    if (!valid_) {
        cache_ = LayOut();
        valid_ = true;
    }
    return cache_;
}

class TMemo::MemoLines : public TDisplayedLines {
public:
    explicit MemoLines(TMemo* memo) : memo_(memo) { }

    void Add(const QString& line) override
    {
        QTextDocument* doc = memo_->edit_->document();
        QTextCursor c(doc);
        c.movePosition(QTextCursor::End);
        QString insert;
        if (!doc->isEmpty() && !IsLineBreak(doc->characterAt(doc->characterCount() - 2)))
            insert += QLatin1Char('\n');
        insert += line + QLatin1Char('\n');
        c.insertText(insert);
        memo_->edit_->moveCursor(QTextCursor::End);
    }
    void Clear() override { memo_->SetPlainText(QString()); }
    QString Text() const override { return memo_->Text(); }
    void SetText(const QString& text) override { memo_->SetText(text); }
    // Each byte of a file is at least one character of the area's text.
    void LoadFromFile(const QString& fileName) override
    {
        memo_->LoadBytes(text::LoadFileBytes(fileName, text::MemoCapacity, SysText::MemoTooLarge));
    }
    void SaveToFile(const QString& fileName) override
    {
        text::SaveFileBytes(fileName, text::JoinLinesCrLf(memo_->PlainText()));
    }

protected:
    QStringList LayOut() const override { return memo_->DisplayLines(); }

private:
    TMemo* memo_;
};

TCustomMemo::TCustomMemo(TComponent* owner, std::unique_ptr<TDisplayedLines> lines)
    : TFieldControl(owner), lines_(std::move(lines))
{ }

TCustomMemo::~TCustomMemo() = default;

QAbstractScrollArea* TCustomMemo::ScrollArea() const
{
    return static_cast<QAbstractScrollArea*>(Widget());
}

void TCustomMemo::FontChanged()
{
    TFieldControl::FontChanged();
    LinesChanged();
}

QString TCustomMemo::Text() const
{
    QString t = PlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void TCustomMemo::SetText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    ReplaceText(t);
}

void TCustomMemo::SetScrollBars(TScrollStyle style)
{
    QAbstractScrollArea* area = ScrollArea();
    area->setVerticalScrollBarPolicy(style == ssVertical || style == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                            : Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(style == ssHorizontal || style == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                : Qt::ScrollBarAlwaysOff);
}

void TCustomMemo::SetWordWrap(bool v)
{
    wordWrap_ = v;
    ApplyWordWrap(v);
    LinesChanged();
}

TMemo::TMemo(TComponent* owner)
    : TCustomMemo(owner, std::make_unique<MemoLines>(this)), edit_(new PieceEditor<QPlainTextEdit>)
{
    edit_->setFocusPolicy(Qt::StrongFocus);
    edit_->setTabChangesFocus(true);
    edit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit_->document()->setDocumentMargin(1);
    SetWidget(edit_);
    QObject::connect(edit_->document(), &QTextDocument::contentsChange, [this](int position, int, int added) {
        LinesChanged();
        if (!loading_ && added > 0)
            FilterToCodePage(position, added);
        pieces::Mend(*edit_->document(), position, added);
    });
}

void TMemo::LoadBytes(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype n = bytes.size();
    if (const void* zero = std::memchr(data, 0, size_t(n)))
        n = static_cast<const char*>(zero) - data;
    const text::LineEnds ends = text::CountLineEnds(data, n);
    // counted as the area's text, each line end a CR LF
    if (n + ends.cr + ends.lf - 2 * ends.crlf > text::MemoCapacity)
        throw Exception(QString::fromLatin1(SysText::MemoTooLarge));
    QTextDocument* doc = edit_->document();
    if (doc->characterCount() - 1 == n - ends.crlf &&
        text::AdjustLineBreaksToParagraphs(QByteArray::fromRawData(data, n)) == PlainText())
        return;

    const qsizetype lineEnds = ends.cr + ends.lf - ends.crlf;
    const bool grouped = lineEnds > text::GroupLinesAbove;
    const bool undo = doc->isUndoRedoEnabled();
    const Raised loading(loading_);
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    doc->clear();
    qsizetype seen = 0;
    for (qsizetype start = 0; start < n;) {
        qsizetype end = std::min(n, start + kSliceBytes);
        if (end < n && data[end - 1] == '\r' && data[end] == '\n')
            ++end;
        QString part = text::AdjustLineBreaksToParagraphs(QByteArray::fromRawData(data + start, end - start));
        if (grouped) {
            // the last line end always parts paragraphs, so that no paragraph ends in U+2028
            for (qsizetype i = part.indexOf(u'\n'); i >= 0; i = part.indexOf(u'\n', i + 1))
                if (++seen % text::GroupedLines != 0 && seen != lineEnds)
                    part[i] = QChar::LineSeparator;
        }
        cursor.insertText(part);
        start = end;
    }
    if (grouped) {
        // Paragraphs not laid out yet count as one line each; the scroll bar needs their lines.
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            if (const qsizetype inner = b.text().count(QChar::LineSeparator))
                b.setLineCount(int(inner) + 1);
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);
    edit_->moveCursor(QTextCursor::Start);
}

void TMemo::FilterToCodePage(int position, int added)
{
    QTextDocument* doc = edit_->document();
    QTextCursor c(doc);
    c.setPosition(position);
    c.setPosition(std::min(position + added, doc->characterCount() - 1), QTextCursor::KeepAnchor);
    const QString inserted = c.selectedText();
    bool clean = true;
    for (QChar ch : inserted)
        if (!IsLineBreak(ch) && !text::IsCp1252(ch.unicode())) {
            clean = false;
            break;
        }
    if (clean)
        return;
    QString fixed;
    for (qsizetype i = 0; i < inserted.size(); ++i) {
        const QChar ch = inserted.at(i);
        if (ch == QChar::ParagraphSeparator)
            fixed += QLatin1Char('\n');
        else if (ch == QChar::LineSeparator || text::IsCp1252(ch.unicode()))
            fixed += ch;
        else {
            fixed += QLatin1Char('?');
            if (ch.isHighSurrogate() && i + 1 < inserted.size() && inserted.at(i + 1).isLowSurrogate())
                ++i;
        }
    }
    loading_ = true;
    c.insertText(fixed);
    loading_ = false;
}

QString TMemo::PlainText() const
{
    // raw text: toPlainText() would turn a no-break space into a blank
    const QTextDocument* doc = edit_->document();
    QString text = richedit::WithoutJoins(*doc, doc->toRawText());
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void TMemo::SetPlainText(const QString& text)
{
    if (text.size() > text::MemoCapacity)
        throw Exception(QString::fromLatin1(SysText::MemoTooLarge));
    loading_ = true;
    edit_->setPlainText(text);
    loading_ = false;
}

void TMemo::ReplaceText(const QString& text)
{
    if (text == PlainText())
        return;
    SetPlainText(text);
}

void TMemo::ApplyWordWrap(bool v)
{
    edit_->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetWantTabs(bool v)
{
    edit_->setTabChangesFocus(!v);
}

QStringList TMemo::DisplayLines() const
{
    QStringList out;
    const QTextDocument* doc = edit_->document();
    const qreal margin = doc->documentMargin();
    const qreal width = edit_->viewport()->width() - 2 * margin;
    QTextOption option = doc->defaultTextOption();
    const bool wrap = WordWrap();
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        if (!wrap || text.isEmpty()) {
            QStringList lines = text.split(QChar::LineSeparator);
            if (richedit::IsJoined(b) && !out.isEmpty())
                out.back() += lines.takeFirst();
            out << lines;
            continue;
        }
        QTextLayout layout(text, edit_->font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max<qreal>(1, width));
            QString shown = text.mid(line.textStart(), line.textLength());
            if (shown.endsWith(QChar::LineSeparator))
                shown.chop(1);
            out << shown;
        }
        layout.endLayout();
    }
    return out;
}

int TMemo::CaretLine() const
{
    const QTextCursor caret = edit_->textCursor();
    int line = 0;
    for (QTextBlock b = edit_->document()->begin(); b.isValid() && b != caret.block(); b = b.next())
        line += int(b.text().count(QChar::LineSeparator)) + (richedit::IsJoined(b.next()) ? 0 : 1);
    return line + int(caret.block().text().left(caret.positionInBlock()).count(QChar::LineSeparator));
}

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner), box_(new QGroupBox)
{
    box_->setFocusPolicy(Qt::NoFocus);
    SetWidget(box_);
}

void TGroupBox::ApplyCaption()
{
    box_->setTitle(Caption());
}
