#pragma once
// Each suite prints to a raw queue of its own; each test starts with a fresh printer object
// on that queue, A4 portrait, in a 10 pt monospaced font.
#include "print/Printer.h"
#include "print/TextOutput.h"
#include "support/AppFixture.h"
#include "support/CupsPdf.h"
#include "support/CupsQueue.h"
#include "system/SysUtils.h"

#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <memory>

// The message of the EPrinter that `f` raises, or "(none)".
template <typename F>
QString PrinterError(F&& f)
{
    try {
        f();
    } catch (const EPrinter& e) {
        return e.Message();
    }
    return QStringLiteral("(none)");
}

class PrintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EnsureQApplication();
        skipReason() = CupsNoSchedulerReason();
        if (skipReason().isEmpty())
            queue() = std::make_unique<CupsTempQueue>();
    }
    static void TearDownTestSuite() { queue().reset(); }

    void SetUp() override
    {
        if (!skipReason().isEmpty())
            GTEST_SKIP() << skipReason().toStdString();
        ASSERT_TRUE(queue()->Ok()) << "lpadmin could not add " << queue()->Name().toStdString();
        print::PrinterSetupChoice choice;
        choice.printerName = queue()->Name();
        choice.paper = QPageSize(QPageSize::A4);
        printer.ApplyConfirmedPrinterSetup(choice);
        font = QFont(QStringLiteral("DejaVu Sans Mono"));
        font.setPointSize(10);
        printer.SetFont(font, Qt::black);
    }

    static std::unique_ptr<CupsTempQueue>& queue()
    {
        static std::unique_ptr<CupsTempQueue> q;
        return q;
    }
    static QString& skipReason()
    {
        static QString reason;
        return reason;
    }

    // Prints `text` through the text output as one job and returns that job.
    CupsJob Print(const QString& text)
    {
        CupsJob job = queue()->Capture([&] {
            print::TextOutput out(printer);
            out.Open();
            out.Write(text);
            out.Close();
        });
        EXPECT_NE(job.id, 0) << "no job reached " << queue()->Name().toStdString();
        return job;
    }

    QFontMetrics Metrics() { return QFontMetrics(printer.Font(), &printer.Device()); }
    // Device pixels of the printer in PDF points.
    double Points(double pixels) { return pixels * 72.0 / printer.Device().resolution(); }

    print::Printer printer;
    QFont font;
};
