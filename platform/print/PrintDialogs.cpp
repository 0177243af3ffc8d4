#include "print/PrintDialogs.h"

#include "print/SetupDialog.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QTimer>

namespace print {

namespace {

// The dialogs work on a copy so that a cancelled one leaves the printer object untouched.
void configure(QPrinter& scratch, const PrintChoice& current)
{
    scratch.setPrinterName(current.printerName);
    scratch.setPageSize(current.paper);
    scratch.setPageOrientation(current.orientation);
    scratch.setCopyCount(current.copies);
    scratch.setCollateCopies(current.collate);
}

// Qt's dialog opens its page-range choices when it shows and whenever another printer is picked,
// whatever its options say; close them again after each.
void keepAllPagesOnly(QPrintDialog& dialog)
{
    const auto close = [&dialog] {
        for (const char* name : {"printRange", "pagesRadioButton", "printSelection", "printCurrentPage"})
            if (QWidget* choice = dialog.findChild<QWidget*>(QString::fromLatin1(name)))
                choice->setEnabled(false);
    };
    QTimer::singleShot(0, &dialog, close);
    if (QComboBox* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers")))
        QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, close);
}

}  // namespace

std::optional<PrintChoice> ExecPrintDialog(Printer& printer, bool collate, QWidget* parent)
{
    const PrintChoice current = printer.Settings();
    QPrinter scratch(QPrinter::HighResolution);
    configure(scratch, current);
    scratch.setCollateCopies(collate);

    QPrintDialog dialog(&scratch, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    keepAllPagesOnly(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    PrintChoice choice;
    choice.printerName = scratch.printerName();
    choice.paper = scratch.pageLayout().pageSize();
    choice.orientation = scratch.pageLayout().orientation();
    choice.copies = scratch.copyCount();
    choice.collate = scratch.collateCopies();
    printer.ApplyConfirmedPrintSettings(choice);
    return choice;
}

std::optional<PrinterSetupChoice> ExecPrinterSetupDialog(Printer& printer, QWidget* parent)
{
    SetupDialog dialog(printer.Settings(), nullptr, QPageLayout::Millimeter, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const PrinterSetupChoice choice = dialog.Choice();
    printer.ApplyConfirmedPrinterSetup(choice);
    return choice;
}

std::optional<PageSetupChoice> ExecPageSetupDialog(Printer& printer, const QMarginsF& margins, QPageLayout::Unit units,
                                                   QWidget* parent)
{
    SetupDialog dialog(printer.Settings(), &margins, units, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PageSetupChoice choice;
    static_cast<PrinterSetupChoice&>(choice) = dialog.Choice();
    choice.margins = dialog.Margins();
    choice.units = units;
    printer.ApplyConfirmedPageSetup(choice);
    return choice;
}

}  // namespace print
