// The note window and the five Add buttons that show it.
#include "notes/mainwindow/RavenfoldFixture.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// How many progress steps had been drawn when the window was shown.
class ShowProbe : public QObject {
public:
    ShowProbe(QWidget* window, const ProgressWatcher& watch) : window_(window), watch_(watch)
    {
        window_->installEventFilter(this);
    }
    ~ShowProbe() override { window_->removeEventFilter(this); }
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (target == window_ && event->type() == QEvent::Show)
            stepsAtShow.push_back(int(watch_.steps.size()));
        return false;
    }
    std::vector<int> stepsAtShow;

private:
    QWidget* window_;
    const ProgressWatcher& watch_;
};

void Click(TControl* button)
{
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

QPoint Centred(QSize outer)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return {std::max(0, (screen.width() - outer.width()) / 2), std::max(0, (screen.height() - outer.height()) / 2)};
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST_F(RavenfoldTest, FiveAddButtonsShowTheOneNoteAfterThePause)
{
    const struct {
        TSpeedButton* button;
        const char* title;
    } cases[] = {
        {Form1->SpeedButton2, "Add Formulas"}, {Form1->SpeedButton3, "Add Spell"}, {Form1->SpeedButton4, "Add Herb"},
        {Form1->SpeedButton5, "Add Note"},     {Form1->SpeedButton6, "Add Oil"},
    };
    EXPECT_EQ(Form2->Caption(), QString());
    QString note;
    for (const auto& c : cases) {
        ProgressWatcher watch;
        ShowProbe probe(Form2->Widget(), watch);
        Click(c.button);
        EXPECT_TRUE(Form2->Visible()) << c.title;
        EXPECT_EQ(Form2->Widget()->windowTitle(), QString::fromLatin1(c.title));
        ASSERT_EQ(watch.steps.size(), 100u) << c.title;
        EXPECT_EQ(watch.steps.front().max, 100);
        EXPECT_EQ(watch.steps.back().position, 100);
        EXPECT_EQ(ProgressBarsOn(Form1), 0);
        EXPECT_EQ(probe.stepsAtShow, std::vector<int>{100}) << "shown once, after the whole pause: " << c.title;
        EXPECT_EQ(Form2->Memo1->PlainText(), note) << "the titles share one note";
        note += QString::fromLatin1(c.title).right(1);
        QTest::keyClicks(Form2->Memo1->Editor(), note.right(1));
        Click(Form2->Button3);
        EXPECT_FALSE(Form2->Visible());
    }
    EXPECT_EQ(Form2->Memo1->PlainText(), QStringLiteral("slbel"));
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(RavenfoldTest, CentredTheFirstTimeThenWhereItWasLeft)
{
    Click(Form1->SpeedButton5);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2->Widget()));
    EXPECT_EQ(Form2->Widget()->pos(), Centred(QSize(410, 345)));
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form2->Widget())) << "a hidden note window comes up active";
    EXPECT_TRUE(Form2->Memo1->Focused()) << "the note takes the focus at the first activation";
    Form2->Button4->SetFocus();
    EXPECT_EQ(Form2->ClientWidth(), 402);
    EXPECT_EQ(Form2->ClientHeight(), 318);
    Form2->Widget()->move(40, 50);
    Form2->Widget()->resize(500, 420);
    QTest::keyClicks(Form2->Memo1->Editor(), QStringLiteral("kept"));
    Form2->Widget()->close();
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(Form2->Memo1->PlainText(), QStringLiteral("kept"));
    QApplication::setActiveWindow(Form1->Widget());  // as the window manager does
    Click(Form1->SpeedButton6);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form2->Widget()->pos(), QPoint(40, 50));
    EXPECT_EQ(Form2->Widget()->size(), QSize(500, 420));
    EXPECT_EQ(Form2->Memo1->PlainText(), QStringLiteral("kept"));
    EXPECT_EQ(Form2->Widget()->windowTitle(), QStringLiteral("Add Oil"));
    QApplication::setActiveWindow(Form2->Widget());
    EXPECT_TRUE(Form2->Button4->Focused()) << "the focus goes back where it was";
    Click(Form2->Button3);
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(Form2->Widget()->windowTitle(), QStringLiteral("Add Oil")) << "closing keeps the title";
}

TEST_F(RavenfoldTest, AVisibleNoteWindowIsOnlyRetitled)
{
    Click(Form1->SpeedButton2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2->Widget()));
    Form2->Widget()->move(30, 35);
    QApplication::setActiveWindow(Form1->Widget());
    ASSERT_EQ(QApplication::activeWindow(), Form1->Widget());
    Click(Form1->SpeedButton3);
    QCoreApplication::processEvents();
    EXPECT_EQ(Form2->Widget()->pos(), QPoint(30, 35)) << "not moved";
    EXPECT_EQ(QApplication::activeWindow(), Form1->Widget()) << "not activated";
    EXPECT_EQ(Form2->Widget()->windowTitle(), QStringLiteral("Add Spell"));

    Form2->Widget()->showMinimized();
    Click(Form1->SpeedButton4);
    EXPECT_TRUE(Form2->Widget()->isMinimized()) << "not restored";
    EXPECT_EQ(Form2->Widget()->windowTitle(), QStringLiteral("Add Herb"));
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(RavenfoldTest, NoteCommandsSetTheirDialogsBeforeEachUse)
{
    QTemporaryDir dir;
    Click(Form1->SpeedButton5);
    Form2->Memo1->SetText(QStringLiteral("line one\r\nline two"));
    for (int use = 0; use < 2; ++use) {
        // whatever the dialogs were left with, each command sets its own filter and extension
        for (TOpenDialog* d : {static_cast<TOpenDialog*>(Form2->SaveDialog1), Form2->OpenDialog1}) {
            d->SetFilter(QStringLiteral("Other|*.x"));
            d->SetDefaultExt(QStringLiteral("x"));
        }
        dialogs.Accept(dir.filePath(QStringLiteral("note%1").arg(use)));
        Click(Form2->Button1);
        dialogs.Accept(dir.filePath(QStringLiteral("note%1").arg(use)));
        Click(Form2->Button2);
    }
    ASSERT_EQ(dialogs.requests.size(), 4u);
    for (const FileDialogRequest& r : dialogs.requests) {
        EXPECT_EQ(r.title, QString());
        EXPECT_EQ(r.descriptions, QStringList{QStringLiteral("TextFiles (*.txt)")});
        EXPECT_EQ(r.masks, QStringList{QStringLiteral("*.txt")});
    }
    EXPECT_EQ(Form2->SaveDialog1->DefaultExt(), QStringLiteral("TXT"));
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("note1.TXT"))), QByteArray("line one\r\nline two"));
    EXPECT_EQ(Form2->Memo1->PlainText(), QStringLiteral("line one\nline two"));

    Click(Form2->Button4);
    EXPECT_EQ(Form2->Memo1->PlainText(), QString()) << "Clear Area asks nothing";
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("note1.TXT"))), QByteArray("line one\r\nline two"));
    EXPECT_EQ(Form1->Memo1->PlainText(), QString());
    EXPECT_TRUE(dialogs.Exhausted());
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(RavenfoldTest, TheMainWindowStaysUsableWhileTheNoteIsOpen)
{
    Click(Form1->SpeedButton3);
    EXPECT_TRUE(Form1->Enabled());
    QTest::mouseClick(Form1->SpeedButton1->Widget(), Qt::LeftButton);
    EXPECT_EQ(errors.Texts(), QStringList{QStringLiteral("No MCI device open.")});
    EXPECT_TRUE(Form2->Visible());
}
