// Reading a folder of 100,000 files: the system layer's listing and the file list control, next to
// `ls -f` on the same folder.
#include "system/Folders.h"
#include "vcl/FileCtrl.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int fileCount = 100000;

const QString& bigFolder()
{
    static QTemporaryDir dir;
    static const bool filled = [] {
        for (int i = 0; i < fileCount; ++i) {
            const QByteArray name = QFile::encodeName(dir.path()) + "/Letter" + QByteArray::number(i) +
                (i % 3 == 0  ? ".rtf"
                     : i % 2 ? ".TXT"
                             : ".txt");
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0)
                return false;
            ::close(fd);
        }
        return true;
    }();
    static const QString path = filled ? dir.path() : QString();
    return path;
}

void ListFolder(benchmark::State& state, const QString& mask)
{
    const QString dir = bigFolder();
    for (auto _ : state)
        benchmark::DoNotOptimize(ListFiles(dir, mask));
    state.SetItemsProcessed(state.iterations() * fileCount);
}

void ListFilesAll(benchmark::State& state)
{
    ListFolder(state, QStringLiteral("*.*"));
}
void ListFilesTxt(benchmark::State& state)
{
    ListFolder(state, QStringLiteral("*.Txt"));
}
BENCHMARK(ListFilesAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ListFilesTxt)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadIntoFileList(benchmark::State& state, const QString& mask)
{
    const QString dir = bigFolder();
    TFileListBox list(nullptr);
    list.SetDirectory(dir);
    list.SetMask(mask);
    for (auto _ : state) {
        list.Update();
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * fileCount);
}

void FileListBoxAll(benchmark::State& state)
{
    ReadIntoFileList(state, QStringLiteral("*.*"));
}
void FileListBoxTxt(benchmark::State& state)
{
    ReadIntoFileList(state, QStringLiteral("*.Txt"));
}
BENCHMARK(FileListBoxAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FileListBoxTxt)->Unit(benchmark::kMillisecond)->UseRealTime();

void LsF(benchmark::State& state)
{
    const QByteArray dir = QFile::encodeName(bigFolder());
    char ls[] = "ls", f[] = "-f";
    char* argv[] = {ls, f, const_cast<char*>(dir.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (::posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start ls");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetItemsProcessed(state.iterations() * fileCount);
}
BENCHMARK(LsF)->Unit(benchmark::kMillisecond)->UseRealTime();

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
