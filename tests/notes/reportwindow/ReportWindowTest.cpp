#include "support/AppFixture.h"
#include "support/HttpTestServer.h"

#include "Project1.h"
#include "Unit1.h"
#include "Unit10.h"
#include "Unit13.h"
#include "Unit2.h"
#include "web/Fetch.h"
#include "web/MakersHost.h"
#include "web/WebView.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

const QString ReportPath = QStringLiteral("/brindlecove/appfiles/System.htm");
const QByteArray ReportPage = "<html><body><h2>Varnick 1.0</h2><p>load 12%</p></body></html>";
const QString ReportText = QStringLiteral("Varnick 1.0\nload 12%");
const QString Title = QStringLiteral("Ravenfold 1.4+");

web::WebView* View()
{
    return Form13->WebBrowser1->View();
}

bool Shows(const QString& text)
{
    return QTest::qWaitFor([&] { return View()->toPlainText() == text; }, 20000);
}

void Click(TControl* button)
{
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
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

class ReportWindowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        server = MakersServer::server;
        ASSERT_EQ(MakersWebHost(), server->HostAndPort());
        server->Route(ReportPath, HttpAnswer::Html(ReportPage));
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
    QStringList Requests() const
    {
        QStringList out;
        const QList<HttpRequest> all = server->Requests();
        for (qsizetype i = firstRequest; i < all.size(); ++i)
            out << QString::fromLatin1(all[i].method) + u' ' + all[i].path;
        return out;
    }

    HttpTestServer* server = nullptr;
    int firstRequest = 0;
};

TEST_F(ReportWindowTest, StartUpAsksForThePageOnceAlthoughTheWindowIsNeverShown)
{
    bool checked = false;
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
    const QPoint centred((Screen::Width() - 696) / 2, (Screen::Height() - 480) / 2);
    EXPECT_EQ(Form13->Widget()->pos(), centred);
    EXPECT_EQ(View()->toPlainText(), ReportText);
    EXPECT_TRUE(Form13->WebBrowser1->Focused());

    const QPoint moved = centred + QPoint(37, -21);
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
    EXPECT_EQ(View()->RequestCount(), 1);
    EXPECT_EQ(Requests(), QStringList{"GET " + ReportPath});
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(ReportWindowTest, ServerSystemLeavesAVisibleWindowAsItIs)
{
    CreateWindows();
    for (TWindowState state : {wsNormal, wsMinimized}) {
        SCOPED_TRACE(state == wsNormal ? "covered by the main window" : "minimised");
        ServerSystem();
        Form13->SetWindowState(state);
        ActivateMainWindow();
        const QPoint at = Form13->Widget()->pos();

        WindowWatch watch(Form13->Widget());
        Click(Form1->BitBtn2);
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
    const Case cases[] = {
        {QUrl::fromLocalFile(local.fileName()).toString(), {}, ReportText},
        {"javascript:document.write('scripted')", {}, ReportText},
        {"more.htm", "/brindlecove/appfiles/more.htm", "more on Varnick"},
    };
    QByteArray page = ReportPage;
    for (const Case& c : cases)
        page.replace("</body>", "<p><a href=\"" + c.href.toUtf8() + "\">link here</a></p></body>");
    server->Route(ReportPath, HttpAnswer::Html(page));
    server->Route("/brindlecove/appfiles/more.htm", HttpAnswer::Html("<p>more on Varnick</p>"));
    const QString startText = ReportText + QStringLiteral("\nlink here").repeated(std::size(cases));
    CreateWindows(startText);
    ServerSystem();

    QStringList expected{"GET " + ReportPath};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href.toStdString());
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
    EXPECT_EQ(Form13->ClientWidth(), 688);
    EXPECT_EQ(Form13->ClientHeight(), 453);
    const Qt::WindowFlags buttons = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    EXPECT_EQ(window->windowFlags() & buttons, buttons);
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "sizeable";
    EXPECT_EQ(QColor(window->grab().toImage().pixel(4, 440)), QColor(0, 0, 0x80)) << "clNavy below the browser";
    EXPECT_EQ(Form13->Image1->TControl::Widget()->geometry(), QRect(8, 8, 665, 41));
    EXPECT_EQ(Form13->Image1->Picture().size(), QSize(665, 41));
    EXPECT_EQ(Form13->WebBrowser1->Widget()->geometry(), QRect(8, 48, 665, 353));

    window->resize(900, 650);
    QCoreApplication::processEvents();
    EXPECT_EQ(Form13->WebBrowser1->Widget()->geometry(), QRect(8, 48, 665, 353)) << "does not follow a resize";

    Form1->Memo1->SetFocus();
    ActivateMainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
    EXPECT_TRUE(Form13->WebBrowser1->Focused()) << "activating the window puts the focus in the browser";
}

TEST_F(ReportWindowTest, PageThatCannotBeHadShowsTheControlsTextAndNoErrorBox)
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
        server->Route(ReportPath, c.answer);
        // Made by hand rather than by CreateForm, so that the time-out is in place before the request.
        Form13 = new TForm13(Application);
        View()->SetRequestTimeout(c.timeoutMs);
        Form13->DoCreate();
        EXPECT_TRUE(QTest::qWaitFor([] { return View()->toPlainText().contains("cannot be displayed"); }, 20000));
        const QString text = View()->toPlainText();
        EXPECT_TRUE(text.contains(MakersUrl(ReportPath))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_FALSE(text.contains("own words"));
        EXPECT_FALSE(Form13->Visible());
        EXPECT_EQ(View()->RequestCount(), 1) << "not tried again";
        delete Form13;
        Form13 = nullptr;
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
        if (!Form1->Visible() || !Form1->Widget()->isVisible() || Form13->Visible())
            wrong << "not only the main window is shown";
        Application->Terminate();
    });
    Project1();
    if (errors.shown != (c.error.isEmpty() ? QStringList() : QStringList{Title + u'|' + c.error}))
        wrong << "Error boxes: " + errors.shown.join(u'\n');
    std::fprintf(stderr, "%s\n", qPrintable(wrong.join(u'\n')));
    return wrong.isEmpty() ? 0 : 1;
}

// Each case needs a process of its own, one that has not read the makers' host yet.
class ReportHostDeathTest : public AppTest {};

TEST_F(ReportHostDeathTest, StartUpGoesOnWhateverTheHostGives)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const HostCase cases[] = {
        {{}, {}, "The server refused the connection."},
        {"bad host", "The address \"http://bad host/brindlecove/appfiles/System.htm\" is not a valid web address.", {}},
        {"127.0.0.1:99999",
         "The address \"http://127.0.0.1:99999/brindlecove/appfiles/System.htm\" is not a valid web address.", {}},
    };
    for (const HostCase& c : cases)
        EXPECT_EXIT(std::_Exit(StartWithHost(c)), testing::ExitedWithCode(0), "") << c.host.toStdString();
}

}  // namespace
