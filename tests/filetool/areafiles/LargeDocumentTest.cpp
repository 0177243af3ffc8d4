// Long and tall documents in the rich-text area: they load, show, scroll and take typing. Each
// load runs under an alarm, so that a load that never returns ends the run instead of holding it.
#include "../CorvelloFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <unistd.h>

namespace {

// `count` paragraphs of `text`, each numbered when `numbered`.
QByteArray Paragraphs(int count, const char* prefix, const char* text, bool numbered = true)
{
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}";
    out += prefix;
    out.reserve(out.size() + count * 16);
    for (int i = 0; i < count; ++i) {
        out += text;
        if (numbered)
            out += QByteArray::number(i);
        out += "\\par\r\n";
    }
    out += '}';
    return out;
}

QByteArray Lines(int count)
{
    QByteArray out;
    out.reserve(count * 8);
    for (int i = 0; i < count; ++i)
        out += "l" + QByteArray::number(i) + "\r\n";
    return out;
}

// Pixels of the viewport that are not its background.
int InkedPixels(QWidget* viewport)
{
    const QImage image = viewport->grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != background;
    return inked;
}

class LargeDocuments : public CorvelloTest {
protected:
    QTextEdit* Editor() const { return Form7->RichEdit1->Editor(); }

    void Load(const QString& name, const QByteArray& bytes)
    {
        Write(QStringLiteral("c/start/") + name, bytes);
        dialogs.Accept(Path(QStringLiteral("c/start/") + name));
        ::alarm(300);  // a load that does not finish ends the run here
        Form7->N3->Action()->trigger();
        QCoreApplication::processEvents();
        Editor()->viewport()->repaint();
        ::alarm(0);
        ASSERT_TRUE(errors.shown.empty()) << errors.Texts().join(u'\n').toStdString();
    }

    // Each block starts where the one before it ends, as the layout reports them.
    void ExpectStacked() const
    {
        QAbstractTextDocumentLayout* layout = Editor()->document()->documentLayout();
        QTextBlock b = Editor()->document()->begin();
        qreal bottom = layout->blockBoundingRect(b).bottom();
        for (b = b.next(); b.isValid(); b = b.next()) {
            const QRectF r = layout->blockBoundingRect(b);
            EXPECT_DOUBLE_EQ(r.top(), bottom) << "block " << b.blockNumber();
            bottom = r.bottom();
        }
    }
};

}  // namespace

// Taller than 2^23 pixels: Qt's own layout of the whole document never ends on such a document.
TEST_F(LargeDocuments, TallDocumentsLoadAndTakeTypingAtTheirEnd)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int paragraphs;
        bool inkAtEnds;  // a line at 1,500 pt is taller than the area: its ends are blank
    };
    const Case cases[] = {
        {"huge-font.rtf", Paragraphs(4000, "\\fs3000 ", "x", false), 4000, false},
        {"many-paragraphs.rtf", Paragraphs(600000, "\\fs20 ", "p"), 600000, true},
        {"many-lines.txt", Lines(600000), 600001, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(Form7->RichEdit1->PlainText().count(u'\n') + 1, c.paragraphs);
        if (c.inkAtEnds) {
            EXPECT_GT(InkedPixels(Editor()->viewport()), 0) << "the first lines are shown";
        }

        Form7->RichEdit1->SetFocus();
        ::alarm(300);
        QTest::keyClick(Editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(Editor(), QStringLiteral("Zq"));
        QCoreApplication::processEvents();
        Editor()->viewport()->repaint();
        ::alarm(0);
        EXPECT_TRUE(Editor()->document()->lastBlock().text().endsWith(QStringLiteral("Zq")));
        QScrollBar* bar = Editor()->verticalScrollBar();
        EXPECT_GT(bar->maximum(), 0);
        EXPECT_GE(bar->value(), bar->maximum() - 1) << "the caret's line is scrolled into view";
        if (c.inkAtEnds) {
            EXPECT_GT(InkedPixels(Editor()->viewport()), 0) << "the last lines are shown";
        }
    }
}

// A long plain text is held several lines to a paragraph of the editor; its lines, its text and
// what is saved stay those of one paragraph per line.
TEST_F(LargeDocuments, LongPlainTextKeepsItsLinesAndSavesThemAsParagraphs)
{
    const int count = 70000;
    Load(QStringLiteral("long.txt"), Lines(count));
    EXPECT_LT(Editor()->document()->blockCount(), count / 8);
    TStrings* lines = Form7->RichEdit1->Lines();
    ASSERT_EQ(lines->Count(), count);
    for (int i : {0, 1, 31, 32, 33, count / 2, count - 1})
        EXPECT_EQ(lines->Strings(i), QStringLiteral("l%1").arg(i));
    const QString text = Form7->RichEdit1->Text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("l0\r\nl1\r\nl2\r\n")));
    EXPECT_FALSE(text.contains(QChar::LineSeparator));

    dialogs.Accept(Path("c/start/long.rtf"));
    Form7->SaveAs1->Action()->trigger();
    QFile saved(Path("c/start/long.rtf"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray rtf = saved.readAll();
    EXPECT_FALSE(rtf.contains("\\line"));
    EXPECT_FALSE(rtf.contains("\\ul")) << "the grouping is no format of the text";
    EXPECT_EQ(QString::fromLatin1(rtf).count(QRegularExpression(QStringLiteral("\\\\par(?![a-z])"))), count + 1);
    Form7->New1->Action()->trigger();
    Load(QStringLiteral("long.rtf"), rtf);
    EXPECT_EQ(Form7->RichEdit1->Text(), text);
}

TEST_F(LargeDocuments, HugeFontLinesAreCountedAsShown)
{
    Load(QStringLiteral("huge-font.rtf"), Paragraphs(4000, "\\fs3000 ", "x", false));
    ::alarm(300);
    EXPECT_EQ(Form7->RichEdit1->Lines()->Count(), 4000);
    ::alarm(0);
    ExpectStacked();
}

// Blocks laid out, added, joined and split keep their places one below the other, and a click
// lands on the character under the mouse.
TEST_F(LargeDocuments, EditsKeepParagraphsStackedAndClicksHitThem)
{
    Load(QStringLiteral("short.rtf"),
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 one\\par {\\fs60 two}\\par three\\par\\qc four}");
    ExpectStacked();
    QTextCursor c(Editor()->document());
    c.movePosition(QTextCursor::NextBlock);
    c.movePosition(QTextCursor::NextCharacter);
    Editor()->setTextCursor(c);
    Form7->RichEdit1->SetFocus();
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Form7->RichEdit1->PlainText().split(u'\n'), (QStringList{"one", "t", "wo", "three", "four"}));
    ExpectStacked();
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    EXPECT_EQ(Form7->RichEdit1->PlainText().split(u'\n'), (QStringList{"one", "two", "three", "four"}));
    ExpectStacked();
    EXPECT_EQ(Form7->RichEdit1->Lines()->Count(), 4);

    // the first three paragraphs joined into one by typing over a selection across them
    c.setPosition(2);
    c.setPosition(Editor()->document()->findBlockByNumber(2).position() + 2, QTextCursor::KeepAnchor);
    Editor()->setTextCursor(c);
    QTest::keyClicks(Editor(), QStringLiteral("X"));
    EXPECT_EQ(Form7->RichEdit1->PlainText().split(u'\n'), (QStringList{"onXree", "four"}));
    ExpectStacked();
    EXPECT_EQ(Form7->RichEdit1->Lines()->Count(), 2);
    QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
    ExpectStacked();

    QAbstractTextDocumentLayout* layout = Editor()->document()->documentLayout();
    Form7->RichEdit1->SetText(QStringLiteral("one\r\ntwo\r\nthree"));
    const QTextBlock three = Editor()->document()->findBlockByNumber(2);
    const QRectF rect = layout->blockBoundingRect(three);
    const QTextLine line = three.layout()->lineAt(0);
    const QPoint inside = QPointF(line.cursorToX(2) + 1, rect.top() + line.y() + line.height() / 2).toPoint();
    QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(Editor()->textCursor().block().blockNumber(), 2);
    EXPECT_EQ(Editor()->textCursor().positionInBlock(), 2);
}

TEST_F(LargeDocuments, ParagraphFormatsPlaceTheLines)
{
    Load(QStringLiteral("formats.rtf"),
         "{\\rtf1\\ansi left\\par\\qc centred\\par\\pard\\qr right\\par\\pard\\li1440 indented}");
    QAbstractTextDocumentLayout* layout = Editor()->document()->documentLayout();
    const qreal width = layout->documentSize().width();
    std::vector<qreal> starts;
    for (QTextBlock b = Editor()->document()->begin(); b.isValid(); b = b.next()) {
        layout->blockBoundingRect(b);
        starts.push_back(b.layout()->lineAt(0).cursorToX(0));
    }
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_LT(starts[0], 4);
    EXPECT_GT(starts[1], width / 4);
    EXPECT_LT(starts[1], width / 2);
    EXPECT_GT(starts[2], width / 2);
    EXPECT_NEAR(starts[3], 1 + 96, 2) << "an inch of indent";
}

TEST_F(LargeDocuments, SelectionIsDrawn)
{
    Load(QStringLiteral("short.rtf"), "{\\rtf1\\ansi one two three\\par four}");
    Form7->RichEdit1->SetFocus();
    const QImage before = Editor()->viewport()->grab().toImage();
    QTest::keyClick(Editor(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Editor()->textCursor().selectedText(),
              QStringLiteral("one two three") + QChar::ParagraphSeparator + "four");
    const QImage after = Editor()->viewport()->grab().toImage();
    const QColor highlight = Editor()->palette().color(QPalette::Highlight);
    int marked = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            marked += after.pixelColor(x, y) == highlight && before.pixelColor(x, y) != highlight;
    EXPECT_GT(marked, 100);
}
