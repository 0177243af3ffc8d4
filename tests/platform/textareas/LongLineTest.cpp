// One long line or paragraph in the memo and the rich-text area: the editor holds it in pieces,
// and what the user reads, types, copies and saves is the one line it was.
#include "richedit/Pieces.h"
#include "support/AppFixture.h"
#include "text/TextLines.h"
#include "vcl/Describe.h"
#include "vcl/RichEdit.h"
#include "vcl/StdCtrls.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

template <class Area>
class LongLine : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        form = new TForm(Application);
        form->SetClientSize(400, 300);
        Describe(area, form, form, "Area1").Bounds(8, 8, 273, 273);
        form->Show();
        QApplication::processEvents();
        ASSERT_TRUE(dir.isValid());
    }

    QString write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    }
    QByteArray read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QWidget* editor() { return area->Editor(); }
    QTextDocument* doc() { return area->Editor()->document(); }
    QTextCursor caret() { return area->Editor()->textCursor(); }
    void setCaret(int position)
    {
        QTextCursor c = caret();
        c.setPosition(position);
        area->Editor()->setTextCursor(c);
    }
    // The first join's separator position; the block after it starts one further on.
    int firstJoin()
    {
        for (QTextBlock b = doc()->begin(); b.isValid(); b = b.next())
            if (richedit::IsJoined(b))
                return b.position() - 1;
        ADD_FAILURE() << "the line is not held in pieces";
        return 0;
    }
    // Every block short enough to lay out quickly; returns how many there are.
    int checkPieces()
    {
        int blocks = 0;
        for (QTextBlock b = doc()->begin(); b.isValid(); b = b.next(), ++blocks)
            EXPECT_LE(b.length() - 1, text::LongBlockAbove) << "block " << blocks;
        return blocks;
    }

    QTemporaryDir dir;
    int files = 0;
    TForm* form = nullptr;
    Area* area = nullptr;
};

using Areas = ::testing::Types<TMemo, TRichEdit>;
TYPED_TEST_SUITE(LongLine, Areas);

QByteArray words(qsizetype n)
{
    QByteArray out;
    while (out.size() < n)
        out += "word ";
    out.truncate(n);
    return out;
}

TYPED_TEST(LongLine, OpensInPiecesAndKeepsItsTextAndItsLines)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"one letter, 1 MB", QByteArray(1 << 20, 'a')},
        {"words, 1 MB", words(1 << 20)},
        {"between short lines", "first\r\n" + QByteArray(100000, 'x') + "\r\nlast"},
        {"a run just over the limit, then a line end", QByteArray(text::LongBlockAbove + 1, 'b') + "\r\n"},
        {"high letters", QByteArray(300000, '\xE9') + " " + QByteArray(300000, '\xFC')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->area->Lines()->LoadFromFile(this->write(c.bytes));
        QApplication::processEvents();
        EXPECT_GT(this->checkPieces(), 1);
        const QString text = this->area->Text();
        EXPECT_EQ(text.size(), c.bytes.size());
        EXPECT_EQ(text, QString::fromLatin1(c.bytes));
    }
}

TYPED_TEST(LongLine, TheCaretReachesTheEndAndATypedKeyLandsThere)
{
    const QByteArray line(1 << 20, 'a');
    this->area->Lines()->LoadFromFile(this->write(line));
    this->editor()->setFocus();
    QTest::keyClick(this->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(this->editor(), Qt::Key_Z);
    QApplication::processEvents();
    EXPECT_EQ(this->area->Text(), QString::fromLatin1(line + "z"));
    EXPECT_TRUE(this->caret().atEnd());
}

TYPED_TEST(LongLine, KeysBesideAJoinActOnTheTextAsIfItWereNotThere)
{
    QByteArray line(3 * text::PieceLength + 100, 'a');
    for (qsizetype i = 0; i < line.size(); ++i)
        line[i] = char('a' + i % 26);
    const QString original = QString::fromLatin1(line);
    this->area->Lines()->LoadFromFile(this->write(line));
    this->editor()->setFocus();
    const int join = this->firstJoin();  // the text's position `join` is the first one after it

    struct Case {
        const char* name;
        int at;  // the caret, as a document position
        QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys;
        QString expected;
    };
    const Case cases[] = {
        {"Backspace after the join", join + 1, {{Qt::Key_Backspace, {}}}, QString(original).remove(join - 1, 1)},
        {"Delete before the join", join, {{Qt::Key_Delete, {}}}, QString(original).remove(join, 1)},
        {"Left over the join, then a letter",
         join + 1,
         {{Qt::Key_Left, {}}, {Qt::Key_Z, {}}},
         QString(original).insert(join - 1, QLatin1Char('z'))},
        {"Right over the join, then a letter",
         join,
         {{Qt::Key_Right, {}}, {Qt::Key_Z, {}}},
         QString(original).insert(join + 1, QLatin1Char('z'))},
        {"Enter after the join", join + 1, {{Qt::Key_Return, {}}}, QString(original).insert(join, QLatin1Char('\n'))},
        {"Enter before the join", join, {{Qt::Key_Return, {}}}, QString(original).insert(join, QLatin1Char('\n'))},
        {"Shift+Left over the join, then Delete",
         join + 1,
         {{Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Delete, {}}},
         QString(original).remove(join - 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->setCaret(c.at);
        for (const auto& [key, modifiers] : c.keys)
            QTest::keyClick(this->editor(), key, modifiers);
        QApplication::processEvents();
        EXPECT_EQ(this->area->PlainText(), c.expected);
        this->doc()->undo();
        EXPECT_EQ(this->area->PlainText(), original);
        this->doc()->redo();
        EXPECT_EQ(this->area->PlainText(), c.expected);
        this->doc()->undo();
        EXPECT_EQ(this->area->PlainText(), original);
    }
}

TYPED_TEST(LongLine, TypingAndPastingKeepThePiecesShort)
{
    this->area->Lines()->LoadFromFile(this->write(QByteArray(3 * text::PieceLength, 'a')));
    this->editor()->setFocus();
    this->setCaret(text::PieceLength / 2);
    // a few keys, then the rest of a piece's growth in one edit
    QTest::keyClicks(this->editor(), QStringLiteral("tttt"));
    QTextCursor at = this->caret();
    at.insertText(QString(text::LongBlockAbove - 4, QLatin1Char('t')));
    const QString typed(text::LongBlockAbove, QLatin1Char('t'));
    this->checkPieces();
    QString expected = QString(3 * text::PieceLength, QLatin1Char('a')).insert(text::PieceLength / 2, typed);
    EXPECT_EQ(this->area->PlainText(), expected);

    const QString pasted(300000, QLatin1Char('p'));
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(this->editor(), Qt::Key_V, Qt::ControlModifier);
    this->checkPieces();
    expected.insert(text::PieceLength / 2 + typed.size(), pasted);
    EXPECT_EQ(this->area->PlainText(), expected);

    // emptying a piece leaves no empty block behind
    QTextCursor piece(this->doc()->findBlock(this->firstJoin() + 1));
    piece.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    const int length = int(piece.selectedText().size());
    this->area->Editor()->setTextCursor(piece);
    QTest::keyClick(this->editor(), Qt::Key_Delete);
    for (QTextBlock b = this->doc()->begin(); b.isValid(); b = b.next())
        EXPECT_FALSE(b.length() == 1 && (richedit::IsJoined(b) || richedit::IsJoined(b.next())));
    EXPECT_EQ(this->area->PlainText().size(), expected.size() - length);
}

TYPED_TEST(LongLine, CopyingAcrossAJoinCopiesNoLineEnd)
{
    const QByteArray line = "before\r\n" + words(20000) + "\r\nafter";
    this->area->Lines()->LoadFromFile(this->write(line));
    this->editor()->setFocus();
    QTest::keyClick(this->editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(this->editor(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromLatin1(line).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

TYPED_TEST(LongLine, WithoutWordWrapALineHeldInPiecesIsOneLine)
{
    const QByteArray line = words(10000);
    this->area->Lines()->LoadFromFile(this->write("a\r\n" + line + "\r\nb"));
    this->area->SetWordWrap(false);
    EXPECT_EQ(this->area->Lines()->Count(), 3);
    EXPECT_EQ(this->area->Lines()->Strings(1), QString::fromLatin1(line));
    this->area->SetWordWrap(true);
    // wrapped, the lines shown hold the text in order
    QString shown;
    for (int i = 0; i < this->area->Lines()->Count(); ++i)
        shown += this->area->Lines()->Strings(i);
    QString expected = QStringLiteral("a") + QString::fromLatin1(line) + QStringLiteral("b");
    EXPECT_EQ(shown.remove(QLatin1Char(' ')), expected.remove(QLatin1Char(' ')));
}

class LongMemoLine : public LongLine<TMemo> { };

TEST_F(LongMemoLine, SavesTheLineByteForByteAmongManyShortOnes)
{
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += "ab\r\n";
    bytes += QByteArray(500000, 'x') + "\r\n" + words(300000);
    area->Lines()->LoadFromFile(write(bytes));
    checkPieces();
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    area->Lines()->SaveToFile(saved);
    EXPECT_EQ(read(saved), bytes);
    EXPECT_EQ(area->Lines()->Text().size(), bytes.size());
}

class LongRichParagraph : public LongLine<TRichEdit> { };

TEST_F(LongRichParagraph, ReadsFormatsAndWritesOneParagraphBack)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\li720\\f0\\fs20 start ";
    for (int i = 0; i < 2000; ++i)
        rtf += i % 7 == 0 ? "{\\b bold} " : "plain words here ";
    rtf += QByteArray(50000, 'h') + "\\par second\\par}";
    area->Lines()->LoadFromFile(write(rtf));
    EXPECT_GT(checkPieces(), 3);
    for (QTextBlock b = doc()->begin(); b.isValid(); b = b.next())
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QString text = area->PlainText();
    EXPECT_EQ(text.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(text.endsWith(QLatin1String("\nsecond")));

    const QString saved = dir.filePath(QStringLiteral("saved.rtf"));
    area->Lines()->SaveToFile(saved);
    const QByteArray written = read(saved);
    EXPECT_EQ(written.count("\\par"), 2 + written.count("\\pard"));
    EXPECT_EQ(written.count("\\qc"), 1);
    area->Lines()->LoadFromFile(saved);
    EXPECT_EQ(area->PlainText(), text);
    const QString again = dir.filePath(QStringLiteral("again.rtf"));
    area->Lines()->SaveToFile(again);
    EXPECT_EQ(read(again), written);
}

TEST_F(LongRichParagraph, TextAfterARightTabStopEndsAtTheStop)
{
    // 3000 twips are 200 pixels from the paragraph's left edge
    area->Lines()->LoadFromFile(
        write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\tqr\\tx3000\\f0\\fs20 a\\tab right\\par}"));
    const QTextBlock block = doc()->begin();
    doc()->documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineAt(0);
    const qreal end = line.cursorToX(int(block.text().size()));
    EXPECT_NEAR(end - line.x(), 200, 2);
}

}  // namespace
