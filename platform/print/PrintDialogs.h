#pragma once
// The system's print, printer-setup and page-setup dialogs. Each opens on the printer object's
// current printer (EPrinter "There is no default printer currently selected" before it shows when
// there is none), works on a copy of its settings, and on confirmation makes the choices current
// (EPrinter "Printing in progress" while a job is open, the printer staying as it was).
// Cancelling returns nothing and changes nothing.
#include "print/PrintChoice.h"
#include "print/Printer.h"

#include <optional>

class QWidget;

namespace print {

// Qt's print dialog: all pages only (no page range, selection or current page), no print to
// file; the collate box starts as given.
std::optional<PrintChoice> ExecPrintDialog(Printer& printer, bool collate, QWidget* parent = nullptr);

// Printer, paper and orientation.
std::optional<PrinterSetupChoice> ExecPrinterSetupDialog(Printer& printer, QWidget* parent = nullptr);

// Printer, paper, orientation and margins; the margins start as given and are returned, never
// applied to the printer.
std::optional<PageSetupChoice> ExecPageSetupDialog(Printer& printer, const QMarginsF& margins, QPageLayout::Unit units,
                                                   QWidget* parent = nullptr);

}  // namespace print
