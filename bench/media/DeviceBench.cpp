// Opening music files until they are ready, and what playback costs the GUI thread.
#include "media/Device.h"
#include "platform/media/ToneFiles.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

using Files = tone_files::ToneSet;

const Files& files()
{
    tone_files::ensureApplication();
    static const Files made;
    return made;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void openUntilReady(benchmark::State& state, const QString& file)
{
    if (!files().ready)
        return state.SkipWithError("sox or lame failed");
    for (auto _ : state) {
        std::unique_ptr<media::Device> device = media::Device::Open(file);
        state.PauseTiming();
        device.reset();
        state.ResumeTiming();
    }
}

void BM_OpenWav(benchmark::State& state)
{
    openUntilReady(state, files().wav);
}
void BM_OpenMp3(benchmark::State& state)
{
    openUntilReady(state, files().mp3);
}

// One iteration is one second of playback with the event loop idle; the counter is the GUI
// thread's CPU time per second of playback.
void guiCpuWhilePlaying(benchmark::State& state, const QString& file)
{
    if (!files().ready)
        return state.SkipWithError("sox or lame failed");
    std::unique_ptr<media::Device> device = media::Device::Open(file);
    device->Play();
    double cpu = 0;
    for (auto _ : state) {
        const double before = threadCpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += threadCpuSeconds() - before;
        state.SetIterationTime(1.0);
    }
    state.counters["gui_cpu_ms_per_s"] = benchmark::Counter(cpu * 1000 / double(state.iterations()));
}

void BM_GuiCpuPlayingWav(benchmark::State& state)
{
    guiCpuWhilePlaying(state, files().wav);
}
void BM_GuiCpuPlayingMp3(benchmark::State& state)
{
    guiCpuWhilePlaying(state, files().mp3);
}

}  // namespace

BENCHMARK(BM_OpenWav)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiCpuPlayingWav)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiCpuPlayingMp3)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
