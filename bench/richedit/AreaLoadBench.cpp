// Whole loads into the programs' areas, shown and ready for typing: Corvello's rich-text area
// beside a memo set up as Ravenfold's write area on the same 2,000,000-line text, Corvello on a
// 2,000,000-paragraph RTF, and Corvello's RTF load of 1, 10 and 50 MB beside `unrtf --text` on the
// same files. Both areas also open one line of 100 KB to 100 MB, of one letter or of words. (The two programs' forms cannot link into one process; the memo is Ravenfold's
// Memo1 as its form describes it, on a window of its own.)
// key_ms is the longest of a few keystrokes typed at the end of the loaded document, each with its
// repaint.
#include "RtfSample.h"
#include "Unit7.h"
#include "support/AppFixture.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>

namespace {

constexpr int kManyLines = 2000000;

// Short lines of one to five letters, as a word list or a log of codes has them.
QByteArray shortLines(int count, const char* lineEnd)
{
    static const char* const words[] = {"a", "to", "the", "fox", "jumps", "cafe", "na\xEFve", "r\xF4le"};
    QByteArray out;
    out.reserve(qsizetype(count) * 8);
    for (int i = 0; i < count; ++i) {
        out += words[std::uint32_t(i) * 2654435761u % std::size(words)];
        out += lineEnd;
    }
    return out;
}

class Files {
public:
    QString Text()
    {
        return made("lines.txt", [] { return shortLines(kManyLines, "\r\n"); });
    }
    QString RtfParagraphs()
    {
        return made("paragraphs.rtf", [] {
            return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + shortLines(kManyLines, "\\par\r\n") +
                "}";
        });
    }
    // One line of `kb` kilobytes without a line end: one letter, or words and blanks.
    QString Line(int kb, bool words)
    {
        const std::string name = "line" + std::to_string(kb) + (words ? "w" : "a") + ".txt";
        return made(name, [kb, words] {
            const qsizetype n = qsizetype(kb) * 1024;
            if (!words)
                return QByteArray(n, 'a');
            QByteArray out;
            out.reserve(n + 5);
            while (out.size() < n)
                out += "word ";
            out.truncate(n);
            return out;
        });
    }
    QString Rtf(int mb)
    {
        return made("doc" + std::to_string(mb) + ".rtf", [mb] { return makeRtf(qsizetype(mb) << 20); });
    }

private:
    template <typename Make>
    QString made(const std::string& name, Make make)
    {
        auto it = paths_.find(name);
        if (it != paths_.end())
            return it->second;
        const QString path = dir_.filePath(QString::fromStdString(name));
        QFile f(path);
        const QByteArray bytes = make();
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return paths_.emplace(name, path).first->second;
    }
    QTemporaryDir dir_;
    std::map<std::string, QString> paths_;
};

Files& files()
{
    static Files made;
    return made;
}

// Corvello's main window, and Ravenfold's write area on a window of its own, shown.
struct Windows {
    RecordingErrorBox errors;
    std::optional<ScopedServices> doubles;
    TForm* notes = nullptr;
    TMemo* memo = nullptr;
    Windows()
    {
        EnsureQApplication();
        Application = new TApplication;
        doubles.emplace(Services{.errorBox = &errors});
        Application->CreateForm(Form7);
        Form7->SetVisible(true);
        notes = new TForm(Application);
        notes->SetClientSize(784, 440);
        notes->Font()->Assign(TFont(QStringLiteral("MS Sans Serif"), -11, 0, clWindowText));
        memo = new TMemo(notes);
        memo->SetParent(notes);
        memo->SetBounds(384, 128, 385, 289);
        memo->Font()->Assign(TFont(QStringLiteral("MS Sans Serif"), 11, 0, clWhite));
        memo->SetScrollBars(ssVertical);
        notes->SetVisible(true);
        if (!QTest::qWaitForWindowExposed(Form7->Widget()) || !QTest::qWaitForWindowExposed(notes->Widget()))
            qWarning("the windows were not shown");
    }
};

Windows& windows()
{
    static Windows made;
    return made;
}

void settle(QWidget* viewport)
{
    QCoreApplication::processEvents();
    viewport->repaint();
    QCoreApplication::processEvents();
}

// Ctrl+End, then a few letters, each with its repaint; the slowest in ms.
double slowestKey(QWidget* editor, QWidget* viewport)
{
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    settle(viewport);
    double slowest = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(editor, Qt::Key_Z);
        settle(viewport);
        slowest = std::max(slowest, double(t.nsecsElapsed()) / 1e6);
    }
    return slowest;
}

void corvelloOpen(benchmark::State& state, const QString& path)
{
    windows();
    TRichEdit* area = Form7->RichEdit1;
    double key = 0;
    for (auto _ : state) {
        area->Lines()->LoadFromFile(path);
        settle(area->Editor()->viewport());
        state.PauseTiming();
        key = std::max(key, slowestKey(area->Editor(), area->Editor()->viewport()));
        area->SetText(QString());
        state.ResumeTiming();
    }
    state.counters["key_ms"] = key;
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
}

void BM_CorvelloText2MLines(benchmark::State& state)
{
    corvelloOpen(state, files().Text());
}

void BM_CorvelloRtf2MParagraphs(benchmark::State& state)
{
    corvelloOpen(state, files().RtfParagraphs());
}

void ravenfoldOpen(benchmark::State& state, const QString& path)
{
    TMemo* memo = windows().memo;
    double key = 0;
    for (auto _ : state) {
        memo->Lines()->LoadFromFile(path);
        settle(memo->Editor()->viewport());
        state.PauseTiming();
        key = std::max(key, slowestKey(memo->Editor(), memo->Editor()->viewport()));
        memo->Lines()->Clear();
        state.ResumeTiming();
    }
    state.counters["key_ms"] = key;
}

void BM_RavenfoldText2MLines(benchmark::State& state)
{
    ravenfoldOpen(state, files().Text());
}

// range(0): the line's length in KB; range(1): 1 for words, 0 for one letter.
void BM_RavenfoldLine(benchmark::State& state)
{
    ravenfoldOpen(state, files().Line(int(state.range(0)), state.range(1) != 0));
}

void BM_CorvelloLine(benchmark::State& state)
{
    corvelloOpen(state, files().Line(int(state.range(0)), state.range(1) != 0));
}

void BM_CorvelloRtfMB(benchmark::State& state)
{
    corvelloOpen(state, files().Rtf(int(state.range(0))));
}

void BM_UnrtfTextMB(benchmark::State& state)
{
    const QString path = files().Rtf(int(state.range(0)));
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty()) {
        state.SkipWithError("unrtf is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(unrtf, {QStringLiteral("--text"), path});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("unrtf failed");
    }
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
}

BENCHMARK(BM_RavenfoldText2MLines)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_CorvelloText2MLines)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_CorvelloRtf2MParagraphs)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_RavenfoldLine)
    ->ArgsProduct({{100, 1024, 10240, 102400}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_CorvelloLine)
    ->ArgsProduct({{100, 1024, 10240, 102400}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_CorvelloRtfMB)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_UnrtfTextMB)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
