// The web view showing pages that Qt's own layout finds hard: tables nested 20, 600 and 100,000
// deep, divs nested 100,000 deep, and one word as long as a page may be. Each case is timed from
// Navigate to the page laid out and painted in a shown view of the how-to window's size, served
// from 127.0.0.1.
#include "support/HttpTestServer.h"
#include "web/Fetch.h"
#include "web/PageBounds.h"
#include "web/WebView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

QByteArray Nested(const QByteArray& open, const QByteArray& close, int depth)
{
    return open.repeated(depth) + "x" + close.repeated(depth) + "<p>after</p>";
}

QByteArray Page(const std::string& kind, int depth)
{
    if (kind == "tables")
        return Nested("<table><tr><td>", "</td></tr></table>", depth);
    if (kind == "divs")
        return Nested("<div>", "</div>", depth);
    const QByteArray head = "<p>", tail = "</p><p>after</p>";
    return head + QByteArray(web::MaxBodyBytes - head.size() - tail.size(), 'a') + tail;
}

void Show(benchmark::State& state, const std::string& kind, int depth)
{
    HttpTestServer server;
    server.Route("/page.html", HttpAnswer::Html(Page(kind, depth)));
    for (auto _ : state) {
        web::WebView view;
        view.resize(657, 433);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) {
            state.SkipWithError("the view was not shown");
            return;
        }
        QSignalSpy loaded(&view, &web::WebView::PageLoaded);
        QElapsedTimer clock;
        clock.start();
        view.Navigate(server.Url("/page.html"));
        if (!loaded.wait(30 * 60 * 1000) || !loaded.at(0).at(0).toBool()) {
            state.SkipWithError("the page was not shown");
            return;
        }
        view.repaint();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["chars"] = double(view.document()->characterCount());
        state.counters["after"] = view.toPlainText().endsWith(QStringLiteral("after"));
    }
}

void BM_NestedTables(benchmark::State& state)
{
    Show(state, "tables", int(state.range(0)));
}

void BM_NestedDivs(benchmark::State& state)
{
    Show(state, "divs", int(state.range(0)));
}

void BM_OneWordPage(benchmark::State& state)
{
    Show(state, "word", 0);
}

BENCHMARK(BM_NestedTables)
    ->Arg(20)
    ->Arg(600)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK(BM_NestedDivs)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_OneWordPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The bounding pass alone, on the same pages.
void BM_BoundingPass(benchmark::State& state)
{
    const std::string kinds[] = {"tables", "divs", "word"};
    const QString page = QString::fromLatin1(Page(kinds[state.range(0)], 100000));
    for (auto _ : state)
        benchmark::DoNotOptimize(web::BoundedHtml(page));
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_BoundingPass)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
