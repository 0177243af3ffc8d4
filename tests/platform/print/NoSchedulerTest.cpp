#include "PrintFixture.h"
#include "print/PrintDialogs.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <functional>

// With no scheduler to ask, every first use of the printer object fails the same way. libcups
// reads CUPS_SERVER once per process, so the check runs in a child with a dead server address.
TEST(NoScheduler, EveryFirstUseSaysThereIsNoDefaultPrinter)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("127.0.0.1:1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=NoSchedulerChild.*"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(NoSchedulerChild, DISABLED_FirstUses)
{
    EnsureQApplication();
    print::Printer printer;
    // A dialog that shows although it must not is closed again, so the check fails instead of hanging.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    closer.start(500);

    print::PrintChoice choice;
    choice.printerName = QStringLiteral("anything");
    const std::pair<const char*, std::function<void()>> uses[] = {
        {"the program's printer object", [] { print::Printer::Instance().Refresh(); }},
        {"Refresh", [&] { printer.Refresh(); }},
        {"Settings", [&] { printer.Settings(); }},
        {"BeginDoc", [&] { printer.BeginDoc(); }},
        {"TextOutput::Open", [&] { print::TextOutput(printer).Open(); }},
        {"confirming a choice", [&] { printer.ApplyConfirmedPrintSettings(choice); }},
        {"print dialog", [&] { print::ExecPrintDialog(printer, false); }},
        {"printer setup dialog", [&] { print::ExecPrinterSetupDialog(printer); }},
        {"page setup dialog",
         [&] {
             print::ExecPageSetupDialog(printer, {25, 25, 25, 25}, QPageLayout::Millimeter);
         }},
    };
    for (const auto& [name, use] : uses) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PrinterError(use), SysText::NoDefaultPrinter);
        EXPECT_FALSE(printer.Printing());
    }
}
