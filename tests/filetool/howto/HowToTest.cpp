#include "../CorvelloFixture.h"
#include "support/HttpTestServer.h"

#include "Project7.h"
#include "help/HelpEngine.h"
#include "web/Fetch.h"
#include "web/MakersHost.h"
#include "web/WebView.h"

#include <QApplication>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

const QString HowToPath = QStringLiteral("/brindlecove/appfiles/howto.html");
const QString MorePath = QStringLiteral("/brindlecove/appfiles/more.html");
const QString HowToText = QStringLiteral("How to use Corvello\nPick a file on the right.");
const QString Title = QStringLiteral("Corvello 3.1+");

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

bool Shows(const QString& text)
{
    return QTest::qWaitFor([&] { return View()->toPlainText() == text; }, 20000);
}

// Clicks the middle of the link to `href`, as a user would.
void ClickLink(web::WebView* view, const QString& href)
{
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(view->document());
            cursor.setPosition(it.fragment().position() + 2);
            const QPoint point(view->cursorRect(cursor).left() - 1, view->cursorRect(cursor).center().y());
            ASSERT_EQ(view->anchorAt(point), href);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
            return;
        }
    }
    FAIL() << "no link to " << href.toStdString();
}

// Counts what would show that a window was moved, raised, activated or shown again.
class WindowWatch : public QObject {
public:
    explicit WindowWatch(QWidget* window) : window_(window) { window->installEventFilter(this); }
    ~WindowWatch() override { window_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show: case QEvent::Move: case QEvent::ZOrderChange: case QEvent::WindowActivate:
            seen << event->type();
            break;
        default:
            break;
        }
        return false;
    }
    QList<QEvent::Type> seen;

private:
    QWidget* window_;
};

// The makers' host is read once per process: one loopback server stands in for it for the whole run.
class MakersServer : public testing::Environment {
public:
    void SetUp() override
    {
        EnsureQApplication();
        server = new HttpTestServer;
        qputenv("MAKERS_WEB_HOST", server->HostAndPort().toLatin1());
    }
    void TearDown() override
    {
        delete server;
        server = nullptr;
    }
    static HttpTestServer* server;
};

HttpTestServer* MakersServer::server = nullptr;
[[maybe_unused]] testing::Environment* const makersServer = testing::AddGlobalTestEnvironment(new MakersServer);

// "GET <path>" of every request the server received since `first`.
QStringList RequestsSince(qsizetype first)
{
    QStringList out;
    const QList<HttpRequest> all = MakersServer::server->Requests();
    for (qsizetype i = first; i < all.size(); ++i)
        out << QString::fromLatin1(all[i].method) + u' ' + all[i].path;
    return out;
}

// Corvello's windows as its start-up routine creates them; the how-to page has arrived.
class HowToTest : public CorvelloTest {
protected:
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
    QString PageText() const { return HowToText + QStringLiteral("\nlink here").repeated(links.size()); }
    void ShowHowTo()
    {
        Form7->HowToUseCorvello1->Action()->trigger();
        ASSERT_TRUE(howto->Visible());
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

// Start-up as the program runs it, in a folder of the test's own on a drive of its own.
class StartUpTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(root.isValid());
        drives.Add(root.path());
        saved = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(root.path()));
    }
    void TearDown() override
    {
        AppTest::TearDown();
        QDir::setCurrent(saved);
    }
    QTemporaryDir root;
    FakeDriveTable drives;
    QString saved;
};

TEST_F(StartUpTest, AsksForTheHowToPageOnceAlthoughTheWindowIsNeverShown)
{
    MakersServer::server->Route(HowToPath, HttpAnswer::Html(HowToPage()));
    const qsizetype first = MakersServer::server->TotalRequestCount();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        checked = true;
        EXPECT_EQ(View()->RequestCount(), 1) << "asked for during start-up";
        EXPECT_TRUE(Shows(HowToText)) << View()->toPlainText().toStdString();
        EXPECT_TRUE(Form7->Visible());
        EXPECT_FALSE(howto->Visible());
        Application->Terminate();
    });
    Project7();
    EXPECT_TRUE(checked);
    EXPECT_EQ(RequestsSince(first), QStringList{"GET " + HowToPath});
    EXPECT_TRUE(errors.shown.empty()) << errors.Texts().join(u'\n').toStdString();
}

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
    for (TWindowState state : {wsNormal, wsMinimized}) {
        SCOPED_TRACE(state == wsNormal ? "covered by the main window" : "minimised");
        ShowHowTo();
        howto->SetWindowState(state);
        ActivateMainWindow();
        const QPoint at = howto->Widget()->pos();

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
    EXPECT_EQ(howto->ClientWidth(), 688);
    EXPECT_EQ(howto->ClientHeight(), 453);
    EXPECT_EQ(window->pos(), QPoint(196, 107)) << "the given place, not centred";
    const Qt::WindowFlags buttons = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    EXPECT_EQ(window->windowFlags() & buttons, buttons);
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "sizeable";
    EXPECT_EQ(howto->WebBrowser1->Widget()->geometry(), QRect(16, 8, 657, 433));

    window->resize(900, 650);
    QCoreApplication::processEvents();
    EXPECT_EQ(howto->WebBrowser1->Widget()->geometry(), QRect(16, 8, 657, 433)) << "does not follow a resize";

    Form7->RichEdit1->SetFocus();
    ActivateMainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
    EXPECT_TRUE(howto->WebBrowser1->Focused()) << "activating the window puts the focus in the browser";
}

TEST_F(StartUpTest, PageThatCannotBeHadShowsTheControlsTextAndNoErrorBox)
{
    HttpAnswer missing = HttpAnswer::Html("<p>the server's own words</p>");
    missing.status = 404;
    HttpAnswer silent;
    silent.delayMs = HttpAnswer::NeverAnswer;
    struct Case {
        const char* name;
        HttpAnswer answer;
        QString reason;
        int timeoutMs;
    };
    const Case cases[] = {
        {"missing page", missing, "HTTP 404 Not Found", web::DefaultRequestTimeoutMs},
        {"server that never answers", silent, "The server did not answer in time.", 300},
    };
    Application->SetTitle(Title);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakersServer::server->Route(HowToPath, c.answer);
        // Made by hand rather than by CreateForm, so that the time-out is in place before the request.
        howto = new Thowto(Application);
        View()->SetRequestTimeout(c.timeoutMs);
        howto->DoCreate();
        EXPECT_TRUE(QTest::qWaitFor([] { return View()->toPlainText().contains("cannot be displayed"); }, 20000));
        const QString text = View()->toPlainText();
        EXPECT_TRUE(text.contains(MakersUrl(HowToPath))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_FALSE(text.contains("own words"));
        EXPECT_FALSE(howto->Visible());
        EXPECT_EQ(View()->RequestCount(), 1) << "not tried again";
        delete howto;
        howto = nullptr;
    }
    EXPECT_TRUE(errors.shown.empty()) << errors.Texts().join(u'\n').toStdString();
}

struct HostCase {
    QByteArray host;  // empty: a loopback port where nothing listens
    QString error;    // the one Error box expected, or none
    QString shown;    // what the browser holds once start-up is done (contains); empty: no page
};

// Notes each Error box with whether the main window was up by then.
class NotingErrorBox : public ErrorBox {
public:
    void Show(const QString& caption, const QString& text) override
    {
        const bool mainShown = Application->MainForm() && Application->MainForm()->Visible();
        shown << caption + u'|' + text + (mainShown ? " (after the main window was shown)" : "");
    }
    QStringList shown;
};

// Runs the start-up routine with the makers' host set to the case's; 0 when all went as expected,
// else 1 with what went otherwise on stderr.
int StartWithHost(const HostCase& c)
{
    NotingErrorBox errors;
    Application->SetErrorBox(&errors);
    const QByteArray host =
        c.host.isEmpty() ? "127.0.0.1:" + QByteArray::number(HttpTestServer::ClosedPort()) : c.host;
    qputenv("MAKERS_WEB_HOST", host);
    QStringList wrong;
    QTimer::singleShot(0, [&] {
        if (c.shown.isEmpty() && (!View()->toPlainText().isEmpty() || View()->RequestCount() != 0))
            wrong << "the browser holds a page or asked for one";
        if (!c.shown.isEmpty() && !QTest::qWaitFor([&] { return View()->toPlainText().contains(c.shown); }, 20000))
            wrong << "the browser holds: " + View()->toPlainText();
        if (!Form7->Visible() || !Form7->Widget()->isVisible() || howto->Visible())
            wrong << "not only the main window is shown";
        Application->Terminate();
    });
    Project7();
    if (errors.shown != (c.error.isEmpty() ? QStringList() : QStringList{Title + u'|' + c.error}))
        wrong << "Error boxes: " + errors.shown.join(u'\n');
    std::fprintf(stderr, "%s\n", qPrintable(wrong.join(u'\n')));
    return wrong.isEmpty() ? 0 : 1;
}

// Each case needs a process of its own, one that has not read the makers' host yet.
class HowToHostDeathTest : public StartUpTest {};

TEST_F(HowToHostDeathTest, StartUpGoesOnWhateverTheHostGives)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const HostCase cases[] = {
        {{}, {}, "The server refused the connection."},
        {"bad host", "The address \"http://bad host/brindlecove/appfiles/howto.html\" is not a valid web address.", {}},
        {"127.0.0.1:99999",
         "The address \"http://127.0.0.1:99999/brindlecove/appfiles/howto.html\" is not a valid web address.", {}},
    };
    for (const HostCase& c : cases)
        EXPECT_EXIT(std::_Exit(StartWithHost(c)), testing::ExitedWithCode(0), "") << c.host.toStdString();
}

// Notes the current folder at the moment of each request, which is where a bare name resolves.
class FolderNotingHelpEngine : public help::HelpEngine {
public:
    bool Help(const QString& file, unsigned command, quintptr data) override
    {
        calls << QStringLiteral("%1 %2 %3 in %4").arg(file).arg(command).arg(data).arg(QDir::currentPath());
        return true;
    }
    QStringList calls;
};

TEST_F(HowToTest, HelpFileAsksTheEngineEachTimeInTheBrowsersFolder)
{
    FolderNotingHelpEngine engine;
    Application->SetHelpEngine(&engine);
    Application->SetHelpFile(QStringLiteral("other.hlp"));
    Form7->HelpFile1->Action()->trigger();
    QListWidget* folders = Form7->DirectoryListBox1->List();
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, RowCenter(folders, RowOf(folders, "sub1")));
    ASSERT_EQ(Cwd(), QStringLiteral("/c/start/sub1"));
    Form7->HelpFile1->Action()->trigger();
    EXPECT_EQ(engine.calls, (QStringList{"Crvl3.hlp 11 0 in " + Path("c/start"), "Crvl3.hlp 11 0 in " + Path("c/start/sub1")}));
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
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + args.toLocal8Bit() + ".part\" && mv \""
                 + args.toLocal8Bit() + ".part\" \"" + args.toLocal8Bit() + "\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    help::DesktopHelpEngine engine(script.fileName());
    Application->SetHelpEngine(&engine);

    QListWidget* folders = Form7->DirectoryListBox1->List();
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, RowCenter(folders, RowOf(folders, "sub2")));
    ASSERT_EQ(Cwd(), QStringLiteral("/c/start/sub2"));
    Form7->HelpFile1->Action()->trigger();
    QFile given(args);
    ASSERT_TRUE(QTest::qWaitFor([&] { return given.exists(); }, 20000));
    ASSERT_TRUE(given.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(given.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"Crvl3.hlp", Path("c/start/sub2/Crvl3.hlp")}));
    EXPECT_TRUE(errors.shown.empty());
}

}  // namespace
