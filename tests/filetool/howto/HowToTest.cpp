/*
 * Tests the how-to window, a web view whose page is served by a local test server (MakersServer)
 * and requested during start-up although the window stays hidden. The fixture routes a page with
 * three links before the program starts and waits until the view shows it. Requests then counts
 * only what the server saw since that point. Tests check the single request, that the menu reuses
 * the page it holds, placement and window settings, which links are followed, and calls to the
 * help engine together with the current folder at each call.
 */
#include "../CorvelloFixture.h"
#include "help/HelpEngine.h"
#include "support/WebWindowChecks.h"
#include "web/MakersHost.h"

#include <QApplication>

namespace {

const QString HowToPath = QStringLiteral("/brindlecove/appfiles/howto.html");
const QString MorePath = QStringLiteral("/brindlecove/appfiles/more.html");
const QString HowToText = QStringLiteral("How to use Corvello\nPick a file on the right.");
const QString Title = QStringLiteral("Corvello 3.1+");

// Each link becomes its own paragraph with the text "link here"; PageText relies on this to expect
// one "\nlink here" per link.
QByteArray HowToPage(const QStringList& links = {})
{
    QByteArray page = "<html><body><h2>How to use Corvello</h2><p>Pick a file on the right.</p>";
    for (const QString& href : links)
        page += "<p><a href=\"" + href.toUtf8() + "\">link here</a></p>";
    return page + "</body></html>";
}

web::WebView* View()
{
    return howto->WebBrowser1->View();
}

// Waits up to 20 s for an exact match of the view's plain text and returns false on timeout, so
// callers can assert on it with a message.
bool Shows(const QString& text)
{
    return QTest::qWaitFor([&] { return View()->toPlainText() == text; }, 20000);
}

// Registers the server environment once for the whole test binary; the variable only holds on to
// the registration.
[[maybe_unused]] testing::Environment* const makersServer = testing::AddGlobalTestEnvironment(new MakersServer);

// Bundles the title, page path, program, forms and view accessor for the shared checks used by the
// start-up tests below.
const WebWindowProgram HowTo = WebWindowOf(Title, HowToPath, Project7, Form7, howto, View);

// Corvello's windows as its start-up routine creates them; the how-to page has arrived.
class HowToTest : public CorvelloTest {
protected:
    // The routes and the starting request count are set before CorvelloTest::SetUp, because
    // start-up already asks for the page. The links are a local file URL, a javascript: URL and
    // the relative "more.html".
    void SetUp() override
    {
        links = QStringList{QUrl::fromLocalFile(Path("c/start/b.txt")).toString(),
                            "javascript:document.write('scripted')", "more.html"};
        MakersServer::server->Route(HowToPath, HttpAnswer::Html(HowToPage(links)));
        MakersServer::server->Route(MorePath, HttpAnswer::Html("<p>more about the browser</p>"));
        first = MakersServer::server->TotalRequestCount();
        CorvelloTest::SetUp();
        ASSERT_EQ(MakersWebHost(), MakersServer::server->HostAndPort());
        ASSERT_TRUE(Shows(PageText())) << View()->toPlainText().toStdString();
    }
    // With three links this is HowToText followed by "\nlink here" three times.
    QString PageText() const { return HowToText + QStringLiteral("\nlink here").repeated(links.size()); }
    void ShowHowTo()
    {
        Form7->HowToUseCorvello1->Action()->trigger();
        ASSERT_TRUE(howto->Visible());
        // Activation goes through the window manager and arrives later, hence the wait.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == howto->Widget(); }));
    }
    // What the window manager does when the active window goes away, or the user clicks the main window.
    void ActivateMainWindow()
    {
        Form7->Widget()->raise();
        Form7->Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form7->Widget(); }));
    }
    QStringList Requests() const { return RequestsSince(first); }

    QStringList links;
    qsizetype first = 0;
};

class StartUpTest : public CorvelloStartUpTest { };

// The page is requested once during start-up, and the request count is read inside Start, while
// the window is still hidden.
TEST_F(StartUpTest, AsksForTheHowToPageOnceAlthoughTheWindowIsNeverShown)
{
    MakersServer::server->Route(HowToPath, HttpAnswer::Html(HowToPage()));
    const qsizetype first = MakersServer::server->TotalRequestCount();
    Start([] {
        EXPECT_EQ(View()->RequestCount(), 1) << "asked for during start-up";
        EXPECT_TRUE(Shows(HowToText)) << View()->toPlainText().toStdString();
        EXPECT_TRUE(Form7->Visible());
        EXPECT_FALSE(howto->Visible());
    });
    EXPECT_EQ(RequestsSince(first), QStringList{"GET " + HowToPath});
    EXPECT_TRUE(errors.shown.empty()) << errors.Texts().join(u'\n').toStdString();
}

// The first showing uses the set position 196,107. After a move and a close, the next showing
// keeps the user's position. Neither showing pauses for progress nor asks the server again.
TEST_F(HowToTest, MenuShowsTheHeldPageWithoutAskingAgain)
{
    ProgressWatcher progress;
    ShowHowTo();
    EXPECT_EQ(howto->Widget()->pos(), QPoint(196, 107));
    EXPECT_EQ(View()->toPlainText(), PageText());
    EXPECT_TRUE(howto->WebBrowser1->Focused());

    howto->Widget()->move(240, 150);
    howto->Widget()->close();
    EXPECT_FALSE(howto->Visible());
    EXPECT_FALSE(howto->Widget()->isVisible());
    ActivateMainWindow();
    ShowHowTo();
    EXPECT_EQ(howto->Widget()->pos(), QPoint(240, 150)) << "later showings keep the user's place";
    EXPECT_EQ(View()->toPlainText(), PageText());
    EXPECT_TRUE(howto->WebBrowser1->Focused());

    EXPECT_TRUE(progress.steps.empty()) << "no progress pause";
    EXPECT_EQ(View()->RequestCount(), 1);
    EXPECT_EQ(Requests(), QStringList{"GET " + HowToPath});
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(HowToTest, MenuLeavesAVisibleWindowAsItIs)
{
    // Each pass leaves the window normal and closed again, so the next state starts from the same
    // point.
    for (TWindowState state : {wsNormal, wsMinimized}) {
        SCOPED_TRACE(state == wsNormal ? "covered by the main window" : "minimised");
        ShowHowTo();
        howto->SetWindowState(state);
        ActivateMainWindow();
        const QPoint at = howto->Widget()->pos();

        // Per the message below, the watch must stay empty: the menu must not show, move, raise or
        // activate a window already visible.
        WindowWatch watch(howto->Widget());
        Form7->HowToUseCorvello1->Action()->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), Form7->Widget());
        EXPECT_TRUE(watch.seen.isEmpty()) << "not shown, moved, raised or activated again";
        EXPECT_EQ(howto->Widget()->pos(), at);
        EXPECT_EQ(howto->WindowState(), state) << "not restored";
        EXPECT_TRUE(howto->Visible());
        howto->SetWindowState(wsNormal);
        howto->Widget()->close();
    }
    EXPECT_EQ(Requests(), QStringList{"GET " + HowToPath});
}

TEST_F(HowToTest, FollowsWebLinksOnlyAndKeepsThePageItReached)
{
    ShowHowTo();
    QStringList expected{"GET " + HowToPath};
    // The file and javascript: links leave the page and the request count as they were. Only
    // "more.html" is loaded, resolved against the page's folder to MorePath.
    for (const QString& href : links) {
        SCOPED_TRACE(href.toStdString());
        const int asked = View()->RequestCount();
        ClickLink(View(), href);
        if (!href.startsWith("more")) {
            EXPECT_EQ(View()->toPlainText(), PageText());
            EXPECT_EQ(View()->RequestCount(), asked);
            continue;
        }
        expected << "GET " + MorePath;
        EXPECT_TRUE(Shows("more about the browser")) << View()->toPlainText().toStdString();
    }
    EXPECT_EQ(Requests(), expected);

    howto->Widget()->close();
    ActivateMainWindow();
    ShowHowTo();
    EXPECT_EQ(View()->toPlainText(), QStringLiteral("more about the browser")) << "the page the user moved on to";
    EXPECT_EQ(Requests(), expected);
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(HowToTest, WindowSettings)
{
    ShowHowTo();
    QWidget* window = howto->Widget();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("How to use Corvello 3.2+"));
    EXPECT_EQ(howto->Width(), 696);
    EXPECT_EQ(howto->Height(), 480);
    // The client area is 8 pixels narrower and 27 pixels lower than the outer size.
    EXPECT_EQ(howto->ClientWidth(), 688);
    EXPECT_EQ(howto->ClientHeight(), 453);
    EXPECT_EQ(window->pos(), QPoint(196, 107)) << "the given place, not centred";
    const Qt::WindowFlags buttons = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    EXPECT_EQ(window->windowFlags() & buttons, buttons);
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "sizeable";
    EXPECT_EQ(howto->WebBrowser1->Widget()->geometry(), QRect(16, 8, 657, 433));

    window->resize(900, 650);
    QCoreApplication::processEvents();
    // The browser keeps its fixed geometry after the window grows, so it is not anchored to the
    // window's edges.
    EXPECT_EQ(howto->WebBrowser1->Widget()->geometry(), QRect(16, 8, 657, 433)) << "does not follow a resize";

    // Focus goes to the rich edit first, so the final check proves that activating the how-to
    // window moves it back into the browser.
    Form7->RichEdit1->SetFocus();
    ActivateMainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
    EXPECT_TRUE(howto->WebBrowser1->Focused()) << "activating the window puts the focus in the browser";
}

TEST_F(StartUpTest, PageThatCannotBeHadShowsTheControlsTextAndNoErrorBox)
{
    CheckPageThatCannotBeHad(HowTo);
    EXPECT_TRUE(errors.shown.empty()) << errors.Texts().join(u'\n').toStdString();
}

// Each case needs a process of its own, one that has not read the makers' host yet.
class HowToHostDeathTest : public StartUpTest { };

TEST_F(HowToHostDeathTest, StartUpGoesOnWhateverTheHostGives)
{
    CheckStartUpGoesOnWhateverTheHostGives(HowTo);
}

// Notes the current folder at the moment of each request, which is where a bare name resolves.
class FolderNotingHelpEngine : public help::HelpEngine {
public:
    // Records file, command, data and the current folder, then reports success without showing
    // anything.
    bool Help(const QString& file, unsigned command, quintptr data) override
    {
        calls << QStringLiteral("%1 %2 %3 in %4").arg(file).arg(command).arg(data).arg(QDir::currentPath());
        return true;
    }
    QStringList calls;
};

// The menu replaces the application's "other.hlp" with "Crvl3.hlp" and asks the engine afresh on
// each use with command 11 and data 0. The folder noted at each call follows the browser's folder.
TEST_F(HowToTest, HelpFileAsksTheEngineEachTimeInTheBrowsersFolder)
{
    FolderNotingHelpEngine engine;
    const ScopedServices services({.help = &engine});
    Application->SetHelpFile(QStringLiteral("other.hlp"));
    Form7->HelpFile1->Action()->trigger();
    QListWidget* folders = Form7->DirectoryListBox1->List();
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, RowCenter(folders, RowOf(folders, "sub1")));
    ASSERT_EQ(Cwd(), QStringLiteral("/c/start/sub1"));
    Form7->HelpFile1->Action()->trigger();
    EXPECT_EQ(engine.calls,
              (QStringList{"Crvl3.hlp 11 0 in " + Path("c/start"), "Crvl3.hlp 11 0 in " + Path("c/start/sub1")}));
    EXPECT_EQ(Application->HelpFile(), QStringLiteral("Crvl3.hlp"));
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(HowToTest, HelpEngineLooksForTheBareNameInTheBrowsersFolder)
{
    // A stand-in for the engine's own "cannot find" box that writes down what it was given.
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    const QString args = tools.filePath("args");
    QFile script(tools.filePath("winhelp"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes to a ".part" file and then renames it, so the wait below sees the
    // arguments file only once it is complete.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + args.toLocal8Bit() + ".part\" && mv \"" +
                 args.toLocal8Bit() + ".part\" \"" + args.toLocal8Bit() + "\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    help::DesktopHelpEngine engine(script.fileName());
    const ScopedServices services({.help = &engine});

    QListWidget* folders = Form7->DirectoryListBox1->List();
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, RowCenter(folders, RowOf(folders, "sub2")));
    ASSERT_EQ(Cwd(), QStringLiteral("/c/start/sub2"));
    Form7->HelpFile1->Action()->trigger();
    QFile given(args);
    ASSERT_TRUE(QTest::qWaitFor([&] { return given.exists(); }, 20000));
    ASSERT_TRUE(given.open(QIODevice::ReadOnly));
    // The desktop engine passes the bare name and then that name resolved in the browser's current
    // folder.
    EXPECT_EQ(QString::fromLocal8Bit(given.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"Crvl3.hlp", Path("c/start/sub2/Crvl3.hlp")}));
    EXPECT_TRUE(errors.shown.empty());
}

}  // namespace
