#include "vcl/RichEdit.h"

#include "richedit/Pieces.h"
#include "richedit/Rtf.h"
#include "system/SysUtils.h"
#include "text/TextFile.h"
#include "vcl/PieceEditor.h"
#include "vcl/RichTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {
// The area's text limit after a successful load.
constexpr int LoadedTextLimit = 0x7FFFFFF0;
}  // namespace

class TRichEdit::RichEditLines : public TDisplayedLines {
public:
    explicit RichEditLines(TRichEdit* edit) : edit_(edit) { }

    void Add(const QString& line) override
    {
        QTextCursor c(edit_->edit_->document());
        c.movePosition(QTextCursor::End);
        if (!edit_->edit_->document()->isEmpty())
            c.insertBlock();
        c.insertText(line);
    }
    void Clear() override { edit_->SetText(QString()); }
    QString Text() const override { return edit_->Text(); }
    void SetText(const QString& text) override { edit_->SetText(text); }

    void LoadFromFile(const QString& fileName) override
    {
        const QByteArray bytes = text::LoadFileBytes(fileName, LoadedTextLimit, SysText::LoadStreamFailed);
        QTextDocument* doc = edit_->edit_->document();
        const richedit::DefaultFormat def = DefaultFormat();
        if (!richedit::ReadRtf(bytes, *doc, def))
            richedit::ReadPlainText(bytes, *doc, def);
        edit_->edit_->moveCursor(QTextCursor::Start);
        edit_->SetMaxLength(LoadedTextLimit);
    }
    void SaveToFile(const QString& fileName) override
    {
        const QByteArray rtf = richedit::WriteRtf(*edit_->edit_->document(), DefaultFormat());
        text::SaveFileBytes(fileName, rtf, SysText::SaveStreamFailed);
    }

protected:
    QStringList LayOut() const override { return edit_->DisplayLines(); }

private:
    // The area's font; no colour of its own, so that text in the default colour follows the area's.
    richedit::DefaultFormat DefaultFormat() const
    {
        const TFont* f = edit_->Font();
        richedit::DefaultFormat def;
        def.family = f->Name();
        def.pointSize = f->Size();
        def.bold = f->Style() & fsBold;
        def.italic = f->Style() & fsItalic;
        def.underline = f->Style() & fsUnderline;
        def.strike = f->Style() & fsStrikeOut;
        return def;
    }
    TRichEdit* edit_;
};

TRichEdit::TRichEdit(TComponent* owner)
    : TCustomMemo(owner, std::make_unique<RichEditLines>(this)), edit_(new PieceEditor<QTextEdit>)
{
    edit_->setFocusPolicy(Qt::StrongFocus);
    edit_->setTabChangesFocus(true);
    edit_->setAcceptRichText(true);
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    edit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit_->setLineWrapMode(QTextEdit::WidgetWidth);
    edit_->document()->setDocumentMargin(1);
    edit_->document()->setDocumentLayout(new RichTextLayout(edit_->document()));
    SetWidget(edit_);
    QObject::connect(edit_->document(), &QTextDocument::contentsChanged, [this] { LinesChanged(); });
    QObject::connect(edit_->document(), &QTextDocument::contentsChange,
                     [this](int position, int, int added) { pieces::Mend(*edit_->document(), position, added); });
}

// Hidden text sits in the document as object characters that nothing shows; nor do we.
QString TRichEdit::PlainText() const
{
    const QTextDocument* doc = edit_->document();
    return richedit::WithoutJoins(*doc, doc->toPlainText()).remove(QChar::ObjectReplacementCharacter);
}

void TRichEdit::ReplaceText(const QString& text)
{
    edit_->setPlainText(text);
}

void TRichEdit::ApplyWordWrap(bool v)
{
    edit_->setLineWrapMode(v ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

QStringList TRichEdit::DisplayLines() const
{
    QStringList out;
    QTextDocument* doc = edit_->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const bool wrap = WordWrap();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        layout->blockBoundingRect(b);  // lays the block out at the area's width
        const QString text = b.text();
        const QTextLayout* lines = b.layout();
        // without wrapping, a paragraph held in pieces is one line
        bool runsOn = !wrap && richedit::IsJoined(b) && !out.isEmpty();
        auto add = [&](QString shown) {
            if (runsOn)
                out.back() += shown;
            else
                out << shown;
            runsOn = false;
        };
        if (!lines || lines->lineCount() == 0) {
            add(QString(text).remove(QChar::ObjectReplacementCharacter));
            continue;
        }
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            QString shown = text.mid(line.textStart(), line.textLength()).remove(QChar::ObjectReplacementCharacter);
            if (shown.endsWith(QChar::LineSeparator))
                shown.chop(1);
            add(shown);
        }
    }
    return out;
}
