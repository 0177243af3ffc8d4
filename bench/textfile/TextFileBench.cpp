// Loading, converting and saving large single-byte text files. Compare LoadAndConvert with
// PlainRead: the whole way into an area's text must stay within ten times a plain read.
#include "text/Cp1252.h"
#include "text/TextFile.h"
#include "text/TextLines.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace text;

namespace {

constexpr qsizetype kMiB = 1024 * 1024;
constexpr qsizetype kLineBytes = 52;  // 50 characters and CR LF

// Lines of 50 characters with CR LF; some carry letters above 127 and every tenth a euro sign.
QByteArray makeText(qsizetype bytes)
{
    QByteArray text;
    text.reserve(bytes);
    const char words[] = "The quick brown fox jumps over the lazy dog, caf\xE9 ";
    for (qsizetype line = 0; text.size() + kLineBytes <= bytes; ++line) {
        text.append(words, 50);
        if (line % 10 == 0)
            text[text.size() - 2] = '\x80';
        text.append("\r\n");
    }
    return text;
}

struct BigFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("big.txt"));
    QByteArray bytes = makeText(100 * kMiB);
    BigFile() { SaveFileBytes(path, bytes); }
};

BigFile& bigFile()
{
    static BigFile file;
    return file;
}

void PlainRead(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(bigFile().path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
    state.SetBytesProcessed(state.iterations() * bigFile().bytes.size());
}
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);

void LoadFile(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadFileBytes(bigFile().path, MemoCapacity, "too large"));
    state.SetBytesProcessed(state.iterations() * bigFile().bytes.size());
}
BENCHMARK(LoadFile)->Unit(benchmark::kMillisecond);

void LoadAndConvert(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            AdjustLineBreaksToParagraphs(LoadFileBytes(bigFile().path, MemoCapacity, "too large")));
    state.SetBytesProcessed(state.iterations() * bigFile().bytes.size());
}
BENCHMARK(LoadAndConvert)->Unit(benchmark::kMillisecond);

void Decode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeCp1252(bigFile().bytes));
    state.SetBytesProcessed(state.iterations() * bigFile().bytes.size());
}
BENCHMARK(Decode)->Unit(benchmark::kMillisecond);

void SplitLines(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitTextLines(bigFile().bytes));
    state.SetBytesProcessed(state.iterations() * bigFile().bytes.size());
}
BENCHMARK(SplitLines)->Unit(benchmark::kMillisecond);

void JoinAndSave(benchmark::State& state)
{
    const QString text = AdjustLineBreaksToParagraphs(bigFile().bytes);
    const QString target = bigFile().dir.filePath(QStringLiteral("saved.txt"));
    for (auto _ : state)
        SaveFileBytes(target, JoinLinesCrLf(text));
    state.SetBytesProcessed(state.iterations() * bigFile().bytes.size());
}
BENCHMARK(JoinAndSave)->Unit(benchmark::kMillisecond);

// Conversion alone over 10 MB to 100 MB: the time must grow in step with the size.
void ConvertGrowth(benchmark::State& state)
{
    const QByteArray bytes = bigFile().bytes.left(state.range(0) * kMiB);
    for (auto _ : state)
        benchmark::DoNotOptimize(AdjustLineBreaksToParagraphs(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetComplexityN(bytes.size());
}
BENCHMARK(ConvertGrowth)->DenseRange(10, 100, 30)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
