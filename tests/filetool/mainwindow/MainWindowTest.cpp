#include "../CorvelloFixture.h"
#include "system/SysUtils.h"
#include "vcl/ComCtrls.h"

#include <QApplication>
#include <QMenuBar>

namespace {

TEST_F(CorvelloTest, WindowSettingsAndPictures)
{
    QWidget* w = Form7->Widget();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Corvello 3.2+"));
    EXPECT_EQ(Form7->ClientWidth(), 690);
    EXPECT_EQ(Form7->ClientHeight(), 458);
    EXPECT_EQ(w->minimumSize(), QSize(690, 458 + 19)) << "the border does not resize (a larger size is undone)";
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w->windowIcon().isNull());
    EXPECT_EQ(Form7->Color(), clSkyBlue);
    EXPECT_EQ(Form7->Font()->Color(), clWindowText);
    EXPECT_EQ(Form7->Image1->Picture().size(), QSize(673, 33));
    EXPECT_EQ(Form7->Image2->Picture().size(), QSize(249, 65));
    EXPECT_TRUE(Form7->RichEdit1->Focused()) << "the first control in the tab order takes the focus";
    EXPECT_EQ(Form7->Label1->Caption(), QStringLiteral("Time"));
    EXPECT_EQ(Form7->Label2->Caption(), QStringLiteral("Label2"));
    EXPECT_EQ(Form7->Timer1->Interval(), 1000);
    EXPECT_TRUE(Form7->Timer1->Enabled());
    EXPECT_EQ(Form7->ColorBox1->Selected(), clSkyBlue);
    EXPECT_EQ(Form7->OpenDialog1->Title(), QStringLiteral("Open Text Files"));
    EXPECT_EQ(Form7->SaveDialog1->DefaultExt(), QStringLiteral("RTF"));
    EXPECT_EQ(Form7->OpenDialog2->Filter(), QStringLiteral("Music file|*.mp3|Audio CD|*.cda|Wave File|*.wav"));
    const std::pair<QAbstractItemView*, int> lists[] = {{Form7->DirectoryListBox1->List(), 16},
                                                        {Form7->FileListBox1->List(), 13}};
    for (const auto& [view, itemHeight] : lists) {
        ASSERT_GT(view->model()->rowCount(), 0);
        EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).height(), itemHeight);
    }
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(CorvelloTest, ButtonsAndFilterBoxLieAboveTheFramesBehindThem)
{
    QWidget* client = Form7->ClientWidget();
    for (TControl* c : std::initializer_list<TControl*>{Form7->BitBtn1, Form7->BitBtn2, Form7->BitBtn3, Form7->BitBtn6,
                                                        Form7->BitBtn4, Form7->BitBtn5, Form7->FilterComboBox1}) {
        const QPoint centre(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2);
        EXPECT_EQ(TControl::FromWidget(client->childAt(centre)), c) << c->Name().toStdString();
    }
    const QPoint info = Form7->SpeedButton7->Widget()->mapTo(client, QPoint(5, 5));
    EXPECT_EQ(TControl::FromWidget(client->childAt(info)), Form7->SpeedButton7);
    EXPECT_EQ(Form7->SpeedButton7->Parent(), Form7->GroupBox3);
}

TEST_F(CorvelloTest, TabVisitsTheFocusableControlsInOrder)
{
    TForm7* f = Form7;
    std::vector<TWinControl*> expected = {f->RichEdit1,       f->DriveComboBox1, f->DirectoryListBox1, f->FileListBox1,
                                          f->FilterComboBox1, f->Edit1,          f->BitBtn1,           f->BitBtn2,
                                          f->BitBtn3,         f->BitBtn4,        f->BitBtn5,           f->BitBtn6};
    if (f->MediaPlayer1->CanFocus())
        expected.push_back(f->MediaPlayer1);
    expected.insert(expected.end(), {f->BitBtn7, f->ColorBox1, f->RichEdit1});
    f->RichEdit1->SetFocus();
    for (size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(expected[i]->Focused()) << "step " << i << ": " << expected[i]->Name().toStdString();
    }
    EXPECT_TRUE(f->RichEdit1->PlainText().isEmpty());
}

TEST_F(CorvelloTest, AltCPressesClearArea)
{
    Form7->RichEdit1->SetText(QStringLiteral("unsaved"));
    QApplication::setActiveWindow(Form7->Widget());
    ProgressWatcher watch;
    QTest::keyClick(Form7->RichEdit1->Editor(), Qt::Key_C, Qt::AltModifier);
    // the button shows itself pressed for a moment before it clicks
    EXPECT_TRUE(QTest::qWaitFor([] { return Form7->RichEdit1->PlainText().isEmpty(); }, 20000));
    EXPECT_EQ(int(watch.steps.size()), 1000);
}

struct ShortcutCase {
    const char* focus;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* expect;  // "cleared", "about"
};

class Shortcuts : public CorvelloTest, public ::testing::WithParamInterface<ShortcutCase> { };

TEST_P(Shortcuts, ActWhateverControlHasTheFocus)
{
    const ShortcutCase& c = GetParam();
    Form7->RichEdit1->SetText(QStringLiteral("text"));
    TWinControl* focus = Form7->Find<TWinControl>(QString::fromLatin1(c.focus));
    ASSERT_NE(focus, nullptr);
    focus->SetFocus();
    QWidget* target = focus == Form7->RichEdit1 ? Form7->RichEdit1->Editor() : focus->Widget();
    QTest::keyClick(target, Qt::Key(c.key), c.modifiers);
    if (QByteArray(c.expect) == "cleared") {
        EXPECT_TRUE(Form7->RichEdit1->PlainText().isEmpty());
        EXPECT_FALSE(AboutBox1->Visible());
    } else {
        EXPECT_EQ(Form7->RichEdit1->PlainText(), QStringLiteral("text"));
        EXPECT_TRUE(AboutBox1->Visible());
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, Shortcuts,
                         ::testing::Values(ShortcutCase{"RichEdit1", Qt::Key_N, Qt::ControlModifier, "cleared"},
                                           ShortcutCase{"FileListBox1", Qt::Key_N, Qt::ControlModifier, "cleared"},
                                           ShortcutCase{"Edit1", Qt::Key_N, Qt::ControlModifier, "cleared"},
                                           ShortcutCase{"ColorBox1", Qt::Key_N, Qt::ControlModifier, "cleared"},
                                           ShortcutCase{"RichEdit1", Qt::Key_F12, Qt::NoModifier, "about"},
                                           ShortcutCase{"DriveComboBox1", Qt::Key_F12, Qt::NoModifier, "about"},
                                           ShortcutCase{"BitBtn5", Qt::Key_F12, Qt::NoModifier, "about"}));

TEST_F(CorvelloTest, MenuCaptionsShortcutsAndAutomaticAccelerators)
{
    auto text = [](TMenuItem* item) { return item->Action()->text(); };
    EXPECT_EQ(text(Form7->File1), QStringLiteral("&File"));
    EXPECT_EQ(text(Form7->Help1), QStringLiteral("H&elp"));
    EXPECT_EQ(text(Form7->HowToUseCorvello1), QStringLiteral("&HowTo Use Corvello"));
    EXPECT_EQ(text(Form7->HelpFile1), QStringLiteral("H&elp File"));
    EXPECT_EQ(text(Form7->About1).section(u'\t', 0, 0), QStringLiteral("&About"));
    EXPECT_EQ(text(Form7->PrinterSetup1), QStringLiteral("Printer Set&up"));
    EXPECT_EQ(Form7->New1->ShortCut(), ShortCut(Qt::Key_N, Qt::ControlModifier));
    EXPECT_EQ(Form7->Print1->ShortCut(), ShortCut(Qt::Key_P, Qt::ControlModifier));
    EXPECT_EQ(Form7->About1->ShortCut(), ShortCut(Qt::Key_F12, Qt::NoModifier));
    QStringList file;
    for (QAction* a : Form7->File1->SubMenu()->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text().section(u'\t', 0, 0));
    EXPECT_EQ(file, QStringList({"&New", "&Open", "Save &As...", "-", "&Print", "Printer Set&up", "-", "E&xit"}));
}

TEST_F(CorvelloTest, F1InAnOpenMenuAsksForContextZeroOfTheApplicationsFile)
{
    for (int round = 0; round < 2; ++round) {
        QMenu* menu = Form7->File1->SubMenu();
        menu->popup(Form7->Widget()->mapToGlobal(QPoint(0, 0)));
        QTest::keyClick(menu, Qt::Key_F1);
        ASSERT_EQ(help.Calls().size(), 1);
        EXPECT_EQ(help.Calls()[0], (RecordingHelpEngine::Call{QStringLiteral("Crvl3.hlp"), 1, 0}));
        help.Clear();
        Form7->HelpFile1Click(nullptr);  // the Help File command sets the same name again
        help.Clear();
    }
    QTest::keyClick(Form7->RichEdit1->Editor(), Qt::Key_F1);
    EXPECT_TRUE(help.Calls().empty()) << "no control names a topic";
}

// --- progress pause ------------------------------------------------------------------------

struct PauseCase {
    qint16 count;
};

class ProgressPause : public CorvelloTest, public ::testing::WithParamInterface<PauseCase> { };

TEST_P(ProgressPause, StepsASegmentedBarAlongTheBottomAndFreesIt)
{
    const int count = GetParam().count;
    const int height = TProgressBar::DefaultHeight();
    ASSERT_GT(height, 0);
    ASSERT_LE(height, 17) << "the bar must stay below the lowest controls";
    ProgressWatcher watch;
    TestProgress(Form7, GetParam().count);
    ASSERT_EQ(int(watch.steps.size()), count);
    for (size_t i = 0; i < watch.steps.size(); ++i) {
        EXPECT_EQ(watch.steps[i].position, int(i) + 1);
        EXPECT_EQ(watch.steps[i].max, count);
        EXPECT_EQ(watch.steps[i].geometry, QRect(0, 458 - height, 690, height));
        EXPECT_FALSE(watch.steps[i].smooth);
    }
    EXPECT_EQ(ProgressBarsOn(Form7), 0);
    EXPECT_EQ(Form7->ClientWidget()->childAt(QPoint(345, 458 - height / 2 - 1)), nullptr) << "no trace is left";
}

INSTANTIATE_TEST_SUITE_P(Counts, ProgressPause, ::testing::Values(PauseCase{100}, PauseCase{1000}, PauseCase{0}));

TEST_F(CorvelloTest, NegativeCountIsRefusedBeforeAnyStep)
{
    ProgressWatcher watch;
    try {
        TestProgress(Form7, -1);
        FAIL() << "a negative count must be refused";
    } catch (const Exception& e) {
        EXPECT_EQ(TApplication::ErrorBoxText(e.Message()), QStringLiteral("TProgressBar property out of range."));
    }
    EXPECT_TRUE(watch.steps.empty());
    EXPECT_EQ(ProgressBarsOn(Form7), 0);
}

// --- ending ---------------------------------------------------------------------------------

struct ExitCase {
    const char* name;
    int pause;
};

class Exits : public CorvelloTest, public ::testing::WithParamInterface<ExitCase> { };

TEST_P(Exits, EndTheProgramWithoutAsking)
{
    Form7->RichEdit1->SetText(QStringLiteral("never saved"));
    AboutBox1->SetVisible(true);
    ProgressWatcher watch;
    const QByteArray name(GetParam().name);
    if (name == "Exit")
        Form7->Exit1->Action()->trigger();
    else if (name == "X")
        QTest::mouseClick(Form7->SpeedButton5->Widget(), Qt::LeftButton);
    else
        Form7->Widget()->close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(int(watch.steps.size()), GetParam().pause);
    EXPECT_TRUE(errors.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, Exits,
                         ::testing::Values(ExitCase{"Exit", 100}, ExitCase{"X", 0}, ExitCase{"CloseBox", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorvelloTest, ClosingASecondaryWindowNeverEndsTheProgram)
{
    for (TForm* form : std::initializer_list<TForm*>{AboutBox1, Form11, howto}) {
        form->SetVisible(true);
        form->Widget()->close();
        EXPECT_FALSE(form->Visible()) << form->Name().toStdString();
    }
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(Form7->Visible());
}

}  // namespace
