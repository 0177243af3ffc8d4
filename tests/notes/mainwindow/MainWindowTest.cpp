#include "RavenfoldFixture.h"
#include "system/SysUtils.h"
#include "vcl/ComCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QTemporaryFile>
#include <QTimer>

namespace {
QColor Pixel(TControl* c, int x = 2, int y = 2)
{
    return QColor(c->Widget()->grab().toImage().pixel(x, y));
}

QColor Swatch(TColorBox* box, TColor color)
{
    QComboBox* combo = box->Combo();
    const QIcon icon = combo->itemIcon(combo->findData(QVariant::fromValue<uint>(color)));
    return QColor(icon.pixmap(14, 12).toImage().pixel(6, 5));
}
}  // namespace

TEST_F(RavenfoldTest, MainWindowGeometryAndLook)
{
    EXPECT_EQ(Form1->Widget()->windowTitle(), QStringLiteral("Rvf 1.4+ by Quillmere and brindlecove"));
    // 783 x 525 outside: a sizeable frame of 4, a title bar and a menu bar of 19 each
    EXPECT_EQ(Form1->ClientWidth(), 775);
    EXPECT_EQ(Form1->ClientHeight(), 479);
    EXPECT_FALSE(Form1->Widget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(Form1->Widget()->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(Form1->Memo1->Editor()->viewport()->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(Form1->Memo1->Editor()->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_FALSE(Form1->Image2->Visible());
    EXPECT_EQ(Form1->Image1->Picture().size(), QSize(753, 97));
    EXPECT_EQ(Form1->Image2->Picture().size(), QSize(60, 60));
    EXPECT_TRUE(Form1->Memo1->Focused());
    EXPECT_TRUE(Form1->Memo1->PlainText().isEmpty());
    const LayeredWindowCall& layered = Form1->LayeredWindow();
    EXPECT_TRUE(layered.made);
    EXPECT_EQ(layered.key, 0x20000000u);
    EXPECT_EQ(layered.flags, 1u);
    EXPECT_EQ(layered.alpha, 0u);
}

TEST_F(RavenfoldTest, TabCyclesThroughTheFocusableControlsInOrder)
{
    const std::vector<TWinControl*> expected = {Form1->Memo1,   Form1->ColorBox1, Form1->ColorBox2, Form1->ColorBox3,
                                                Form1->Button1, Form1->BitBtn1,   Form1->BitBtn2,   Form1->Memo1};
    Form1->Memo1->SetFocus();
    for (size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(expected[i]->Focused()) << "step " << i << ": " << expected[i]->Name().toStdString();
    }
    EXPECT_TRUE(Form1->Memo1->PlainText().isEmpty()) << "Tab typed in the write area inserts nothing";
}

struct ShortcutCase {
    const char* focus;  // "memo", "colorbox", "note"
    int key;
    const char* expect;  // "cleared", "open dialog", "save dialog", "nothing"
};

class ShortcutRouting : public RavenfoldTest, public ::testing::WithParamInterface<ShortcutCase> { };

TEST_P(ShortcutRouting, FindsTheMenuItemAsThePlatformDoes)
{
    const ShortcutCase c = GetParam();
    Form1->Memo1->SetText(QStringLiteral("keep"));
    QWidget* target = nullptr;
    if (QByteArray(c.focus) == "memo") {
        Form1->Memo1->SetFocus();
        target = Form1->Memo1->Editor();
    } else if (QByteArray(c.focus) == "colorbox") {
        Form1->ColorBox2->SetFocus();
        target = Form1->ColorBox2->Widget();
    } else {
        Form2->SetVisible(true);
        QApplication::setActiveWindow(Form2->Widget());
        Form2->Memo1->SetFocus();
        target = Form2->Memo1->Editor();
    }
    dialogs.Cancel();
    QTest::keyClick(target, Qt::Key(c.key), Qt::ControlModifier);
    const QString expect = QString::fromLatin1(c.expect);
    if (expect == "cleared") {
        EXPECT_TRUE(Form1->Memo1->PlainText().isEmpty());
    } else {
        EXPECT_EQ(Form1->Memo1->PlainText(), QStringLiteral("keep"));
    }
    if (expect == "open dialog") {
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Open file"));
    } else if (expect == "save dialog") {
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Save File"));
    } else {
        EXPECT_TRUE(dialogs.requests.empty());
    }
    EXPECT_TRUE(errors.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutRouting,
    ::testing::Values(ShortcutCase{"memo", Qt::Key_N, "cleared"}, ShortcutCase{"memo", Qt::Key_O, "open dialog"},
                      ShortcutCase{"memo", Qt::Key_S, "save dialog"}, ShortcutCase{"colorbox", Qt::Key_N, "nothing"},
                      ShortcutCase{"colorbox", Qt::Key_O, "nothing"}, ShortcutCase{"colorbox", Qt::Key_S, "nothing"},
                      ShortcutCase{"note", Qt::Key_N, "nothing"}, ShortcutCase{"note", Qt::Key_O, "nothing"},
                      ShortcutCase{"note", Qt::Key_S, "nothing"}));

TEST_F(RavenfoldTest, ContextMenuOpensOnRightClickAndKeyboard)
{
    QMenu* menu = Form1->PopupMenu1->Menu();
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(20, 20),
                            Form1->Memo1->Editor()->viewport()->mapToGlobal(QPoint(20, 20)));
    Form1->ColorBox1->SetFocus();
    QApplication::sendEvent(Form1->Memo1->Editor()->viewport(), &mouse);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(Form1->Memo1->Focused()) << "a right-click gives the write area the focus";
    for (const auto& e : errors.shown)
        ADD_FAILURE() << e.text.toStdString();
    EXPECT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("&Help"));
    menu->hide();
    for (const auto& [key, mods] :
         {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
        Form1->Memo1->SetFocus();
        QTest::keyClick(Form1->Memo1->Editor(), key, mods);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->pos(), Form1->Memo1->Widget()->mapToGlobal(QPoint(0, 0)));
        menu->hide();
    }
}

TEST_F(RavenfoldTest, MenuBarItemsWithoutHandlersDoNothing)
{
    Form1->Memo1->SetText(QStringLiteral("text"));
    for (TMenuItem* item : {Form1->New2, Form1->Open2, Form1->Close2})
        item->Action()->trigger();
    EXPECT_EQ(Form1->Memo1->PlainText(), QStringLiteral("text"));
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(RavenfoldTest, F1InAnOpenMenuAsksForContextZero)
{
    QMenu* file = Form1->File2->SubMenu();
    file->popup(Form1->Widget()->mapToGlobal(QPoint(0, 0)));
    QTest::keyClick(file, Qt::Key_F1);
    ASSERT_EQ(help.Calls().size(), 1);
    EXPECT_EQ(help.Calls()[0], (RecordingHelpEngine::Call{QStringLiteral("rvf.hlp"), 1, 0}));
    help.Clear();
    QTest::keyClick(Form1->Memo1->Editor(), Qt::Key_F1);
    EXPECT_TRUE(help.Calls().empty()) << "F1 in a control names no topic";
}

// --- progress pause ------------------------------------------------------------------------

struct PauseCase {
    qint16 count;
    int steps;
};

class ProgressPause : public RavenfoldTest, public ::testing::WithParamInterface<PauseCase> { };

TEST_P(ProgressPause, StepsTheSmoothBarAndFreesIt)
{
    ProgressWatcher watch;
    TestProgress(Form1, GetParam().count);
    ASSERT_EQ(int(watch.steps.size()), GetParam().steps);
    for (size_t i = 0; i < watch.steps.size(); ++i) {
        EXPECT_EQ(watch.steps[i].position, int(i) + 1);
        EXPECT_EQ(watch.steps[i].max, GetParam().count);
        EXPECT_EQ(watch.steps[i].geometry, QRect(64, 452, 649, 25));
        EXPECT_TRUE(watch.steps[i].smooth);
    }
    EXPECT_EQ(ProgressBarsOn(Form1), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, ProgressPause,
                         ::testing::Values(PauseCase{100, 100}, PauseCase{1000, 1000}, PauseCase{0, 0}));

TEST_F(RavenfoldTest, NegativeCountIsRefusedAndTheBarFreed)
{
    ProgressWatcher watch;
    try {
        TestProgress(Form1, -1);
        FAIL() << "a negative count must be refused";
    } catch (const Exception& e) {
        EXPECT_EQ(TApplication::ErrorBoxText(e.Message()), QStringLiteral("TProgressBar property out of range."));
    }
    EXPECT_TRUE(watch.steps.empty());
    EXPECT_EQ(ProgressBarsOn(Form1), 0);
}

// --- ending ---------------------------------------------------------------------------------

struct ExitCase {
    const char* name;
    int pause;
};

class Exits : public RavenfoldTest, public ::testing::WithParamInterface<ExitCase> { };

TEST_P(Exits, TerminateAfterTheirPause)
{
    ProgressWatcher watch;
    const QString name = QString::fromLatin1(GetParam().name);
    if (name == "Exit1")
        Form1->Exit1->Click();
    else if (name == "Exit2")
        Form1->Exit2->Click();
    else if (name == "SpeedButton10")
        QTest::mouseClick(Form1->SpeedButton10->Widget(), Qt::LeftButton);
    else
        Form1->Widget()->close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(int(watch.steps.size()), GetParam().pause);
    EXPECT_TRUE(errors.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, Exits,
                         ::testing::Values(ExitCase{"Exit1", 0}, ExitCase{"SpeedButton10", 100},
                                           ExitCase{"Exit2", 1000}, ExitCase{"CloseBox", 0}));

TEST_F(RavenfoldTest, ClosingTheNoteWindowOnlyHidesIt)
{
    Form2->SetVisible(true);
    Form2->Widget()->close();
    EXPECT_FALSE(Form2->Visible());
    EXPECT_FALSE(Application->Terminated());
}

// --- colours --------------------------------------------------------------------------------

namespace {
void Pick(TColorBox* box, TColor color)
{
    const int index = box->Combo()->findData(QVariant::fromValue<uint>(color));
    ASSERT_GE(index, 0);
    box->Combo()->setCurrentIndex(index);
    emit box->Combo()->activated(index);
}
}  // namespace

TEST_F(RavenfoldTest, BackgroundBoxRecoloursWindowAndHeadingsOnly)
{
    Pick(Form1->ColorBox1, clMaroon);
    EXPECT_EQ(Form1->Color(), clMaroon);
    EXPECT_EQ(Form1->Label1->Color(), clMaroon);
    EXPECT_EQ(Form1->Label2->Color(), clMaroon);
    for (TControl* follows : std::initializer_list<TControl*>{Form1->Label3, Form1->Label4, Form1->Label5,
                                                              Form1->Label6, Form1->Label7, Form1->StaticText1})
        EXPECT_EQ(follows->Color(), clMaroon) << follows->Name().toStdString();
    EXPECT_EQ(Form1->Memo1->Color(), clGradientActiveCaption);
    for (TColorBox* box : {Form1->ColorBox1, Form1->ColorBox2, Form1->ColorBox3})
        EXPECT_EQ(box->Color(), clSkyBlue);
    EXPECT_EQ(Pixel(Form1->Label3), QColor(0x80, 0, 0));
}

TEST_F(RavenfoldTest, FontBoxRecoloursItsNineTargets)
{
    Pick(Form1->ColorBox2, clPurple);
    EXPECT_EQ(Form1->Font()->Color(), clPurple);
    for (TControl* c : std::initializer_list<TControl*>{Form1->SpeedButton1, Form1->StaticText1, Form1->Label1,
                                                        Form1->Label2, Form1->Label3, Form1->Label4, Form1->Label5,
                                                        Form1->Label6, Form1->Button1, Form1->BitBtn1, Form1->BitBtn2})
        EXPECT_EQ(c->Font()->Color(), clPurple) << c->Name().toStdString();
    EXPECT_EQ(Form1->Label7->Font()->Color(), clGray);
    EXPECT_EQ(Form1->SpeedButton2->Font()->Color(), clWindowText);
    EXPECT_EQ(Form1->SpeedButton11->Font()->Color(), clBlue);
    EXPECT_EQ(Form1->Memo1->Font()->Color(), clWhite);
    EXPECT_EQ(Form1->Button1->Font()->Name(), QStringLiteral("MS Sans Serif"))
        << "buttons keep following the window font";
}

TEST_F(RavenfoldTest, WriteAreaBoxReachesOnlyTheWriteArea)
{
    Pick(Form1->ColorBox3, clYellow);
    EXPECT_EQ(Form1->Memo1->Font()->Color(), clYellow);
    EXPECT_EQ(Form1->Memo1->Editor()->palette().color(QPalette::Text), QColor(Qt::yellow));
    EXPECT_EQ(Form1->Font()->Color(), clWindowText);
    EXPECT_EQ(Form1->Color(), clSkyBlue);
}

TEST_F(RavenfoldTest, ArrowKeysOnTheClosedBoxRecolourAtEachStep)
{
    Form1->ColorBox1->SetFocus();
    QTest::keyClick(Form1->ColorBox1->Widget(), Qt::Key_Down);
    const TColor first = Form1->ColorBox1->Selected();
    EXPECT_NE(first, clSkyBlue);
    EXPECT_EQ(Form1->Color(), first);
    QTest::keyClick(Form1->ColorBox1->Widget(), Qt::Key_Down);
    EXPECT_EQ(Form1->Color(), Form1->ColorBox1->Selected());
    EXPECT_NE(Form1->Color(), first);
}

TEST_F(RavenfoldTest, SettingTheSelectionFromCodeRaisesNoChange)
{
    Form1->ColorBox1->SetSelected(clRed);
    EXPECT_EQ(Form1->Color(), clSkyBlue);
}

TEST_F(RavenfoldTest, ColourBoxListsTheFiftyColours)
{
    QComboBox* combo = Form1->ColorBox1->Combo();
    ASSERT_EQ(combo->count(), 50);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("clBlack"));
    EXPECT_EQ(combo->itemText(19), QStringLiteral("clMedGray"));
    EXPECT_EQ(combo->itemText(20), QStringLiteral("clActiveBorder"));
    EXPECT_EQ(combo->itemText(49), QStringLiteral("clWindowText"));
    EXPECT_EQ(Form1->ColorBox1->Selected(), clSkyBlue);
    EXPECT_EQ(Form1->ColorBox2->Selected(), clBlack);
    EXPECT_EQ(Form1->ColorBox3->Selected(), clWhite);
    EXPECT_EQ(Swatch(Form1->ColorBox2, clRed), QColor(Qt::red));
    EXPECT_EQ(Swatch(Form1->ColorBox3, clSkyBlue), QColor(0xA6, 0xCA, 0xF0));

    combo->showPopup();
    for (int row : {0, 7, 49})
        EXPECT_EQ(combo->view()->visualRect(combo->model()->index(row, 0)).height(), 16) << row;
    combo->hidePopup();
}

TEST_F(RavenfoldTest, ThemeOnceAndTwiceGivesTheSameWindow)
{
    for (int press = 0; press < 2; ++press) {
        QTest::mouseClick(Form1->SpeedButton11->Widget(), Qt::LeftButton);
        EXPECT_EQ(Form1->ColorBox1->Selected(), clBlack);
        EXPECT_EQ(Form1->Color(), clBlack);
        EXPECT_EQ(Form1->Label1->Color(), clBlack);
        EXPECT_EQ(Form1->Label2->Color(), clBlack);
        EXPECT_TRUE(Form1->Image2->Visible());
        EXPECT_EQ(Form1->Label6->Font()->Color(), clBlue);
    }
    Pick(Form1->ColorBox1, clGreen);
    EXPECT_EQ(Form1->Color(), clGreen);
    EXPECT_TRUE(Form1->Image2->Visible());
    EXPECT_EQ(Form1->Label6->Font()->Color(), clBlue);
    Pick(Form1->ColorBox2, clRed);
    EXPECT_EQ(Form1->Label6->Font()->Color(), clRed);
}

TEST_F(RavenfoldTest, SystemColourFollowsAPaletteChange)
{
    Pick(Form1->ColorBox1, clBtnFace);
    EXPECT_EQ(Form1->Color(), clBtnFace);
    const QPalette original = QApplication::palette();
    QPalette changed = original;
    changed.setColor(QPalette::Button, QColor(10, 200, 30));
    QApplication::setPalette(changed);
    QCoreApplication::processEvents();
    EXPECT_EQ(Pixel(Form1->Label3), QColor(10, 200, 30));
    EXPECT_EQ(Swatch(Form1->ColorBox2, clBtnFace), QColor(10, 200, 30));
    EXPECT_EQ(Swatch(Form1->ColorBox2, clRed), QColor(Qt::red));
    QApplication::setPalette(original);
    QCoreApplication::processEvents();
    EXPECT_EQ(Swatch(Form1->ColorBox2, clBtnFace), original.color(QPalette::Button));
}

// --- errors -----------------------------------------------------------------------------------

TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt)
{
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"No MCI device open", "No MCI device open."},
        {"Done.", "Done."},
        {"Really?", "Really?."},
        {"Path /", "Path /."},
        {"Ends with a blank ", "Ends with a blank "},
        {"quoted \"x\"", "quoted \"x\""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TApplication::ErrorBoxText(QString::fromLatin1(c.message)), QString::fromLatin1(c.shown))
            << c.message;
}

TEST_F(RavenfoldTest, AFailingHandlerShowsTheErrorBoxAndTheProgramGoesOn)
{
    QTest::mouseClick(Form1->SpeedButton1->Widget(), Qt::LeftButton);
    QTest::mouseClick(Form1->SpeedButton1->Widget(), Qt::LeftButton);
    ASSERT_EQ(errors.shown.size(), 2u);
    EXPECT_EQ(errors.shown[0].caption, QStringLiteral("Ravenfold 1.4+"));
    EXPECT_EQ(errors.shown[0].text, QStringLiteral("No MCI device open."));
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(RavenfoldTest, ACorruptPictureRaisesAndNothingExits)
{
    TImage* image = new TImage(Form1);
    image->SetParent(Form1);
    QTemporaryFile bad(QDir::tempPath() + QStringLiteral("/XXXXXX.jpg"));
    ASSERT_TRUE(bad.open());
    bad.write(QByteArray::fromHex("FFD8FFE000104A464946") + QByteArray(40, 'x'));
    bad.close();
    CallGuarded([&] { image->LoadPicture(bad.fileName()); });
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_FALSE(errors.shown[0].text.isEmpty());
    EXPECT_TRUE(image->Picture().isNull());
    delete image;
}
