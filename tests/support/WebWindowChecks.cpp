#include "WebWindowChecks.h"

#include "AppFixture.h"
#include "web/Fetch.h"
#include "web/MakersHost.h"

#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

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

WindowWatch::WindowWatch(QWidget* window) : window_(window)
{
    window->installEventFilter(this);
}

WindowWatch::~WindowWatch()
{
    window_->removeEventFilter(this);
}

bool WindowWatch::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::ZOrderChange:
    case QEvent::WindowActivate:
        seen << event->type();
        break;
    default:
        break;
    }
    return false;
}

HttpTestServer* MakersServer::server = nullptr;

void MakersServer::SetUp()
{
    EnsureQApplication();
    server = new HttpTestServer;
    qputenv("MAKERS_WEB_HOST", server->HostAndPort().toLatin1());
}

void MakersServer::TearDown()
{
    delete server;
    server = nullptr;
}

QStringList RequestsSince(qsizetype first)
{
    QStringList out;
    const QList<HttpRequest> all = MakersServer::server->Requests();
    for (qsizetype i = first; i < all.size(); ++i)
        out << QString::fromLatin1(all[i].method) + u' ' + all[i].path;
    return out;
}

void CheckPageThatCannotBeHad(const WebWindowProgram& program)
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
    Application->SetTitle(program.title);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakersServer::server->Route(program.pagePath, c.answer);
        program.createWebForm(c.timeoutMs);
        web::WebView* view = program.view();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->toPlainText().contains("cannot be displayed"); }, 20000));
        const QString text = view->toPlainText();
        EXPECT_TRUE(text.contains(MakersUrl(program.pagePath))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_FALSE(text.contains("own words"));
        EXPECT_FALSE(program.webForm()->Visible());
        EXPECT_EQ(view->RequestCount(), 1) << "not tried again";
        program.destroyWebForm();
    }
}

namespace {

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
int StartWithHost(const WebWindowProgram& program, const HostCase& c)
{
    NotingErrorBox errors;
    const ScopedServices services({.errorBox = &errors});
    const QByteArray host = c.host.isEmpty() ? "127.0.0.1:" + QByteArray::number(HttpTestServer::ClosedPort()) : c.host;
    qputenv("MAKERS_WEB_HOST", host);
    QStringList wrong;
    QTimer::singleShot(0, [&] {
        web::WebView* view = program.view();
        if (c.shown.isEmpty() && (!view->toPlainText().isEmpty() || view->RequestCount() != 0))
            wrong << "the browser holds a page or asked for one";
        if (!c.shown.isEmpty() && !QTest::qWaitFor([&] { return view->toPlainText().contains(c.shown); }, 20000))
            wrong << "the browser holds: " + view->toPlainText();
        TForm* main = program.mainForm();
        if (!main->Visible() || !main->Widget()->isVisible() || program.webForm()->Visible())
            wrong << "not only the main window is shown";
        Application->Terminate();
    });
    program.startUp();
    if (errors.shown != (c.error.isEmpty() ? QStringList() : QStringList{program.title + u'|' + c.error}))
        wrong << "Error boxes: " + errors.shown.join(u'\n');
    std::fprintf(stderr, "%s\n", qPrintable(wrong.join(u'\n')));
    return wrong.isEmpty() ? 0 : 1;
}

}  // namespace

void CheckStartUpGoesOnWhateverTheHostGives(const WebWindowProgram& program)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto invalid = [&](const QString& host) {
        return QStringLiteral("The address \"http://%1%2\" is not a valid web address.").arg(host, program.pagePath);
    };
    const HostCase cases[] = {
        {{}, {}, "The server refused the connection."},
        {"bad host", invalid("bad host"), {}},
        {"127.0.0.1:99999", invalid("127.0.0.1:99999"), {}},
    };
    for (const HostCase& c : cases)
        EXPECT_EXIT(std::_Exit(StartWithHost(program, c)), testing::ExitedWithCode(0), "") << c.host.toStdString();
}
