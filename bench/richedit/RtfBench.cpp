// Loading and saving large documents: RTF with mixed formatting and the same text as plain text.
// Throughput is bytes of the file per second; peak_rss_MB is the process's peak resident memory.
#include "RtfSample.h"
#include "richedit/Rtf.h"
#include "text/Cp1252.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

const richedit::DefaultFormat kDefault{"Arial", 10, QColor(0, 0, 0)};

QByteArray plainTextOf(const QTextDocument& doc)
{
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        lines << b.text();
    return text::EncodeCp1252(lines.join(QStringLiteral("\r\n")));
}

void reportMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_ReadRtf(benchmark::State& state)
{
    const QByteArray rtf = makeRtf(state.range(0) << 20);
    for (auto _ : state) {
        QTextDocument doc;
        benchmark::DoNotOptimize(richedit::ReadRtf(rtf, doc, kDefault));
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    reportMemory(state);
}

// A property change every second word or so: the worst case, where Qt's own cost of adding a
// formatted run to the document dominates.
void BM_ReadRtfDense(benchmark::State& state)
{
    const QByteArray rtf = makeRtf(state.range(0) << 20, 3, 8);
    for (auto _ : state) {
        QTextDocument doc;
        benchmark::DoNotOptimize(richedit::ReadRtf(rtf, doc, kDefault));
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    reportMemory(state);
}

// What any reader must spend at least: the same runs and paragraphs put into a document through
// QTextCursor, with nothing parsed.
void BM_BuildSameDocument(benchmark::State& state)
{
    const QByteArray rtf = makeRtf(state.range(0) << 20);
    QTextDocument source;
    richedit::ReadRtf(rtf, source, kDefault);
    for (auto _ : state) {
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        QTextCursor cursor(&doc);
        cursor.beginEditBlock();
        for (QTextBlock b = source.begin(); b.isValid(); b = b.next()) {
            if (b != source.begin())
                cursor.insertBlock(b.blockFormat(), b.charFormat());
            for (auto it = b.begin(); !it.atEnd(); ++it)
                cursor.insertText(it.fragment().text(), it.fragment().charFormat());
        }
        cursor.endEditBlock();
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    reportMemory(state);
}

void BM_WriteRtf(benchmark::State& state)
{
    const QByteArray rtf = makeRtf(state.range(0) << 20);
    QTextDocument doc;
    richedit::ReadRtf(rtf, doc, kDefault);
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray out = richedit::WriteRtf(doc, kDefault);
        written = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * written);
    reportMemory(state);
}

void BM_ReadPlainText(benchmark::State& state)
{
    QTextDocument source;
    richedit::ReadRtf(makeRtf(state.range(0) << 20), source, kDefault);
    const QByteArray plain = plainTextOf(source);
    for (auto _ : state) {
        QTextDocument doc;
        richedit::ReadPlainText(plain, doc, kDefault);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
    reportMemory(state);
}

void BM_WritePlainTextAsRtf(benchmark::State& state)
{
    QTextDocument source;
    richedit::ReadRtf(makeRtf(state.range(0) << 20), source, kDefault);
    QTextDocument doc;
    richedit::ReadPlainText(plainTextOf(source), doc, kDefault);
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray out = richedit::WriteRtf(doc, kDefault);
        written = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * written);
    reportMemory(state);
}

BENCHMARK(BM_ReadRtf)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSameDocument)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRtfDense)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRtf)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlainText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePlainTextAsRtf)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
