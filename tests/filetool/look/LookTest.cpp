#include "../CorvelloFixture.h"
#include "support/LabelLayout.h"

#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>

namespace {

QColor Rgb(TColor c)
{
    return ColorToQColor(c);
}

QColor At(const QImage& window, const QWidget* w, QPoint p)
{
    return QColor(window.pixel(w->mapTo(Form7->Widget(), p)));
}

void Press(const char* name)
{
    auto* button = Form7->Find<TSpeedButton>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

struct LookCase {
    const char* name;
    const char* button;  // a scheme button, or nullptr for a pick in the colour box
    TColor window;
};

class Look : public CorvelloTest, public ::testing::WithParamInterface<LookCase> { };

TEST_P(Look, ButtonFacesMenuBarAndScrollBarKeepTheSystemColours)
{
    const LookCase& c = GetParam();
    if (c.button)
        Press(c.button);
    else if (c.window != clSkyBlue)
        UserPicks(Form7->ColorBox1->Combo(), Form7->ColorBox1->Combo()->findData(QVariant::fromValue<uint>(c.window)));
    ASSERT_EQ(Form7->Color(), c.window);
    const QImage image = Form7->Widget()->grab().toImage();
    const QColor face = Rgb(clBtnFace), window = Rgb(c.window);
    ASSERT_NE(face, window);

    for (TControl* button :
         std::initializer_list<TControl*>{Form7->BitBtn1, Form7->BitBtn6, Form7->BitBtn7, Form7->SpeedButton1,
                                          Form7->SpeedButton4, Form7->SpeedButton6})
        EXPECT_EQ(At(image, button->Widget(), {3, 3}), face) << button->Name().toStdString();
    for (TControl* flat :
         std::initializer_list<TControl*>{Form7->SpeedButton5, Form7->SpeedButton7, Form7->StaticText1})
        EXPECT_EQ(At(image, flat->Widget(), {1, 1}), window) << flat->Name().toStdString();
    EXPECT_EQ(At(image, Form7->GroupBox3->Widget(), {4, 30}), window) << "the group box";

    QMenuBar* bar = Form7->MainMenu1->Bar();
    EXPECT_EQ(At(image, bar, {bar->width() - 4, 9}), Rgb(clMenu)) << "the bar";
    for (TMenuItem* item : {Form7->File1, Form7->Help1})
        EXPECT_EQ(At(image, bar, bar->actionGeometry(item->Action()).topLeft() + QPoint(1, 1)), Rgb(clMenu))
            << item->Name().toStdString();
    EXPECT_EQ(bar->palette().color(QPalette::ButtonText), Rgb(clMenuText))
        << "the scheme's font colour stays off the bar";

    QScrollBar* scroll = Form7->RichEdit1->Editor()->verticalScrollBar();
    ASSERT_TRUE(scroll->isVisible());
    EXPECT_EQ(At(image, scroll, {4, 4}), face) << "the arrow button";
    const QColor trough = At(image, scroll, {scroll->width() / 2, scroll->height() / 2});
    EXPECT_TRUE(trough == face || trough == Rgb(clBtnHighlight)) << trough.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Colours, Look,
    ::testing::Values(LookCase{"Start", nullptr, clSkyBlue}, LookCase{"D", "SpeedButton1", clSkyBlue},
                      LookCase{"B", "SpeedButton2", clBlue}, LookCase{"G", "SpeedButton3", clGreen},
                      LookCase{"M", "SpeedButton4", clMaroon}, LookCase{"PickYellow", nullptr, clYellow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorvelloTest, SchemeCaptionsOnTheButtonFacesTakeTheFontColour)
{
    Press("SpeedButton4");
    EXPECT_EQ(Form7->BitBtn1->Widget()->palette().color(QPalette::ButtonText), Rgb(clYellow));
    EXPECT_EQ(Form7->BitBtn1->Widget()->palette().color(QPalette::Button), Rgb(clBtnFace));
    EXPECT_EQ(Form7->SpeedButton2->Widget()->palette().color(QPalette::Button), Rgb(clBtnFace));
}

// --- the border ----------------------------------------------------------------------------------

constexpr QSize kFixed(690, 458 + 19);

void TakeEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

TEST_F(CorvelloTest, FixedBorderOffersMaximiseAndUndoesADrag)
{
    QWidget* w = Form7->Widget();
    ASSERT_EQ(w->size(), kFixed);
    EXPECT_EQ(w->minimumSize(), kFixed) << "never smaller";
    EXPECT_GT(w->maximumWidth(), kFixed.width()) << "a window manager offers maximise only when the size may grow";
    EXPECT_GT(w->maximumHeight(), kFixed.height());
    w->resize(900, 700);  // as a drag of the border resizes it
    TakeEvents();
    EXPECT_EQ(w->size(), kFixed);
    EXPECT_EQ(Form7->ClientWidth(), 690);
    EXPECT_EQ(Form7->ClientHeight(), 458);
}

TEST_F(CorvelloTest, MaximiseFillsTheScreenAndRestoreKeepsTheBorderFixed)
{
    QWidget* w = Form7->Widget();
    Form7->SetWindowState(wsMaximized);
    QTRY_COMPARE(w->size(), w->screen()->availableGeometry().size());
    EXPECT_EQ(Form7->WindowState(), wsMaximized);
    TakeEvents();
    EXPECT_EQ(w->size(), w->screen()->availableGeometry().size()) << "a maximised window is not shrunk back";
    EXPECT_EQ(Form7->BitBtn1->Widget()->geometry(), QRect(320, 88, 97, 25));
    Form7->SetWindowState(wsNormal);
    QTRY_COMPARE(w->size(), kFixed);
    EXPECT_EQ(w->minimumSize(), kFixed);
    w->resize(700, 500);
    TakeEvents();
    EXPECT_EQ(w->size(), kFixed);
}

class BorderStart : public CorvelloStartUpTest { };

TEST_F(BorderStart, StartedMaximisedTheRestoredBorderStaysFixed)
{
    Application->SetStartShowMode(3);
    Start([] {
        QWidget* w = Form7->Widget();
        EXPECT_EQ(Form7->WindowState(), wsMaximized);
        Form7->SetWindowState(wsNormal);
        QTRY_COMPARE(w->size(), kFixed);
        EXPECT_EQ(w->minimumSize(), kFixed);
        w->resize(1000, 700);
        TakeEvents();
        EXPECT_EQ(w->size(), kFixed);
    });
}

// --- the task bar ------------------------------------------------------------------------------

TEST_F(CorvelloTest, OnlyTheMainWindowHasATaskBarEntryUnderTheApplicationsTitle)
{
    EXPECT_TRUE(Form7->OnTaskBar());
    EXPECT_EQ(Form7->Widget()->windowIconText(), QStringLiteral("Corvello 3.1+"));
    EXPECT_EQ(Form7->Widget()->windowTitle(), QStringLiteral("Corvello 3.2+"));
    EXPECT_FALSE(Form7->Widget()->windowIcon().isNull());
    for (TForm* form : std::initializer_list<TForm*>{AboutBox1, Form11, howto}) {
        form->SetVisible(true);
        EXPECT_FALSE(form->OnTaskBar()) << form->Name().toStdString();
        EXPECT_NE(form->Widget()->windowIconText(), QStringLiteral("Corvello 3.1+"));
        EXPECT_EQ(form->Widget()->windowType(), Qt::Window) << "can lie behind the main window";
    }
}

TEST_F(CorvelloTest, EveryWindowsTextsStandClearOfEachOther)
{
    for (const TForm* form : std::initializer_list<const TForm*>{Form7, AboutBox1, Form11, howto})
        EXPECT_EQ(LabelLayoutFaults(*form), QStringList()) << form->Name().toStdString();
}

}  // namespace
