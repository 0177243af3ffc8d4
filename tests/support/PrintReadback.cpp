#include "support/PrintReadback.h"

#include "print/Printer.h"
#include "support/CupsPdf.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <algorithm>
#include <cmath>

QStringList PrintedLines(const QString& pdf)
{
    QList<PdfWord> words = PdfWords(pdf);
    std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (std::abs(a.box.top() - b.box.top()) > 0.5)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    QStringList lines;
    const PdfWord* previous = nullptr;
    for (const PdfWord& w : words) {
        if (previous && previous->page == w.page && std::abs(previous->box.top() - w.box.top()) <= 0.5)
            lines.back() += u' ' + w.text;
        else
            lines << w.text;
        previous = &w;
    }
    return lines;
}

QColor InkColour(const QString& pdf, int dpi)
{
    const QImage page = PdfPageImage(pdf, 1, dpi);
    QColor ink(Qt::white);
    int farthest = 0;
    const double scale = dpi / 72.0;
    for (const PdfWord& w : PdfWords(pdf)) {
        if (w.page != 1)
            continue;
        const QRect box = QRect(QPoint(int(w.box.left() * scale), int(w.box.top() * scale)),
                                QPoint(int(w.box.right() * scale), int(w.box.bottom() * scale)))
                              .intersected(page.rect());
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor p = page.pixelColor(x, y);
                const int d = (255 - p.red()) + (255 - p.green()) + (255 - p.blue());
                if (d > farthest) {
                    farthest = d;
                    ink = p;
                }
            }
    }
    return ink;
}

void UsePrinter(const QString& queue)
{
    print::PrintChoice choice;
    choice.printerName = queue;
    choice.paper = QPageSize(QPageSize::A4);
    print::Printer::Instance().ApplyConfirmedPrintSettings(choice);
}

bool ChildRun::Passed() const
{
    return exitCode == 0 && output.contains(QStringLiteral("[  PASSED  ] 1 test"));
}

ChildRun RunChildTest(const QString& filter, const QProcessEnvironment& environment)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : environment.keys())
        env.insert(key, environment.value(key));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + filter});
    ChildRun run;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        run.output = QStringLiteral("the child did not finish: ") + QString::fromLocal8Bit(child.readAll());
        return run;
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return run;
}
