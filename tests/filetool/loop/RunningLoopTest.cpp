// Corvello's windows in its running message loop with the production Error box and dialogs:
// whatever window closes, the program and the rich-text area's text stay.
#include "../CorvelloFixture.h"
#include "support/RunningLoop.h"
#include "vcl/Buttons.h"
#include "vcl/Menus.h"
#include "vcl/RichEdit.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>

namespace {

void Click(TControl* control)
{
    QTest::mouseClick(control->Widget(), Qt::LeftButton);
}

}  // namespace

class CorvelloLoopTest : public CorvelloTest {
protected:
    void SetUp() override
    {
        CorvelloTest::SetUp();
        production.emplace(Services{.errorBox = &box, .dialogs = ProductionDialogHost()});
    }
    void ExpectRunning(const char* after) const
    {
        EXPECT_FALSE(Application->Terminated()) << after;
        EXPECT_TRUE(Form7->Widget()->isVisible()) << after;
        EXPECT_EQ(Form7->RichEdit1->Text(), QStringLiteral("typed")) << after;
    }

    QtErrorBox box;
    std::optional<ScopedServices> production;
};

TEST_F(CorvelloLoopTest, FailedLoadsAndMusicOpensKeepTheProgramAndTheText)
{
    QString nothingChosen, missingMusic;
    const std::vector<std::function<void()>> steps{
        [] {
            Form7->RichEdit1->Widget()->activateWindow();
            Form7->RichEdit1->SetFocus();
            QTest::keyClicks(Form7->RichEdit1->Editor(), QStringLiteral("typed"));
        },
        [&] {
            DismissNextErrorBox(Dismiss::Return, &nothingChosen);
            Click(Form7->BitBtn4);
        },
        [&] { ExpectRunning("Load --> with no file chosen"); },
        [&] {
            TypeIntoNextFileDialog(Path("gone.mp3"));
            DismissNextErrorBox(Dismiss::Click, &missingMusic);
            Click(Form7->BitBtn7);
        },
        [&] { ExpectRunning("opening a music file that has gone"); },
        [] {
            for (TForm* form : std::initializer_list<TForm*>{AboutBox1, Form11, howto}) {
                form->SetVisible(true);
                EXPECT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
                form->Widget()->close();
                EXPECT_FALSE(form->Widget()->isVisible());
            }
        },
        [&] { ExpectRunning("closing the about box, the description and the how-to window"); },
    };
    EXPECT_EQ(RunStepsInLoop(steps), steps.size()) << "the program ended early";
    EXPECT_FALSE(nothingChosen.isEmpty());
    EXPECT_FALSE(missingMusic.isEmpty());
}

TEST_F(CorvelloLoopTest, OpenAndMusicDialogsStartWithTheTypeLastConfirmed)
{
    Write("c/start/notes.txt", "plain");
    QStringList types;
    const auto pickType = [&](int type, const QString& name) {
        AnswerNextModal<QFileDialog>([=](QFileDialog& dialog) {
            auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            combo->setCurrentIndex(type);
            emit combo->activated(type);
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    };
    const auto readType = [&] {
        AnswerNextModal<QFileDialog>([&](QFileDialog& dialog) {
            types << dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
            dialog.reject();
        });
    };
    const std::vector<std::function<void()>> steps{
        [&] {
            pickType(1, Path("c/start/notes.txt"));
            Form7->N3->Action()->trigger();
        },
        [&] {
            readType();
            Form7->N3->Action()->trigger();
        },
        [&] {
            pickType(2, Path("c/start/gone.wav"));
            DismissNextErrorBox(Dismiss::Escape);
            Click(Form7->BitBtn7);
        },
        [&] {
            readType();
            Click(Form7->BitBtn7);
        },
    };
    EXPECT_EQ(RunStepsInLoop(steps), steps.size());
    EXPECT_EQ(Form7->RichEdit1->Text(), QStringLiteral("plain"));
    EXPECT_EQ(types, QStringList({QStringLiteral("Text Files"), QStringLiteral("Wave File")}));
}
