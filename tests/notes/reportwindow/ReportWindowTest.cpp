/*
 * Tests the report window, Form13, whose web view fetches a system page from the MakersServer test
 * environment. SetUp routes ReportPath to a fixed page and records the server's request count, so
 * Requests lists only this test's requests. CreateWindows builds the forms in start-up order and
 * waits for the page text. ServerSystem opens the window from Form1's BitBtn2 and waits until it
 * is active, and ActivateMainWindow gives activation back. The tests cover the single page
 * request, placement, focus, size, which links are followed, and a failing host.
 */
#include "Project1.h"
#include "Unit1.h"
#include "Unit10.h"
#include "Unit13.h"
#include "Unit2.h"
#include "support/AppFixture.h"
#include "support/WebWindowChecks.h"
#include "web/MakersHost.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString ReportPath = QStringLiteral("/brindlecove/appfiles/System.htm");
const QByteArray ReportPage = "<html><body><h2>Varnick 1.0</h2><p>load 12%</p></body></html>";
// The plain text the view shows for ReportPage: the heading and the paragraph become two lines.
const QString ReportText = QStringLiteral("Varnick 1.0\nload 12%");
const QString Title = QStringLiteral("Ravenfold 1.4+");

web::WebView* View()
{
    return Form13->WebBrowser1->View();
}

bool Shows(const QString& text)
{
    // Waits up to 20 seconds for the view's whole text to equal text exactly; a page that only
    // contains it does not count.
    return QTest::qWaitFor([&] { return View()->toPlainText() == text; }, 20000);
}

void Click(TControl* button)
{
    // Sends a real left click to the control's widget, so the button's own click handling runs.
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

// Registered during static initialisation, so the server exists before any test runs; the pointer
// is kept only for that side effect.
[[maybe_unused]] testing::Environment* const makersServer = testing::AddGlobalTestEnvironment(new MakersServer);

// Bundles the title, page path, program entry, forms and view accessor for the shared checks at
// the end of this file.
const WebWindowProgram Report = WebWindowOf(Title, ReportPath, Project1, Form1, Form13, View);

class ReportWindowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        server = MakersServer::server;
        // The host the program asks must be this server, or the routes set here would never be
        // hit.
        ASSERT_EQ(MakersWebHost(), server->HostAndPort());
        server->Route(ReportPath, HttpAnswer::Html(ReportPage));
        // Requests counted before this point belong to earlier tests.
        firstRequest = server->TotalRequestCount();
    }

    // The windows as the start-up routine creates them, the main window shown; returns once the
    // report page has arrived.
    void CreateWindows(const QString& pageText = ReportText)
    {
        Application->SetTitle(Title);
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->CreateForm(AboutBox);
        Application->CreateForm(Form13);
        Form1->SetVisible(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1->Widget()));
        // The page is fetched during start-up although Form13 stays hidden, so waiting here keeps
        // later checks from racing the load.
        ASSERT_TRUE(Shows(pageText)) << View()->toPlainText().toStdString();
    }
    void ServerSystem()
    {
        Click(Form1->BitBtn2);
        ASSERT_TRUE(Form13->Visible());
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form13->Widget(); }));
    }
    // What the window manager does when the active window goes away, or the user clicks the main window.
    void ActivateMainWindow()
    {
        Form1->Widget()->raise();
        Form1->Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form1->Widget(); }));
    }
    // "GET <path>" of every request the server received in this test.
    QStringList Requests() const { return RequestsSince(firstRequest); }

    HttpTestServer* server = nullptr;
    int firstRequest = 0;
};

TEST_F(ReportWindowTest, StartUpAsksForThePageOnceAlthoughTheWindowIsNeverShown)
{
    bool checked = false;
    // A zero-delay timer fires once Project1 is processing events. It checks the state after
    // start-up and terminates the application so that Project1 returns.
    QTimer::singleShot(0, [&] {
        checked = true;
        EXPECT_EQ(View()->RequestCount(), 1) << "asked for during start-up";
        EXPECT_TRUE(Shows(ReportText)) << View()->toPlainText().toStdString();
        EXPECT_TRUE(Form1->Visible());
        EXPECT_FALSE(Form13->Visible());
        Application->Terminate();
    });
    Project1();
    EXPECT_TRUE(checked);
    EXPECT_EQ(Requests(), QStringList{"GET " + ReportPath});
    EXPECT_TRUE(errors.shown.empty()) << errors.Texts().join(u'\n').toStdString();
}

TEST_F(ReportWindowTest, ServerSystemShowsTheHeldPageWithoutAskingAgain)
{
    CreateWindows();
    ProgressWatcher progress;
    ServerSystem();
    // Form13 is 696 by 480 outside, so on a 1920 by 1080 screen its first showing lands at (612,
    // 300).
    const QPoint centred((Screen::Width() - 696) / 2, (Screen::Height() - 480) / 2);
    EXPECT_EQ(Form13->Widget()->pos(), centred);
    EXPECT_EQ(View()->toPlainText(), ReportText);
    EXPECT_TRUE(Form13->WebBrowser1->Focused());

    const QPoint moved = centred + QPoint(37, -21);
    // Closing only hides the form; the same form is shown again and must keep the moved position.
    Form13->Widget()->move(moved);
    Form13->Widget()->close();
    EXPECT_FALSE(Form13->Visible());
    EXPECT_FALSE(Form13->Widget()->isVisible());
    ActivateMainWindow();
    ServerSystem();
    EXPECT_EQ(Form13->Widget()->pos(), moved) << "later showings keep the user's place";
    EXPECT_EQ(View()->toPlainText(), ReportText);
    EXPECT_TRUE(Form13->WebBrowser1->Focused());

    EXPECT_TRUE(progress.steps.empty()) << "no progress pause";
    // Two showings still make one request, because the page held since start-up is reused.
    EXPECT_EQ(View()->RequestCount(), 1);
    EXPECT_EQ(Requests(), QStringList{"GET " + ReportPath});
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(ReportWindowTest, ServerSystemLeavesAVisibleWindowAsItIs)
{
    CreateWindows();
    // A window that is already visible is left alone whether it is covered or minimised.
    for (TWindowState state : {wsNormal, wsMinimized}) {
        SCOPED_TRACE(state == wsNormal ? "covered by the main window" : "minimised");
        ServerSystem();
        Form13->SetWindowState(state);
        ActivateMainWindow();
        const QPoint at = Form13->Widget()->pos();

        // From here on, records any showing, moving, raising or activating of the report window.
        WindowWatch watch(Form13->Widget());
        Click(Form1->BitBtn2);
        // Lets any reaction to the click happen before the checks run.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), Form1->Widget());
        EXPECT_TRUE(watch.seen.isEmpty()) << "not shown, moved, raised or activated again";
        EXPECT_EQ(Form13->Widget()->pos(), at);
        EXPECT_EQ(Form13->WindowState(), state) << "not restored";
        EXPECT_TRUE(Form13->Visible());
        Form13->SetWindowState(wsNormal);
        Form13->Widget()->close();
    }
    EXPECT_EQ(Requests(), QStringList{"GET " + ReportPath});
}

TEST_F(ReportWindowTest, FollowsWebLinksOnlyAndKeepsThePageItReached)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile local(folder.filePath("local.htm"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("<p>local secret</p>");
    local.close();

    struct Case {
        QString href, path;  // path empty: not followed
        QString shown;
    };
    // A local file URL and a javascript URL must not load and must make no request. The relative
    // link resolves against the report's folder to a second served page.
    const Case cases[] = {
        {QUrl::fromLocalFile(local.fileName()).toString(), {}, ReportText},
        {"javascript:document.write('scripted')", {}, ReportText},
        {"more.htm", "/brindlecove/appfiles/more.htm", "more on Varnick"},
    };
    QByteArray page = ReportPage;
    // Appends one link per case before </body>, in case order.
    for (const Case& c : cases)
        page.replace("</body>", "<p><a href=\"" + c.href.toUtf8() + "\">link here</a></p></body>");
    server->Route(ReportPath, HttpAnswer::Html(page));
    server->Route("/brindlecove/appfiles/more.htm", HttpAnswer::Html("<p>more on Varnick</p>"));
    // Each link adds a line, so the start text is ReportText followed by three "link here" lines.
    const QString startText = ReportText + QStringLiteral("\nlink here").repeated(std::size(cases));
    CreateWindows(startText);
    ServerSystem();

    QStringList expected{"GET " + ReportPath};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href.toStdString());
        // Counted before the click, so an ignored link shows up as an unchanged count as well as
        // an unchanged page.
        const int asked = View()->RequestCount();
        ClickLink(View(), c.href);
        if (c.path.isEmpty()) {
            EXPECT_EQ(View()->toPlainText(), startText);
            EXPECT_EQ(View()->RequestCount(), asked);
            continue;
        }
        expected << "GET " + c.path;
        EXPECT_TRUE(Shows(c.shown)) << View()->toPlainText().toStdString();
    }
    EXPECT_EQ(Requests(), expected);

    Form13->Widget()->close();
    ActivateMainWindow();
    ServerSystem();
    // After closing and reopening, the window still shows the last page reached, and no new
    // request is made.
    EXPECT_EQ(View()->toPlainText(), cases[std::size(cases) - 1].shown) << "the page the user moved on to";
    EXPECT_EQ(Requests(), expected);
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(ReportWindowTest, WindowSettings)
{
    CreateWindows();
    ServerSystem();
    QWidget* window = Form13->Widget();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("System Report Quillmere Server"));
    EXPECT_EQ(Form13->Width(), 696);
    EXPECT_EQ(Form13->Height(), 480);
    // The client area is 688 by 453 inside the 696 by 480 frame.
    EXPECT_EQ(Form13->ClientWidth(), 688);
    EXPECT_EQ(Form13->ClientHeight(), 453);
    const Qt::WindowFlags buttons = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    EXPECT_EQ(window->windowFlags() & buttons, buttons);
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "sizeable";
    // Pixel (4, 440) lies left of the browser, which starts at x 8, and below its bottom edge at y
    // 48+353 = 401, so it shows the form's own colour.
    EXPECT_EQ(QColor(window->grab().toImage().pixel(4, 440)), QColor(0, 0, 0x80)) << "clNavy below the browser";
    EXPECT_EQ(Form13->Image1->TControl::Widget()->geometry(), QRect(8, 8, 665, 41));
    EXPECT_EQ(Form13->Image1->Picture().size(), QSize(665, 41));
    EXPECT_EQ(Form13->WebBrowser1->Widget()->geometry(), QRect(8, 48, 665, 353));

    window->resize(900, 650);
    QCoreApplication::processEvents();
    EXPECT_EQ(Form13->WebBrowser1->Widget()->geometry(), QRect(8, 48, 665, 353)) << "does not follow a resize";

    // Focus is put in the main window's memo first, so any browser focus afterwards comes from
    // activating the report window.
    Form1->Memo1->SetFocus();
    ActivateMainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
    EXPECT_TRUE(Form13->WebBrowser1->Focused()) << "activating the window puts the focus in the browser";
}

TEST_F(ReportWindowTest, PageThatCannotBeHadShowsTheControlsTextAndNoErrorBox)
{
    CheckPageThatCannotBeHad(Report);
    EXPECT_TRUE(errors.shown.empty()) << errors.Texts().join(u'\n').toStdString();
}

// Each case needs a process of its own, one that has not read the makers' host yet.
class ReportHostDeathTest : public AppTest { };

TEST_F(ReportHostDeathTest, StartUpGoesOnWhateverTheHostGives)
{
    CheckStartUpGoesOnWhateverTheHostGives(Report);
}

}  // namespace
