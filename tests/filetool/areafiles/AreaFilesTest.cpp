#include "../CorvelloFixture.h"
#include "support/EndlessSources.h"

#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The names of a folder exactly as the system holds them.
QList<QByteArray> RawNames(const QString& folder)
{
    QList<QByteArray> names;
    if (DIR* d = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                names << QByteArray(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray ReadRaw(const QByteArray& path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY);
    char buffer[4096];
    for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    if (fd >= 0)
        ::close(fd);
    return bytes;
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AreaFiles : public CorvelloTest {
protected:
    void SelectFile(const QString& name)
    {
        QListView* view = Form7->FileListBox1->List();
        const int row = RowOf(view, name);
        ASSERT_GE(row, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowCenter(view, row));
    }
};

struct LoadCase {
    const char* name;
    QByteArray bytes;
    QStringList paragraphs;
    bool bold;  // the first word
};

class Loading : public AreaFiles, public ::testing::WithParamInterface<LoadCase> { };

TEST_P(Loading, TriesRichTextFirstWhateverTheName)
{
    const LoadCase& c = GetParam();
    Write(QStringLiteral("c/start/") + QString::fromLatin1(c.name), c.bytes);
    dialogs.Accept(Path(QStringLiteral("c/start/") + QString::fromLatin1(c.name)));
    Form7->N3->Action()->trigger();
    EXPECT_EQ(Form7->RichEdit1->PlainText().split(u'\n'), c.paragraphs);
    QTextCursor first(Form7->RichEdit1->Editor()->document());
    first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    EXPECT_EQ(first.charFormat().fontWeight() >= QFont::Bold, c.bold);
    EXPECT_EQ(Form7->RichEdit1->MaxLength(), 2147483632);
    EXPECT_TRUE(errors.shown.empty()) << errors.Texts().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Loading,
    ::testing::Values(LoadCase{"note.txt", "{\\rtf1\\ansi {\\b bold} plain\\par next}", {"bold plain", "next"}, true},
                      LoadCase{"plain.rtf", "one\r\ntwo\rthree\nfour", {"one", "two", "three", "four"}, false},
                      LoadCase{"empty", "", {""}, false}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), '.', '_');
        return n;
    });

TEST_F(AreaFiles, SaveWritesRichTextUnderAnyNameAndLoadsBackFormatted)
{
    Form7->RichEdit1->SetText(QStringLiteral("first\r\nsecond"));
    QTextCursor c(Form7->RichEdit1->Editor()->document());
    c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.mergeCharFormat(bold);
    dialogs.Accept(Path("c/start/saved.txt"));
    Form7->SaveAs1->Action()->trigger();
    EXPECT_TRUE(Read(Path("c/start/saved.txt")).startsWith("{\\rtf"));
    EXPECT_EQ(Entries(Form7->FileListBox1->List()).contains(QStringLiteral("saved.txt")), false)
        << "the list is not read again";
    Form7->New1->Action()->trigger();
    EXPECT_TRUE(Form7->RichEdit1->PlainText().isEmpty());
    dialogs.Accept(Path("c/start/saved.txt"));
    Form7->N3->Action()->trigger();
    EXPECT_EQ(Form7->RichEdit1->PlainText(), QStringLiteral("first\nsecond"));
    QTextCursor back(Form7->RichEdit1->Editor()->document());
    back.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    EXPECT_GE(back.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Save Text File(s)"));
    EXPECT_EQ(dialogs.requests[1].title, QStringLiteral("Open Text Files"));
}

TEST_F(AreaFiles, HiddenTextIsNeitherShownNorLostOnASave)
{
    Write(QStringLiteral("c/start/hidden.rtf"), "{\\rtf1\\ansi Shown {\\v hidden words }visible\\par next\\par}");
    dialogs.Accept(Path("c/start/hidden.rtf"));
    Form7->N3->Action()->trigger();
    EXPECT_EQ(Form7->RichEdit1->Text(), QStringLiteral("Shown visible\r\nnext"));
    TStrings* lines = Form7->RichEdit1->Lines();
    ASSERT_EQ(lines->Count(), 2);
    EXPECT_EQ(lines->Strings(0), QStringLiteral("Shown visible"));

    dialogs.Accept(Path("c/start/again.rtf"));
    Form7->SaveAs1->Action()->trigger();
    const QByteArray saved = Read(Path("c/start/again.rtf"));
    EXPECT_TRUE(saved.contains("\\v hidden words \\v0")) << saved.constData();
    EXPECT_TRUE(errors.shown.empty()) << errors.Texts().join(u'\n').toStdString();
}

TEST_F(AreaFiles, ButtonsPauseFirstEvenWhenTheDialogIsCancelled)
{
    Form7->RichEdit1->SetText(QStringLiteral("keep"));
    for (TBitBtn* button : {Form7->BitBtn1, Form7->BitBtn2}) {
        ProgressWatcher watch;
        dialogs.Cancel();
        QTest::mouseClick(button->Widget(), Qt::LeftButton);
        EXPECT_EQ(int(watch.steps.size()), 1000) << button->Name().toStdString();
    }
    EXPECT_EQ(Form7->RichEdit1->PlainText(), QStringLiteral("keep"));
    EXPECT_TRUE(dialogs.Exhausted());
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(AreaFiles, ListButtonsWorkOnTheSelectedFile)
{
    Write("c/start/b.txt", "from the list");
    SelectFile(QStringLiteral("b.txt"));
    QTest::mouseClick(Form7->BitBtn4->Widget(), Qt::LeftButton);
    EXPECT_EQ(Form7->RichEdit1->PlainText(), QStringLiteral("from the list"));
    QTest::mouseClick(Form7->BitBtn5->Widget(), Qt::LeftButton);
    EXPECT_TRUE(Read(Path("c/start/b.txt")).startsWith("{\\rtf")) << "replaced without a question";
    EXPECT_TRUE(errors.shown.empty()) << errors.Texts().join(u'\n').toStdString();
}

TEST_F(AreaFiles, ListButtonsWithoutASelectionFail)
{
    Form7->RichEdit1->SetText(QStringLiteral("keep"));
    QTest::mouseClick(Form7->BitBtn4->Widget(), Qt::LeftButton);
    QTest::mouseClick(Form7->BitBtn5->Widget(), Qt::LeftButton);
    ASSERT_EQ(errors.shown.size(), 2u);
    EXPECT_TRUE(errors.shown[0].text.startsWith(QStringLiteral("Cannot open file \"\". ")))
        << errors.shown[0].text.toStdString();
    EXPECT_TRUE(errors.shown[1].text.startsWith(QStringLiteral("Cannot create file \"\". ")))
        << errors.shown[1].text.toStdString();
    EXPECT_EQ(Form7->RichEdit1->PlainText(), QStringLiteral("keep"));
}

// A file without end is refused once the limit is passed; a regular file over the limit by its
// size, before a byte of it is read.
TEST_F(AreaFiles, AFileOverTheLimitIsRefused)
{
    const QString sparse = Path("c/start/sparse.rtf");
    Write(QStringLiteral("c/start/sparse.rtf"), "{\\rtf1 ");
    ASSERT_EQ(::truncate(QFile::encodeName(sparse).constData(), off_t(2) << 30), 0);
    const struct {
        QString file;
        qint64 growth;
    } cases[] = {
        {QStringLiteral("/dev/zero"), qint64(3) << 30},
        {sparse, qint64(64) << 20},
    };
    for (const auto& c : cases) {
        errors.shown.clear();
        const MemoryGuard guard(c.growth);
        Form7->RichEdit1->SetText(QStringLiteral("keep"));
        dialogs.Accept(c.file);
        Form7->N3->Action()->trigger();
        EXPECT_EQ(errors.Texts(), QStringList{QStringLiteral("Failed to Load Stream.")}) << c.file.toStdString();
        EXPECT_EQ(Form7->RichEdit1->PlainText(), QStringLiteral("keep"));
        EXPECT_EQ(Form7->RichEdit1->MaxLength(), 0);
    }
}

TEST_F(AreaFiles, ANameThatIsNotUtf8IsRefusedAndNeverTakenForAnother)
{
    // "bad", the byte 0xFF, ".txt"; and beside it a file whose name is U+FFFD, which Qt would
    // make of that byte.
    const QByteArray folder = QFile::encodeName(Path("c/start"));
    const QByteArray bad = folder + "/bad\xff.txt";
    const int fd = ::open(bad.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "not utf-8", 9), 9);
    ::close(fd);
    Write(QStringLiteral("c/start/bad\uFFFD.txt"), "look-alike");
    const QList<QByteArray> before = RawNames(Path("c/start"));
    Form7->FileListBox1->Update();

    const QString shown = QStringLiteral("bad") + QChar(0xDCFF) + QStringLiteral(".txt");
    SelectFile(shown);
    EXPECT_EQ(Form7->Edit1->Text(), shown);
    Form7->RichEdit1->SetText(QStringLiteral("keep"));
    QTest::mouseClick(Form7->BitBtn4->Widget(), Qt::LeftButton);
    QTest::mouseClick(Form7->BitBtn5->Widget(), Qt::LeftButton);
    const QString reason = QString::fromLocal8Bit(std::strerror(EILSEQ));
    EXPECT_EQ(errors.Texts(),
              (QStringList{QStringLiteral("Cannot open file \"%1\". %2.").arg(Path("c/start/") + shown, reason),
                           QStringLiteral("Cannot create file \"%1\". %2.").arg(Path("c/start/") + shown, reason)}));
    EXPECT_EQ(Form7->RichEdit1->PlainText(), QStringLiteral("keep"));
    EXPECT_EQ(ReadRaw(bad), QByteArray("not utf-8"));
    EXPECT_EQ(Read(Path("c/start/bad\uFFFD.txt")), QByteArray("look-alike"));
    EXPECT_EQ(RawNames(Path("c/start")), before);

    SelectFile(QStringLiteral("bad\uFFFD.txt"));
    QTest::mouseClick(Form7->BitBtn4->Widget(), Qt::LeftButton);
    EXPECT_EQ(Form7->RichEdit1->PlainText(), QStringLiteral("look-alike")) << "a name that is UTF-8 works as before";
}

TEST_F(AreaFiles, ClearAreaKeepsTheRaisedLimit)
{
    Write("c/start/b.txt", "words");
    dialogs.Accept(Path("c/start/b.txt"));
    Form7->N3->Action()->trigger();
    QTest::mouseClick(Form7->BitBtn3->Widget(), Qt::LeftButton);
    EXPECT_TRUE(Form7->RichEdit1->PlainText().isEmpty());
    EXPECT_EQ(Form7->RichEdit1->MaxLength(), 2147483632);
}

}  // namespace
