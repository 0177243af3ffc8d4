#pragma once
// What a confirmed print, printer-setup or page-setup dialog hands to the printer object.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

namespace print {

struct PrinterSetupChoice {
    QString printerName;
    QPageSize paper;  // an invalid size keeps the printer's paper
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

struct PrintChoice : PrinterSetupChoice {
    int copies = 1;
    bool collate = false;
};

// The margins stay with the dialog that confirmed them; printing never reads them.
struct PageSetupChoice : PrinterSetupChoice {
    QMarginsF margins;
    QPageLayout::Unit units = QPageLayout::Millimeter;
};

}  // namespace print
