// Ravenfold's windows in its running message loop with the production Error box, dialogs, help
// engine and program start: whatever window closes, the program and its text stay.
#include "../mainwindow/RavenfoldFixture.h"
#include "help/HelpEngine.h"
#include "support/Processes.h"
#include "support/RunningLoop.h"
#include "system/Process.h"
#include "vcl/Buttons.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <csignal>

namespace {

void Click(TControl* control)
{
    QTest::mouseClick(control->Widget(), Qt::LeftButton);
}

void Choose(TMenuItem* item)
{
    Form1->PopupMenu1->Menu();
    item->Action()->trigger();
}

void Type(TWinControl* area, const QString& text)
{
    area->Widget()->activateWindow();
    area->SetFocus();
    QTest::keyClicks(area->Widget(), text);
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Closes the next modal window with Escape, as a user backs out of a dialog.
void EscapeNextDialog(QString* title)
{
    AnswerNextModal<QDialog>([title](QDialog& dialog) {
        *title = dialog.windowTitle();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        if (dialog.isVisible())
            dialog.reject();
    });
}

}  // namespace

class RunningLoopTest : public RavenfoldTest {
protected:
    void SetUp() override
    {
        RavenfoldTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        production.emplace(Services{.errorBox = &box, .dialogs = ProductionDialogHost()});
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The program is still running with its main window up.
    void ExpectRunning(const char* after) const
    {
        EXPECT_FALSE(Application->Terminated()) << after;
        EXPECT_TRUE(Form1->Widget()->isVisible()) << after;
    }

    QtErrorBox box;
    std::optional<ScopedServices> production;
    QTemporaryDir dir;
};

TEST_F(RunningLoopTest, DismissingTheErrorBoxKeepsTheProgramAndTheTypedText)
{
    std::vector<QString> said;
    std::vector<std::function<void()>> steps{[] { Type(Form1->Memo1, QStringLiteral("typed text")); }};
    for (Dismiss way : {Dismiss::Return, Dismiss::Escape, Dismiss::Click, Dismiss::CloseBox}) {
        steps.push_back([&, way] {
            said.emplace_back();
            TypeIntoNextFileDialog(Path("missing.txt"));
            DismissNextErrorBox(way, &said.back());
            Choose(Form1->Open1);
        });
        steps.push_back([&, way] {
            ExpectRunning(DismissName(way));
            EXPECT_EQ(Form1->Memo1->Text(), QStringLiteral("typed text")) << DismissName(way);
        });
    }
    steps.push_back([&] {
        TypeIntoNextFileDialog(Path("kept.txt"));
        Choose(Form1->Save1);
    });
    EXPECT_EQ(RunStepsInLoop(steps), steps.size()) << "the program ended early";
    EXPECT_EQ(said,
              std::vector<QString>(
                  4, QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(Path("missing.txt"))));
    EXPECT_EQ(ReadBytes(Path("kept.txt")), QByteArray("typed text"));
}

TEST_F(RunningLoopTest, NoteWindowStaysAfterAFailedLoadAndSave)
{
    const size_t ran = RunStepsInLoop({
        [] { Click(Form1->SpeedButton5); },
        [] { Type(Form2->Memo1, QStringLiteral("note")); },
        [&] {
            TypeIntoNextFileDialog(Path("missing.txt"));
            DismissNextErrorBox(Dismiss::Click);
            Click(Form2->Button2);
        },
        [&] {
            TypeIntoNextFileDialog(Path("no/such/folder/note.txt"));
            DismissNextErrorBox(Dismiss::Return);
            Click(Form2->Button1);
        },
        [&] {
            ExpectRunning("a failed load and save in the note window");
            EXPECT_TRUE(Form2->Widget()->isVisible());
            EXPECT_EQ(Form2->Memo1->Text(), QStringLiteral("note"));
        },
    });
    EXPECT_EQ(ran, 5u);
}

TEST_F(RunningLoopTest, StopAndCloseStartUpSoundThreeTimes)
{
    std::vector<QString> said(3);
    std::vector<std::function<void()>> steps;
    for (size_t i = 0; i < 3; ++i)
        steps.push_back([&, i] {
            DismissNextErrorBox(i == 1 ? Dismiss::Click : Dismiss::Return, &said[i]);
            Click(Form1->SpeedButton1);
        });
    steps.push_back([this] { ExpectRunning("three stops"); });
    EXPECT_EQ(RunStepsInLoop(steps), 4u);
    for (const QString& text : said)
        EXPECT_EQ(text, QStringLiteral("No MCI device open."));
}

TEST_F(RunningLoopTest, ClosingAnyOtherWindowOrDialogKeepsTheProgram)
{
    QString title;
    const auto backOut = [&](const char* name, std::function<void()> open) {
        return [&, name, open] {
            title.clear();
            EscapeNextDialog(&title);
            open();
            EXPECT_FALSE(title.isEmpty()) << name << " showed no dialog";
        };
    };
    const auto closeWindow = [](TForm* form) {
        return [form] {
            form->SetVisible(true);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
            form->Widget()->close();
            EXPECT_FALSE(form->Widget()->isVisible());
        };
    };
    const auto check = [this](const char* after) { return [this, after] { ExpectRunning(after); }; };
    const std::vector<std::function<void()>> steps{
        backOut("open", [] { Choose(Form1->Open1); }),
        check("the open dialog"),
        backOut("save", [] { Choose(Form1->Save1); }),
        check("the save dialog"),
        backOut("print", [] { Choose(Form1->Print1); }),
        check("the print dialog"),
        backOut("printer setup", [] { Choose(Form1->PrintSetup1); }),
        check("the printer setup dialog"),
        backOut("page setup", [] { Choose(Form1->PageSetup1); }),
        check("the page setup dialog"),
        backOut("font", [] { Click(Form1->BitBtn1); }),
        check("the font dialog"),
        [] {
            AnswerNextModal<QWidget>([](QWidget& about) { about.close(); });
            Choose(Form1->About1);
        },
        check("the about box"),
        closeWindow(Form2),
        check("the note window"),
        closeWindow(Form13),
        check("the report window"),
    };
    EXPECT_EQ(RunStepsInLoop(steps), steps.size());
}

TEST_F(RunningLoopTest, TheFileDialogStartsWithTheNameAndTypeLastConfirmed)
{
    Form1->OpenDialog1->SetFilter(QStringLiteral("Text (*.txt)|*.txt|Everything (*.*)|*.*"));
    QString name, type;
    const size_t ran = RunStepsInLoop({
        [&] {
            AnswerNextModal<QFileDialog>([&](QFileDialog& dialog) {
                auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                ASSERT_NE(types, nullptr);
                types->setCurrentIndex(1);
                emit types->activated(1);
                auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                edit->setText(Path("x.dat"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
            DismissNextErrorBox(Dismiss::Return);
            Choose(Form1->Open1);
        },
        [&] {
            EXPECT_EQ(Form1->OpenDialog1->FilterIndex(), 2);
            AnswerNextModal<QFileDialog>([&](QFileDialog& dialog) {
                name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                type = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
                dialog.reject();
            });
            Choose(Form1->Open1);
        },
    });
    EXPECT_EQ(ran, 2u);
    EXPECT_EQ(name, QStringLiteral("x.dat"));
    EXPECT_EQ(type, QStringLiteral("Everything (*.*)"));
}

TEST_F(RunningLoopTest, HelpAndStartingCorvelloKeepTheProgram)
{
    const QString bin = qEnvironmentVariable("SUITE_BIN_DIR");
    help::DesktopHelpEngine engine(bin + QStringLiteral("/winhelp"));
    SpawnProcessStarter starter(bin);
    const ScopedServices services({.help = &engine, .processStarter = &starter});
    const QString corvello = QFileInfo(bin + QStringLiteral("/corvello")).canonicalFilePath();
    const QList<qint64> before = ProcessesOf(corvello);
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const size_t ran = RunStepsInLoop({
        [] { Click(Form1->SpeedButton7); },
        [&] { ExpectRunning("help"); },
        [] { Click(Form1->SpeedButton9); },
        [&] { ExpectRunning("starting Corvello"); },
    });
    QDir::setCurrent(cwd);
    EXPECT_EQ(ran, 4u);
    EXPECT_NE(engine.LastProcessId(), 0) << "the help request was handed off";
    if (engine.LastProcessId() != 0)
        ::kill(pid_t(engine.LastProcessId()), SIGKILL);
    QList<qint64> started;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (qint64 pid : ProcessesOf(corvello))
                if (!before.contains(pid) && !started.contains(pid))
                    started << pid;
            return !started.isEmpty();
        },
        10000))
        << "Corvello was started";
    for (qint64 pid : started)
        ::kill(pid_t(pid), SIGKILL);
}
