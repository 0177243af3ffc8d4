#include "vcl/Dialogs.h"

#include "print/PrintDialogs.h"
#include "vcl/Forms.h"
#include "vcl/PrintDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

QList<FilterEntry> SplitFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QList<FilterEntry> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.append({parts.at(i), parts.at(i + 1)});
    return entries;
}

DialogFocusReturn::DialogFocusReturn() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) { }

DialogFocusReturn::~DialogFocusReturn()
{
    if (!window_ || !window_->isVisible() || (window_->windowState() & Qt::WindowMinimized))
        return;
    if (QApplication::activeWindow() != window_)
        window_->activateWindow();
    if (focus_ && focus_->window() == window_ && focus_->isVisible() && focus_->isEnabled())
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}

bool TOpenDialog::Execute()
{
    FileDialogRequest request;
    request.save = IsSave();
    request.title = title_;
    for (const FilterEntry& entry : SplitFilter(filter_)) {
        request.descriptions << entry.description;
        request.masks << entry.mask;
    }
    request.filterIndex = filterIndex_;
    request.fileName = fileName_;
    FileDialogAnswer answer;
    bool chosen = false;
    {
        const DialogFocusReturn focus;
        chosen = Application->Dialogs()->ExecuteFile(request, answer);
    }
    if (!chosen || answer.fileName.isEmpty())
        return false;
    QString name = answer.fileName;
    const QString base = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (!defaultExt_.isEmpty() && !base.contains(QLatin1Char('.')))
        name += QLatin1Char('.') + defaultExt_;
    fileName_ = QFileInfo(name).absoluteFilePath();
    filterIndex_ = answer.filterIndex;
    return true;
}

namespace {
// With the filters' details hidden, the dialog names the chosen filter by its description alone,
// which matches none of the filters it was given; its type box still knows the position.
int ChosenFilter(const QFileDialog& dialog, const QStringList& filters)
{
    if (const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        types && types->count() == filters.size() && types->currentIndex() >= 0)
        return types->currentIndex();
    return std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
}

class QtDialogHost : public DialogHost {
public:
    bool ExecuteFile(const FileDialogRequest& request, FileDialogAnswer& answer) override
    {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setSizeGripEnabled(true);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (!request.title.isEmpty())
            dialog.setWindowTitle(request.title);
        else
            dialog.setWindowTitle(request.save ? QStringLiteral("Save As") : QStringLiteral("Open"));
        QStringList filters;
        for (qsizetype i = 0; i < request.descriptions.size(); ++i) {
            QString masks = request.masks.at(i);
            masks.replace(QLatin1Char(';'), QLatin1Char(' '));
            filters << request.descriptions.at(i) + QStringLiteral(" (") + masks + QLatin1Char(')');
        }
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(request.filterIndex - 1));
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        answer.fileName = dialog.selectedFiles().first();
        answer.filterIndex = ChosenFilter(dialog, filters) + 1;
        return true;
    }

    std::optional<print::PrintChoice> ExecutePrint(print::Printer& printer, bool collate) override
    {
        return print::ExecPrintDialog(printer, collate, QApplication::activeWindow());
    }
    std::optional<print::PrinterSetupChoice> ExecutePrinterSetup(print::Printer& printer) override
    {
        return print::ExecPrinterSetupDialog(printer, QApplication::activeWindow());
    }
    std::optional<print::PageSetupChoice> ExecutePageSetup(print::Printer& printer, const QMarginsF& margins,
                                                           QPageLayout::Unit units) override
    {
        return print::ExecPageSetupDialog(printer, margins, units, QApplication::activeWindow());
    }
    bool ExecuteFont(const TFont& start, TFont& chosen) override
    {
        return ExecQtFontDialog(start, chosen, QApplication::activeWindow());
    }
};
}  // namespace

DialogHost* ProductionDialogHost()
{
    static QtDialogHost host;
    return &host;
}
