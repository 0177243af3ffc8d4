#include "RavenfoldFixture.h"
#include "Unit12.h"
#include "web/MakersHost.h"

namespace {

TEST_F(RavenfoldTest, AreasScrollUpAndDownOnly)
{
    for (TMemo* memo : {Form1->Memo1, Form2->Memo1}) {
        EXPECT_EQ(memo->Editor()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(memo->Editor()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    EXPECT_EQ(Form1->Memo1->PopupMenu(), Form1->PopupMenu1);
    EXPECT_EQ(Form2->Memo1->Font()->Charset(), int(ANSI_CHARSET));
}

TEST_F(RavenfoldTest, DialogsMenuAndTimerAreSetAsDescribed)
{
    EXPECT_EQ(Form1->PrintDialog1->Options(), unsigned(poDisablePrintToFile));
    EXPECT_EQ(Form1->SaveDialog1->Title(), QStringLiteral("Save File"));
    EXPECT_EQ(Form1->SaveDialog1->Filter(), QStringLiteral("TextFiles (*.txt)|*.txt"));
    EXPECT_EQ(Form1->SaveDialog1->DefaultExt(), QStringLiteral("TXT"));
    EXPECT_EQ(Form1->OpenDialog1->Title(), QStringLiteral("Open file"));
    EXPECT_EQ(Form1->OpenDialog1->Filter(), QStringLiteral("TextFiles(*.txt)|*.txt"));
    EXPECT_EQ(Form1->OpenDialog1->DefaultExt(), QStringLiteral("TXT"));
    EXPECT_EQ(Form1->MainMenu1->Images(), Form1->ImageList1);
    const TPageSetupDialog* page = Form1->PageSetupDialog1;
    EXPECT_EQ(QList<int>({page->MarginLeft(), page->MarginTop(), page->MarginRight(), page->MarginBottom()}),
              QList<int>({2500, 2500, 2500, 2500}));
    EXPECT_EQ(QSize(page->PageWidth(), page->PageHeight()), QSize(21010, 29690));
    EXPECT_EQ(Form1->FontDialog1->Device(), fdBoth);
    EXPECT_EQ(Form1->FontDialog1->Font()->Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(Form1->FontDialog1->Font()->Height(), -11);
    EXPECT_EQ(Form1->ColorBox1->Selected(), clSkyBlue);
    EXPECT_EQ(Form1->ColorBox3->Selected(), clWhite);
    EXPECT_EQ(AboutBox->Timer1->Interval(), 100);
}

TEST_F(RavenfoldTest, SplashWindowIsThePictureAlone)
{
    TSplashScreen splash(Application);
    EXPECT_EQ(splash.Widget()->windowTitle(),
              QStringLiteral("Ravenfold 1.4+   ") + MakersUrl(QStringLiteral("/brindlecove/")));
    EXPECT_EQ(splash.BorderStyle(), bsNone);
    EXPECT_EQ(splash.Position(), poScreenCenter);
    EXPECT_EQ(QSize(splash.ClientWidth(), splash.ClientHeight()), QSize(500, 400));
    EXPECT_EQ(splash.Image1->Parent(), &splash);
    EXPECT_EQ(QRect(splash.Image1->Left(), splash.Image1->Top(), splash.Image1->Width(), splash.Image1->Height()),
              QRect(0, 0, 500, 401));
    EXPECT_FALSE(splash.Image1->Picture().isNull());
}

}  // namespace
