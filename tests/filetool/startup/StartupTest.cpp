#include "../CorvelloFixture.h"
#include "web/WebView.h"

namespace {

class StartupTest : public CorvelloStartUpTest { };

TEST_F(StartupTest, CreatesFourWindowsAndShowsOnlyTheMainWindow)
{
    Start([] {
        EXPECT_EQ(Application->Title(), QStringLiteral("Corvello 3.1+"));
        EXPECT_EQ(Application->HelpFile(), QStringLiteral("Crvl3.hlp"));
        EXPECT_EQ(Application->MainForm(), Form7);
        EXPECT_TRUE(Form7->Visible());
        EXPECT_FALSE(AboutBox1->Visible());
        EXPECT_FALSE(Form11->Visible());
        EXPECT_FALSE(howto->Visible());
        EXPECT_EQ(Form7->WindowState(), wsNormal);
        EXPECT_EQ(Form7->Edit1->Text(), QStringLiteral("*.*")) << "the browser filled itself before the first showing";
        EXPECT_EQ(howto->WebBrowser1->View()->RequestCount(), 1) << "the how-to page is asked for during start-up";
        const QRect frame = Form7->Widget()->geometry();
        EXPECT_NEAR(frame.center().x(), Screen::Width() / 2, 4) << "centred on the screen";
    });
    EXPECT_TRUE(errors.shown.empty()) << errors.Texts().join(u'\n').toStdString();
}

struct ShowModeCase {
    unsigned mode;
    TWindowState state;
    bool minimized;
};

class ShowModes : public StartupTest, public ::testing::WithParamInterface<ShowModeCase> { };

TEST_P(ShowModes, RunAppliesTheStartShowMode)
{
    Application->SetStartShowMode(GetParam().mode);
    Start([c = GetParam()] {
        EXPECT_EQ(Form7->WindowState(), c.state);
        EXPECT_EQ(Application->Minimized(), c.minimized);
        EXPECT_TRUE(Form7->Visible());
        EXPECT_FALSE(Form11->Visible());
    });
}

// 0 is the hidden mode the notes program starts the tool with: shown normally all the same.
INSTANTIATE_TEST_SUITE_P(Modes, ShowModes,
                         ::testing::Values(ShowModeCase{10, wsNormal, false}, ShowModeCase{0, wsNormal, false},
                                           ShowModeCase{1, wsNormal, false}, ShowModeCase{3, wsMaximized, false},
                                           ShowModeCase{7, wsMinimized, true}));

TEST_F(StartupTest, MaximisedWindowKeepsEveryControlInPlace)
{
    Application->SetStartShowMode(3);
    Start([] {
        EXPECT_EQ(Form7->BitBtn1->Widget()->geometry(), QRect(320, 88, 97, 25));
        EXPECT_EQ(Form7->ColorBox1->Widget()->geometry(), QRect(440, 344, 241, 22));
    });
}

}  // namespace
