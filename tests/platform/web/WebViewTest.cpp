#include "support/AppFixture.h"
#include "support/EndlessSources.h"
#include "support/HttpTestServer.h"
#include "web/Fetch.h"
#include "web/PageBounds.h"
#include "web/WebView.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <optional>

namespace {

QByteArray Png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool NoWindowShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            return false;
    return QApplication::activeModalWidget() == nullptr;
}

// How much of its own time the window may spend between two turns of its event loop while pictures
// arrive; the sanitizers make every step of the program about twice as slow.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 AnsweringBoundMs = 500;
#else
constexpr qint64 AnsweringBoundMs = 250;
#endif

// The processor time this thread has used: unlike the wall clock, a busy machine does not stretch it.
qint64 ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class WebViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQApplication(); }

    // The result of the next PageLoaded, nothing when none came.
    std::optional<bool> WaitForPage(web::WebView& view)
    {
        QSignalSpy spy(&view, &web::WebView::PageLoaded);
        if (!spy.wait(20000))
            return std::nullopt;
        return spy.takeFirst().at(0).toBool();
    }

    std::optional<bool> Open(web::WebView& view, const QString& url)
    {
        QSignalSpy spy(&view, &web::WebView::PageLoaded);
        EXPECT_EQ(view.Navigate(url), web::S_OK) << url.toStdString();
        if (!spy.wait(20000))
            return std::nullopt;
        return spy.takeFirst().at(0).toBool();
    }

    // Clicks the middle of the link whose address is `href`, as a user would.
    void ClickLink(web::WebView& view, const QString& href)
    {
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref() != href)
                    continue;
                QTextCursor cursor(view.document());
                cursor.setPosition(fragment.position() + 2);
                const QRect caret = view.cursorRect(cursor);
                const QPoint point(caret.left() - 1, caret.center().y());
                ASSERT_EQ(view.anchorAt(point), href);
                QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
                return;
            }
        }
        FAIL() << "no link to " << href.toStdString();
    }

    void Show(web::WebView& view)
    {
        view.resize(640, 480);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Serves `count` copies of a picture under /<folder>/<n>.<ext>; the page that shows them, one a paragraph.
    QByteArray ServePictures(const char* folder, int count, const char* ext, const char* type, const QByteArray& bytes)
    {
        QByteArray page;
        for (int i = 0; i < count; ++i) {
            const QByteArray path = "/" + QByteArray(folder) + "/" + QByteArray::number(i) + "." + ext;
            server.Route(QString::fromLatin1(path), HttpAnswer::Content(type, bytes));
            page += "<p><img src=\"" + path + "\"></p>";
        }
        return page;
    }

    // Waits until no picture has been asked for in a second and the last of them is laid out;
    // returns how many requests the server had.
    int WaitForPictures()
    {
        int asked = -1;
        while (asked != server.TotalRequestCount()) {
            asked = server.TotalRequestCount();
            QTest::qWait(1000);
        }
        QTest::qWait(2 * web::PictureBatchMs);
        return asked;
    }

    HttpTestServer server;
};

TEST_F(WebViewTest, ShowsThePageInItsEncoding)
{
    struct Case {
        QByteArray contentType, body;
        QString shown;
    };
    const Case cases[] = {
        {"text/html; charset=utf-8", "<html><body><h1>Report</h1><p>Caf\xc3\xa9 open</p></body></html>",
         QStringLiteral("Report\nCaf\u00e9 open")},
        {"text/html; charset=ISO-8859-1", "<p>Caf\xe9</p>", QStringLiteral("Caf\u00e9")},
        {"text/html", "<html><head><meta charset=\"utf-8\"></head><body>\xc3\xa9t\xc3\xa9</body></html>",
         QStringLiteral("\u00e9t\u00e9")},
        {"text/plain", "<b>not bold</b>", QStringLiteral("<b>not bold</b>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        server.Route("/page", HttpAnswer::Content(c.contentType, c.body));
        web::WebView view;
        EXPECT_EQ(Open(view, server.Url("/page")), true);
        EXPECT_EQ(view.toPlainText(), c.shown);
        EXPECT_TRUE(view.isReadOnly());
    }
    EXPECT_EQ(server.RequestCount("/page"), static_cast<int>(std::size(cases)));
}

TEST_F(WebViewTest, FailedPageShowsOnlyTheControlsText)
{
    HttpAnswer notFound = HttpAnswer::Html("<p>the server's own words</p>");
    notFound.status = 404;
    server.Route("/gone", notFound);
    HttpAnswer silent;
    silent.delayMs = HttpAnswer::NeverAnswer;
    server.Route("/silent", silent);
    server.Route("/huge", HttpAnswer::Content("text/plain", QByteArray(web::MaxBodyBytes + 1, 'x')));
    for (HttpAnswer::End end : {HttpAnswer::End::Close, HttpAnswer::End::Never}) {
        HttpAnswer unsized = HttpAnswer::Content("text/plain", QByteArray(web::MaxBodyBytes + 1, 'x'));
        unsized.end = end;
        server.Route(end == HttpAnswer::End::Close ? "/closing" : "/endless", unsized);
    }
    server.Route("/loop", HttpAnswer::Redirect("/loop"));
    server.Route("/tofile", HttpAnswer::Redirect("file:///etc/hostname"));

    struct Case {
        QString url, reason;
        int timeoutMs = web::DefaultRequestTimeoutMs;
    };
    const Case cases[] = {
        {server.Url("/gone"), "HTTP 404 Not Found"},
        {server.Url("/nothing-here"), "HTTP 404 Not Found"},
        {QStringLiteral("http://127.0.0.1:%1/page").arg(HttpTestServer::ClosedPort()), "refused the connection"},
        {server.Url("/silent"), "did not answer in time", 500},
        {server.Url("/huge"), "larger than 8 MiB"},
        {server.Url("/closing"), "larger than 8 MiB"},
        {server.Url("/endless"), "larger than 8 MiB"},
        {server.Url("/loop"), "redirects too many times"},
        {server.Url("/tofile"), "redirects to an address that is not followed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        web::WebView view;
        view.SetRequestTimeout(c.timeoutMs);
        EXPECT_EQ(Open(view, c.url), false);
        const QString text = view.toPlainText();
        EXPECT_TRUE(text.startsWith("The page cannot be displayed")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.url)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_FALSE(text.contains("server's own words"));
        EXPECT_TRUE(NoWindowShown());
    }
}

TEST_F(WebViewTest, FollowsAtMostFiveRedirects)
{
    for (int i = 0; i < 7; ++i)
        server.Route(QStringLiteral("/r%1").arg(i), HttpAnswer::Redirect(QStringLiteral("/r%1").arg(i + 1).toUtf8()));
    for (int chain : {1, web::MaxRedirects, web::MaxRedirects + 1}) {
        SCOPED_TRACE(chain);
        server.Route(QStringLiteral("/r%1").arg(chain), HttpAnswer::Html("<p>arrived</p>"));
        web::WebView view;
        const bool allowed = chain <= web::MaxRedirects;
        EXPECT_EQ(Open(view, server.Url("/r0")), allowed);
        EXPECT_EQ(view.toPlainText() == "arrived", allowed);
        server.Route(QStringLiteral("/r%1").arg(chain),
                     HttpAnswer::Redirect(QStringLiteral("/r%1").arg(chain + 1).toUtf8()));
    }
    EXPECT_EQ(server.RequestCount("/r6"), 0);

    server.Route("/loop", HttpAnswer::Redirect("/loop"));
    web::WebView view;
    EXPECT_EQ(Open(view, server.Url("/loop")), false);
    EXPECT_EQ(server.RequestCount("/loop"), 1 + web::MaxRedirects);
    EXPECT_EQ(view.RequestCount(), 1);
}

TEST_F(WebViewTest, FollowsOnlyHttpLinksResolvedAgainstThePage)
{
    server.Route("/start", HttpAnswer::Redirect("/dir/page.html"));
    server.Route("/dir/page.html",
                 HttpAnswer::Html("<p><a href=\"file:///etc/hostname\">local file</a></p>"
                                  "<p><a href=\"javascript:alert(1)\">script link</a></p>"
                                  "<p><a href=\"data:text/html,hello\">data link</a></p>"
                                  "<p><a href=\"mailto:someone@example.com\">mail link</a></p>"
                                  "<p><a href=\"ftp://127.0.0.1/x\">ftp link</a></p>"
                                  "<p><a href=\"next.html\">next page</a></p>"
                                  "<p><a href=\"" +
                                  server.Url("/abs.html").toUtf8() + "\">absolute</a></p>"));
    server.Route("/dir/next.html", HttpAnswer::Html("<p>next</p>"));
    server.Route("/abs.html", HttpAnswer::Html("<p>absolute page</p>"));

    struct Case {
        QString href, path, shown;  // path empty: not followed
    };
    const Case cases[] = {
        {"file:///etc/hostname", "", ""},
        {"javascript:alert(1)", "", ""},
        {"data:text/html,hello", "", ""},
        {"mailto:someone@example.com", "", ""},
        {"ftp://127.0.0.1/x", "", ""},
        {"next.html", "/dir/next.html", "next"},
        {server.Url("/abs.html"), "/abs.html", "absolute page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href.toStdString());
        web::WebView view;
        Show(view);
        ASSERT_EQ(Open(view, server.Url("/start")), true);
        const QString page = view.toPlainText();
        const int before = server.TotalRequestCount();
        ClickLink(view, c.href);
        if (c.path.isEmpty()) {
            QCoreApplication::processEvents();
            EXPECT_EQ(view.RequestCount(), 1);
            EXPECT_EQ(view.toPlainText(), page);
            EXPECT_EQ(server.TotalRequestCount(), before);
        } else {
            EXPECT_EQ(WaitForPage(view), true);
            EXPECT_EQ(view.RequestCount(), 2);
            EXPECT_EQ(view.toPlainText(), c.shown);
            EXPECT_EQ(server.Requests().last().path, c.path);
        }
    }
}

TEST_F(WebViewTest, LoadsOnlyHttpPicturesAndLaysThemOutWhenTheyArrive)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString local = folder.filePath("local.png");
    QImage(50, 500, QImage::Format_RGB32).save(local);
    const QByteArray dataUrl = "data:image/png;base64," + Png(60, 600).toBase64();
    server.Route("/dir/pics/tall.png", HttpAnswer::Content("image/png", Png(40, 300)));
    server.Route("/dir/page.html",
                 HttpAnswer::Html("<p><img src=\"pics/tall.png\"></p>"
                                  "<p><img src=\"" +
                                  QUrl::fromLocalFile(local).toEncoded() +
                                  "\"></p>"
                                  "<p><img src=\"" +
                                  dataUrl + "\"></p>"));
    web::WebView view;
    Show(view);
    ASSERT_EQ(Open(view, server.Url("/dir/page.html")), true);
    view.grab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.document()->size().height() >= 300; }, 20000));
    view.grab();

    const auto shownSize = [&](const QUrl& url) {
        return view.document()->resource(QTextDocument::ImageResource, url).value<QImage>().size();
    };
    EXPECT_EQ(shownSize(QUrl(server.Url("/dir/pics/tall.png"))), QSize(40, 300));
    EXPECT_NE(shownSize(QUrl::fromLocalFile(local)), QSize(50, 500));
    EXPECT_NE(shownSize(QUrl(QString::fromLatin1(dataUrl))), QSize(60, 600));
    EXPECT_LT(view.document()->size().height(), 500);
    EXPECT_EQ(server.RequestCount("/dir/pics/tall.png"), 1);
    EXPECT_EQ(view.RequestCount(), 1);
}

// The page of a careless site: thousands of pictures. The window must go on answering while they
// arrive, and the page must not fetch them all.
TEST_F(WebViewTest, APageOfManyPicturesFetchesABoundedNumberAndLeavesTheWindowAnswering)
{
    constexpr int pictures = 3000;
    const QByteArray page = "<p>pictures</p>" + ServePictures("pics", pictures, "png", "image/png", Png(20, 20));
    server.Route("/many.html", HttpAnswer::Html(page));
    web::WebView view;
    Show(view);

    ASSERT_EQ(Open(view, server.Url("/many.html")), true);
    // From the page shown on, while its pictures arrive: the most processor time the window's
    // thread spent between two runs of a 10 ms timer.
    qint64 lastTick = ThreadCpuMs();
    qint64 longestGap = 0;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = ThreadCpuMs();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    probe.start();
    const int asked = WaitForPictures();
    probe.stop();

    EXPECT_LE(asked - 1, web::MaxPictures);
    EXPECT_GT(asked - 1, 0);
    EXPECT_LT(longestGap, AnsweringBoundMs) << "the window was busy for " << longestGap << " ms of its own time";
    const QUrl first(server.Url("/pics/0.png"));
    EXPECT_EQ(view.document()->resource(QTextDocument::ImageResource, first).value<QImage>().size(), QSize(20, 20));
}

TEST_F(WebViewTest, PicturesStopOnceTheirBytesPassTheBound)
{
    // Each picture is a little under a quarter of the bound: the fifth passes it.
    QImage filled(2700, 1000, QImage::Format_RGB32);
    filled.fill(Qt::blue);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    filled.save(&buffer, "BMP");
    ASSERT_LT(bmp.size() * 4, web::MaxPictureBytes);
    ASSERT_GT(bmp.size() * 5, web::MaxPictureBytes);
    server.Route("/big.html", HttpAnswer::Html(ServePictures("big", 8, "bmp", "image/bmp", bmp)));
    web::WebView view;
    Show(view);
    ASSERT_EQ(Open(view, server.Url("/big.html")), true);
    const auto shown = [&] {
        int count = 0;
        for (int i = 0; i < 8; ++i) {
            const QUrl url(server.Url(QStringLiteral("/big/%1.bmp").arg(i)));
            count += view.document()->resource(QTextDocument::ImageResource, url).value<QImage>().width() == 2700;
        }
        return count;
    };
    // On a busy machine the pictures may still be arriving when the requests have long stopped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() >= 4; }, 20000));
    WaitForPictures();
    EXPECT_EQ(shown(), 4);
}

// Pages whose structure Qt would take minutes to lay out: they are cut where they pass the bounds,
// and the text after the hard part still shows.
TEST_F(WebViewTest, ADeeplyNestedOrLongWordedPageStillShowsTheTextAfterIt)
{
    const QByteArray afterHtml = "<p>after</p>";
    const auto nested = [&](const QByteArray& open, const QByteArray& close, int depth) {
        return open.repeated(depth) + "inside" + close.repeated(depth) + afterHtml;
    };
    const QByteArray wordHtml = "<p>" + QByteArray(web::MaxBodyBytes - 7 - afterHtml.size(), 'w') + "</p>" + afterHtml;
    const QByteArray wordText = QByteArray(web::MaxBodyBytes - 6, 'w') + "\nafter";
    struct Case {
        const char* what;
        HttpAnswer answer;
        bool inside;  // the text inside the deep part shows too
    };
    const Case cases[] = {
        {"20 nested tables", HttpAnswer::Html(nested("<table><tr><td>", "</td></tr></table>", 20)), true},
        {"100,000 nested tables", HttpAnswer::Html(nested("<table><tr><td>", "</td></tr></table>", 100000)), true},
        {"100,000 nested divs", HttpAnswer::Html(nested("<div>", "</div>", 100000)), true},
        {"100,000 nested lists", HttpAnswer::Html(nested("<ul><li>", "</li></ul>", 100000)), true},
        {"an 8 MiB word", HttpAnswer::Html(wordHtml), false},
        {"an 8 MiB word of plain text", HttpAnswer::Content("text/plain", wordText), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.answer.body.size(), web::MaxBodyBytes);
        server.Route("/hard.html", c.answer);
        web::WebView view;
        Show(view);
        ASSERT_EQ(Open(view, server.Url("/hard.html")), true);
        view.grab();
        const QString text = view.toPlainText();
        EXPECT_TRUE(text.endsWith("after")) << text.right(100).toStdString();
        EXPECT_EQ(text.contains("inside"), c.inside);
        if (!c.inside) {
            EXPECT_TRUE(text.startsWith(QString(web::RunBreakChars, u'w')));
            EXPECT_LE(text.count(u'w'), web::MaxRunChars);
        }
    }
}

// A server that sends without end, faster than the window reads: the reply must stop taking
// bytes once they pass the bound, not hold what the network gave it meanwhile.
TEST_F(WebViewTest, AnEndlessAnswerIsCutOnceItPassesTheBound)
{
    EndlessHttpServer endless(64 * web::MaxBodyBytes);
    ASSERT_TRUE(endless.Ready());
    web::WebView view;
    const QString url = endless.Url("/endless.html");
    EXPECT_EQ(Open(view, url), false);
    const QString text = view.toPlainText();
    EXPECT_TRUE(text.contains("The page is larger than 8 MiB.")) << text.toStdString();
    EXPECT_TRUE(text.contains(url)) << text.toStdString();
    const qint64 sent = endless.Stop();
    EXPECT_GT(sent, web::MaxBodyBytes);
    // Beyond the bound: the reply's read buffer, and what the two sockets' kernel buffers hold.
    constexpr qint64 socketBuffers = 16 * 1024 * 1024;
    EXPECT_LT(sent, web::MaxBodyBytes + web::ReadBufferBytes + socketBuffers) << sent << " bytes were sent";
}

TEST_F(WebViewTest, LoadsWhileHiddenAndKeepsItsPage)
{
    HttpAnswer howto = HttpAnswer::Html("<p>how to</p>");
    howto.delayMs = 200;
    server.Route("/howto.html", howto);
    web::WebView view;
    ASSERT_EQ(Open(view, server.Url("/howto.html")), true);
    for (int i = 0; i < 2; ++i) {
        Show(view);
        view.hide();
    }
    Show(view);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.toPlainText(), "how to");
    EXPECT_EQ(view.RequestCount(), 1);
    EXPECT_EQ(server.RequestCount("/howto.html"), 1);
}

TEST_F(WebViewTest, ANewNavigateReplacesOneStillLoading)
{
    HttpAnswer slow = HttpAnswer::Html("<p>slow</p>");
    slow.delayMs = 300;
    server.Route("/slow", slow);
    server.Route("/fast", HttpAnswer::Html("<p>fast</p>"));
    web::WebView view;
    QSignalSpy spy(&view, &web::WebView::PageLoaded);
    EXPECT_EQ(view.Navigate(server.Url("/slow")), web::S_OK);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestCount("/slow") == 1; }, 20000));
    EXPECT_EQ(view.Navigate(server.Url("/fast")), web::S_OK);
    ASSERT_TRUE(spy.wait(20000));
    QTest::qWait(600);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_EQ(view.toPlainText(), "fast");
    EXPECT_EQ(view.RequestCount(), 2);
}

TEST_F(WebViewTest, RefusesAddressesItCannotTake)
{
    struct Case {
        QString address;
        qint32 code;
        QString error;
    };
    const Case cases[] = {
        {"", web::INET_E_INVALID_URL, "No address was given"},
        {"   ", web::INET_E_INVALID_URL, "No address was given"},
        {"mailto:x", web::INET_E_UNKNOWN_PROTOCOL, "The address \"mailto:x\" does not use http or https"},
        {"file:///etc/hostname", web::INET_E_UNKNOWN_PROTOCOL,
         "The address \"file:///etc/hostname\" does not use http or https"},
        {"javascript:alert(1)", web::INET_E_UNKNOWN_PROTOCOL,
         "The address \"javascript:alert(1)\" does not use http or https"},
        {"http://", web::INET_E_INVALID_URL, "The address \"http://\" is not a valid web address"},
        {"http://exa mple/", web::INET_E_INVALID_URL, "The address \"http://exa mple/\" is not a valid web address"},
        {"127.0.0.1/page", web::INET_E_INVALID_URL, "The address \"127.0.0.1/page\" is not a valid web address"},
    };
    server.Route("/ok", HttpAnswer::Html("<p>ok</p>"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        web::WebView view;
        QSignalSpy spy(&view, &web::WebView::PageLoaded);
        EXPECT_EQ(view.Navigate(c.address), c.code);
        EXPECT_EQ(web::OleErrorText(c.code, view.LastErrorDescription()), c.error);
        EXPECT_EQ(view.RequestCount(), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(spy.size(), 0);
        EXPECT_TRUE(view.toPlainText().isEmpty());

        EXPECT_EQ(view.Navigate(server.Url("/ok")), web::S_OK);
        EXPECT_TRUE(view.LastErrorDescription().isEmpty());
    }
}

TEST(OleErrorText, TrimsTheDescriptionOrNamesTheCode)
{
    struct Case {
        quint32 code;
        QString description, text;
    };
    const Case cases[] = {
        {0x800C000Du, "", "OLE error 800C000D"},
        {0x00000001u, " . \r\n", "OLE error 00000001"},
        {0x80004005u, "Unspecified error.\r\n", "Unspecified error"},
        {0x80004005u, "Stopped... \t", "Stopped"},
        {0x80004005u, "Version 1.4 of a.b", "Version 1.4 of a.b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web::OleErrorText(static_cast<qint32>(c.code), c.description), c.text) << c.description.toStdString();
}

}  // namespace
