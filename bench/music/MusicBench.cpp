// "Open Music Files" until the device is ready, the progress pause after it, the GUI thread's
// processor time while a file plays in Corvello's window, and the idle Corvello program.
#include "Unit11.h"
#include "Unit14.h"
#include "Unit7.h"
#include "Unit8.h"
#include "platform/media/ToneFiles.h"
#include "support/AppFixture.h"
#include "vcl/ComCtrls.h"

#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The environment the benchmark was started with, before the in-process windows chose the
// offscreen platform for themselves.
QProcessEnvironment startEnvironment;

using Files = tone_files::ToneSet;

const Files& files()
{
    EnsureQApplication();
    static const Files made;
    return made;
}

// Corvello's windows in this process, as its start-up routine creates them, shown.
struct Corvello {
    RecordingErrorBox errors;
    ScriptedDialogHost dialogs;
    std::optional<ScopedServices> doubles;
    Corvello()
    {
        EnsureQApplication();
        Application = new TApplication;
        doubles.emplace(Services{.errorBox = &errors, .dialogs = &dialogs});
        Application->SetTitle(QStringLiteral("Corvello 3.1+"));
        Application->CreateForm(Form7);
        Application->CreateForm(AboutBox1);
        Application->CreateForm(Form11);
        Application->CreateForm(howto);
        Form7->SetVisible(true);
        if (!QTest::qWaitForWindowExposed(Form7->Widget()))
            qWarning("the main window was not shown");
    }
    ~Corvello()
    {
        doubles.reset();
        delete Application;
        Application = nullptr;
    }
};

Corvello& corvello()
{
    static Corvello made;
    return made;
}

// Notes when the first progress bar of the pause is drawn: the device is ready by then.
class PauseStart : public QObject {
public:
    PauseStart() { qApp->installEventFilter(this); }
    ~PauseStart() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (!seen && event->type() == QEvent::Paint && target->isWidgetType() &&
            dynamic_cast<TProgressBar*>(TControl::FromWidget(static_cast<QWidget*>(target)))) {
            seen = true;
            at = Clock::now();
        }
        return false;
    }
    bool seen = false;
    Clock::time_point at;
};

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// From the click's handler to the device ready, the dialog answered by the script; the pause
// that follows is not counted.
void openMusicFiles(benchmark::State& state, const QString& file)
{
    if (!files().ready)
        return state.SkipWithError("sox or lame failed");
    Corvello& app = corvello();
    for (auto _ : state) {
        app.dialogs.Accept(file);
        PauseStart pause;
        const Clock::time_point start = Clock::now();
        Form7->BitBtn7Click(nullptr);
        if (!pause.seen || Form7->MediaPlayer1->DeviceID() == 0)
            return state.SkipWithError("the file did not open");
        state.SetIterationTime(std::chrono::duration<double>(pause.at - start).count());
        Form7->MediaPlayer1->Close();
    }
}

void BM_OpenMusicFilesWav(benchmark::State& state)
{
    openMusicFiles(state, files().wav);
}
void BM_OpenMusicFilesMp3(benchmark::State& state)
{
    openMusicFiles(state, files().mp3);
}

void BM_ProgressPause1000(benchmark::State& state)
{
    corvello();
    for (auto _ : state)
        TestProgress(Form7, 1000);
}

// One iteration is one second of the window's event loop, the clock ticking; the counters are the
// GUI thread's processor time per second and how far the file played meanwhile.
void guiCpu(benchmark::State& state, const QString& file)
{
    if (!files().ready)
        return state.SkipWithError("sox or lame failed");
    corvello();
    TMediaPlayer* player = Form7->MediaPlayer1;
    if (!file.isEmpty()) {
        player->SetFileName(file);
        player->Open();
        player->Play();
    }
    double cpu = 0;
    qint64 played = 0;
    for (auto _ : state) {
        const double before = threadCpuSeconds();
        const qint64 from = player->Position();
        runEventLoop(1000);
        cpu += threadCpuSeconds() - before;
        played += player->Position() - from;
        state.SetIterationTime(1.0);
    }
    player->Close();
    const double seconds = double(state.iterations());
    state.counters["gui_cpu_ms_per_s"] = benchmark::Counter(cpu * 1000 / seconds);
    state.counters["played_ms_per_s"] = benchmark::Counter(double(played) / seconds);
}

void BM_GuiCpuIdleWindow(benchmark::State& state)
{
    guiCpu(state, QString());
}
void BM_GuiCpuPlayingWav(benchmark::State& state)
{
    guiCpu(state, files().wav);
}
void BM_GuiCpuPlayingMp3(benchmark::State& state)
{
    guiCpu(state, files().mp3);
}

// utime + stime of a process, in seconds.
double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // the fields after the command name, which is in parentheses and may hold blanks
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The real program, idle with its clock running: processor time per second over ten seconds.
void BM_IdleCorvelloProcess(benchmark::State& state)
{
    QProcessEnvironment environment = startEnvironment;
    if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!environment.contains(QStringLiteral("MAKERS_WEB_HOST")))
        environment.insert(QStringLiteral("MAKERS_WEB_HOST"), QStringLiteral("127.0.0.1:9"));
    double percent = 0;
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(CORVELLO_PROGRAM), {});
        if (!program.waitForStarted(10000))
            return state.SkipWithError("corvello did not start");
        QThread::sleep(3);  // start-up done and the clock ticking every 100 ms
        const double before = processCpuSeconds(program.processId());
        const Clock::time_point start = Clock::now();
        QThread::sleep(10);
        const double after = processCpuSeconds(program.processId());
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        program.kill();
        program.waitForFinished(10000);
        if (before < 0 || after < 0)
            return state.SkipWithError("corvello ended early");
        percent += (after - before) / wall * 100;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_percent_of_a_core"] = benchmark::Counter(percent / double(state.iterations()));
}

}  // namespace

BENCHMARK(BM_OpenMusicFilesWav)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMusicFilesMp3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressPause1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiCpuIdleWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiCpuPlayingWav)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiCpuPlayingMp3)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleCorvelloProcess)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    startEnvironment = QProcessEnvironment::systemEnvironment();
    if (qEnvironmentVariableIsEmpty("MAKERS_WEB_HOST"))
        qputenv("MAKERS_WEB_HOST", "127.0.0.1:9");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
