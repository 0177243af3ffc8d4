#include "../CorvelloFixture.h"
#include "web/MakersHost.h"
#include "web/WebView.h"

#include <QApplication>

namespace {

QString Url(const char* path)
{
    return MakersUrl(QString::fromLatin1(path));
}

TEST_F(CorvelloTest, DescriptionTextLineByLine)
{
    const QStringList expected = {
        "Corvello has many built-in functions to work in the best possible way. The program is optimized for Intel",
        "Pentium II and above. If you use a Intel Pentium MMX thats ok.",
        "",
        "The first you see when Corvello is started may just be the color. I added a new \"look\"",
        "to the client. There are also a few buttons with functions.",
        "",
        "Button called \"D\" is a client color and fontchanger.This nutton setts the defaults.",
        "Button called \"B\" changes the color to Blue.",
        "Button called \"G\"changes the color to Green.",
        "Button called \"M\" changes the color to Maroon.",
        "",
        "This program can play music-files as MP3, WAV and CDA. There are some buttons to",
        "control these features. The first is the controllpanel with buttons like \"Play\" \"Stop\"",
        "and \"Record\". ",
        "Two other buttons control the \"open file\" and \"close file\" functions.",
        "",
        "New Functions:",
        "",
        "<x> 27-07-2003 -> New homepage developed at Varnick Server 1.0",
        "<x> 10-06-2003 -> New Printer Setup and Printing service included in EXE file.",
        "<x> 10-06-2003 -> Corvello 3.2 is now known as Corvello 3.2+",
        "<x> 10-06-2003 -> New ISO-Files soon available at our homepage",
        "",
        "Disclaimer:",
        "",
        "Quillmere and Brindlecove takes no responsability for crashed computers or ",
        "data-loss. If you want to be sure you have the right updates please check if your ",
        "version has a lic.msg file in the directory of the program. Open it with any text editor",
        "to read about the application and its installed Updates.",
        "",
        "If you have any questions please contact Quillmere at quillmere@quillmere.example",
        "For updates check " + Url("/quillmere/"),
        QString(31, u' ') + Url("/brindlecove/"),
        "",
        "//Quillmere and Brindlecove Software Developement",
    };
    QStringList lines = Form11->Memo1->PlainText().split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    ASSERT_EQ(lines.size(), 35);
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    EXPECT_TRUE(Url("/quillmere/").startsWith(QStringLiteral("http://")));
}

TEST_F(CorvelloTest, DescriptionWindowShowsWithoutBlockingAndKeepsEdits)
{
    EXPECT_EQ(Form11->Widget()->windowTitle(), QStringLiteral("Descriptions for Corvello 3.1 (Howto use the program)"));
    EXPECT_FALSE(Form11->Widget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    QTest::mouseClick(Form7->SpeedButton7->Widget(), Qt::LeftButton);
    ASSERT_TRUE(Form11->Visible());
    EXPECT_FALSE(Form11->Modal());
    const QPoint first = Form11->Widget()->pos();
    Form11->Widget()->move(first + QPoint(30, 20));
    const QPoint moved = Form11->Widget()->pos();
    Form11->Memo1->SetText(QStringLiteral("my own notes"));
    QApplication::setActiveWindow(Form7->Widget());
    QTest::mouseClick(Form7->SpeedButton7->Widget(), Qt::LeftButton);
    EXPECT_EQ(Form11->Widget()->pos(), moved) << "a visible window is not moved";
    QTest::mouseClick(Form11->SpeedButton1->Widget(), Qt::LeftButton);
    EXPECT_FALSE(Form11->Visible());
    QTest::mouseClick(Form7->SpeedButton7->Widget(), Qt::LeftButton);
    EXPECT_TRUE(Form11->Visible());
    EXPECT_EQ(Form11->Widget()->pos(), moved) << "later showings keep the place";
    EXPECT_EQ(Form11->Memo1->PlainText(), QStringLiteral("my own notes"));
    Form11->Widget()->close();
    EXPECT_FALSE(Form11->Visible());
    EXPECT_EQ(Form11->Memo1->Widget()->geometry(), QRect(56, 112, 585, 305));
}

TEST_F(CorvelloTest, AboutBoxFromButtonAndMenuCentredOnce)
{
    EXPECT_TRUE(AboutBox1->Widget()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(AboutBox1->ClientWidth(), 509);
    EXPECT_EQ(AboutBox1->ClientHeight(), 217);
    EXPECT_EQ(AboutBox1->Label1->Caption(), QStringLiteral("Homepage: ") + Url("/quillmere/"));
    EXPECT_EQ(AboutBox1->Label3->Caption(), Url("/brindlecove/"));
    EXPECT_EQ(AboutBox1->Image1->Picture().size(), QSize(97, 33));
    EXPECT_EQ(AboutBox1->Image3->Picture().size(), QSize(73, 65));
    QTest::mouseClick(Form7->BitBtn6->Widget(), Qt::LeftButton);
    ASSERT_TRUE(AboutBox1->Visible());
    EXPECT_FALSE(AboutBox1->Modal());
    const QPoint centred((Screen::Width() - 509) / 2, (Screen::Height() - 217) / 2);
    EXPECT_EQ(AboutBox1->Widget()->pos(), centred);
    QTest::mouseClick(AboutBox1->SpeedButton1->Widget(), Qt::LeftButton);
    EXPECT_FALSE(AboutBox1->Visible());
    AboutBox1->Widget()->move(centred + QPoint(40, 40));
    Form7->About1->Action()->trigger();
    EXPECT_TRUE(AboutBox1->Visible());
    EXPECT_EQ(AboutBox1->Widget()->pos(), centred + QPoint(40, 40));
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(CorvelloTest, HowToPageRequestedOnceAtCreation)
{
    web::WebView* view = howto->WebBrowser1->View();
    EXPECT_EQ(view->RequestCount(), 1);
    EXPECT_EQ(howto->Widget()->windowTitle(), QStringLiteral("How to use Corvello 3.2+"));
    EXPECT_EQ(howto->ActiveControl(), howto->WebBrowser1);
    Form7->HowToUseCorvello1->Action()->trigger();
    ASSERT_TRUE(howto->Visible());
    EXPECT_EQ(howto->Widget()->pos(), QPoint(196, 107));
    howto->Widget()->close();
    EXPECT_FALSE(howto->Visible());
    Form7->HowToUseCorvello1->Action()->trigger();
    EXPECT_TRUE(howto->Visible());
    EXPECT_EQ(view->RequestCount(), 1) << "showing the window asks for nothing";
    howto->SetWindowState(wsMaximized);
    EXPECT_EQ(howto->WebBrowser1->Widget()->geometry(), QRect(16, 8, 657, 433));
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(CorvelloTest, HelpFileAsksTheEngineForTheFinderEachTime)
{
    Application->SetHelpFile(QStringLiteral("other.hlp"));
    Form7->HelpFile1->Action()->trigger();
    Form7->HelpFile1->Action()->trigger();
    const RecordingHelpEngine::Call finder{QStringLiteral("Crvl3.hlp"), 11, 0};
    EXPECT_EQ(help.Calls(), (QList<RecordingHelpEngine::Call>{finder, finder}));
    EXPECT_EQ(Application->HelpFile(), QStringLiteral("Crvl3.hlp"));
}

}  // namespace
