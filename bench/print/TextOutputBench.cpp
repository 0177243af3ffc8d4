// The printer text output writing a whole job, until it is handed to CUPS.
#include "print/Printer.h"
#include "print/TextOutput.h"
#include "support/CupsQueue.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Prints `text`, one job per iteration, on a queue of its own.
void PrintJobs(benchmark::State& state, const QStringList& text)
{
    static int argc = 1;
    static char name[] = "bench_print";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    if (const QString why = CupsNoSchedulerReason(); !why.isEmpty()) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    CupsTempQueue queue;
    print::Printer printer;
    print::PrinterSetupChoice choice;
    choice.printerName = queue.Name();
    choice.paper = QPageSize(QPageSize::A4);
    printer.ApplyConfirmedPrinterSetup(choice);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    printer.SetFont(font, Qt::black);
    for (auto _ : state) {
        print::TextOutput out(printer);
        out.Open();
        for (const QString& line : text)
            out.WriteLn(line);
        out.Close();
    }
}

void Lines(benchmark::State& state)
{
    const int lines = int(state.range(0));
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog\t%2").arg(i).arg(i * 7);
    PrintJobs(state, text);
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetComplexityN(lines);
}

// One paragraph that the output wraps by characters over many lines.
void WrappedParagraph(benchmark::State& state)
{
    const int characters = int(state.range(0));
    PrintJobs(state, {QStringLiteral("wrapping ").repeated(characters / 9)});
    state.SetItemsProcessed(state.iterations() * characters);
    state.SetComplexityN(characters);
}

}  // namespace

BENCHMARK(Lines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(WrappedParagraph)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
