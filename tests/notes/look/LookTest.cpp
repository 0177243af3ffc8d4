#include "../mainwindow/RavenfoldFixture.h"
#include "Unit12.h"
#include "support/LabelLayout.h"
#include "vcl/ComCtrls.h"

#include <QMenuBar>
#include <QScrollBar>

#include <functional>

namespace {

QColor Rgb(TColor c)
{
    return ColorToQColor(c);
}

// A pixel of the whole window as it is drawn, at a point of one of its widgets.
QColor At(const QImage& window, const QWidget* w, QPoint p)
{
    return QColor(window.pixel(w->mapTo(Form1->Widget(), p)));
}

QMenuBar* Bar()
{
    return Form1->MainMenu1->Bar();
}

void Pick(TColorBox* box, TColor color)
{
    const int index = box->Combo()->findData(QVariant::fromValue<uint>(color));
    ASSERT_GE(index, 0);
    box->Combo()->setCurrentIndex(index);
    emit box->Combo()->activated(index);
}

struct LookCase {
    const char* name;
    std::function<void()> act;
    TColor window;
};

class Look : public RavenfoldTest, public ::testing::WithParamInterface<LookCase> { };

TEST_P(Look, ButtonFacesMenuBarAndScrollBarKeepTheSystemColours)
{
    GetParam().act();
    ASSERT_EQ(Form1->Color(), GetParam().window);
    const QImage image = Form1->Widget()->grab().toImage();
    const QColor face = Rgb(clBtnFace), window = Rgb(GetParam().window);
    ASSERT_NE(face, window);

    for (TControl* button : std::initializer_list<TControl*>{Form1->SpeedButton2, Form1->SpeedButton10, Form1->Button1,
                                                             Form1->BitBtn1, Form1->BitBtn2})
        EXPECT_EQ(At(image, button->Widget(), {4, 4}), face) << button->Name().toStdString();
    for (TControl* flat :
         std::initializer_list<TControl*>{Form1->SpeedButton1, Form1->SpeedButton11, Form1->Label3, Form1->StaticText1})
        EXPECT_EQ(At(image, flat->Widget(), {1, 1}), window) << flat->Name().toStdString();

    const QRect item = Bar()->actionGeometry(Form1->File2->Action());
    EXPECT_EQ(At(image, Bar(), {Bar()->width() - 4, 9}), Rgb(clMenu)) << "the bar";
    EXPECT_EQ(At(image, Bar(), item.topLeft() + QPoint(1, 1)), Rgb(clMenu)) << "behind the item";

    QScrollBar* scroll = Form1->Memo1->Editor()->verticalScrollBar();
    ASSERT_TRUE(scroll->isVisible());
    EXPECT_EQ(At(image, scroll, {4, 4}), face) << "the arrow button";
    const QColor trough = At(image, scroll, {scroll->width() / 2, scroll->height() / 2});
    EXPECT_TRUE(trough == face || trough == Rgb(clBtnHighlight)) << trough.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Colours, Look,
    ::testing::Values(LookCase{"Start", [] {}, clSkyBlue},
                      LookCase{"Theme", [] { QTest::mouseClick(Form1->SpeedButton11->Widget(), Qt::LeftButton); },
                               clBlack},
                      LookCase{"BackgroundYellow", [] { Pick(Form1->ColorBox1, clYellow); }, clYellow},
                      LookCase{"MaroonThenTheme",
                               [] {
                                   Pick(Form1->ColorBox1, clMaroon);
                                   QTest::mouseClick(Form1->SpeedButton11->Widget(), Qt::LeftButton);
                               },
                               clBlack}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RavenfoldTest, ProgressTroughKeepsTheButtonFace)
{
    QTest::mouseClick(Form1->SpeedButton11->Widget(), Qt::LeftButton);
    auto* bar = new TProgressBar(Form1);
    bar->SetParent(Form1);
    bar->SetBounds(64, 452, 649, 25);
    bar->SetMax(100);
    bar->SetPosition(10);
    const QImage image = Form1->Widget()->grab().toImage();
    EXPECT_EQ(At(image, bar->Widget(), {600, 12}), Rgb(clBtnFace)) << "the unfilled trough";
    EXPECT_EQ(At(image, bar->Widget(), {10, 12}), Rgb(clHighlight)) << "the filled part";
    delete bar;
}

TEST_F(RavenfoldTest, MenuBarShowsTheFileItemsIconBesideItsCaption)
{
    const QIcon icon = Form1->File2->Action()->icon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
              Form1->ImageList1->Icon(2).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32));
    const QImage image = Bar()->grab().toImage();
    const QRect item = Bar()->actionGeometry(Form1->File2->Action());
    int coloured = 0, dark = 0;
    for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left(); x <= item.right(); ++x) {
            const QColor c(image.pixel(x, y));
            coloured += c.hsvSaturation() > 120;
            dark += c.value() < 60;
        }
    EXPECT_GT(coloured, 8) << "the icon is drawn";
    EXPECT_GT(dark, 8) << "and so is the caption";
    EXPECT_GE(item.width(), 16 + Bar()->fontMetrics().horizontalAdvance(QStringLiteral("File")));
    EXPECT_EQ(Bar()->height(), 19);
}

TEST_F(RavenfoldTest, MenuBarKeepsTheSystemMenuFontAndColours)
{
    Form1->Font()->Assign(TFont(QStringLiteral("Times New Roman"), -20, fsBold, clYellow));
    EXPECT_EQ(Bar()->font().pixelSize(), TFont().ToQFont().pixelSize()) << "the system's menu font";
    EXPECT_FALSE(Bar()->font().bold());
    EXPECT_EQ(Bar()->palette().color(QPalette::ButtonText), Rgb(clMenuText));
    EXPECT_EQ(Form1->Button1->Font()->Color(), clYellow) << "the buttons follow the window font";
}

// --- the task bar ------------------------------------------------------------------------------

TEST_F(RavenfoldTest, OnlyTheMainWindowHasATaskBarEntryUnderTheApplicationsTitle)
{
    EXPECT_TRUE(Form1->OnTaskBar());
    EXPECT_EQ(Form1->Widget()->windowIconText(), QStringLiteral("Ravenfold 1.4+"));
    EXPECT_EQ(Form1->Widget()->windowTitle(), QStringLiteral("Rvf 1.4+ by Quillmere and brindlecove"));
    QTest::mouseClick(Form1->SpeedButton5->Widget(), Qt::LeftButton);
    ASSERT_TRUE(Form2->Visible());
    EXPECT_FALSE(Form2->OnTaskBar());
    EXPECT_NE(Form2->Widget()->windowIconText(), QStringLiteral("Ravenfold 1.4+"));
    EXPECT_FALSE(Form13->OnTaskBar());
    EXPECT_FALSE(AboutBox->OnTaskBar());
    EXPECT_EQ(Form2->Widget()->windowType(), Qt::Window) << "the note window can lie behind the main window";
}

TEST_F(RavenfoldTest, ModalAboutBoxIsKeptAboveTheMainWindow)
{
    bool checked = false;
    QTimer::singleShot(0, [&] {
        checked = true;
        EXPECT_EQ(AboutBox->Widget()->windowType(), Qt::Dialog);
        ASSERT_NE(AboutBox->Widget()->windowHandle(), nullptr);
        EXPECT_EQ(AboutBox->Widget()->windowHandle()->transientParent(), Form1->Widget()->windowHandle());
        EXPECT_TRUE(AboutBox->Widget()->windowFlags() & Qt::FramelessWindowHint);
        AboutBox->Close();
    });
    AboutBox->ShowModal();
    EXPECT_TRUE(checked);
    EXPECT_EQ(AboutBox->Widget()->windowType(), Qt::Window);
    EXPECT_TRUE(AboutBox->Widget()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(RavenfoldTest, EveryWindowsTextsStandClearOfEachOther)
{
    Application->CreateForm(SplashScreen);
    for (const TForm* form : std::initializer_list<const TForm*>{Form1, Form2, AboutBox, Form13, SplashScreen})
        EXPECT_EQ(LabelLayoutFaults(*form), QStringList()) << form->Name().toStdString();
}

}  // namespace
