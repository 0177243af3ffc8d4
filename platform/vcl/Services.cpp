#include "vcl/Services.h"

#include "vcl/Application.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <stdexcept>

namespace {
// the window menu, close button and the title's margins
constexpr int CaptionRoom = 96;
}  // namespace

void QtErrorBox::Show(const QString& caption, const QString& text)
{
    // Parented to the active window so that it stays above it and counts as one of its dialogs.
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    // The system's box is never narrower than its caption with the title bar's buttons beside it.
    QFont title = box.font();
    title.setBold(true);
    const int captionWidth = QFontMetrics(title).horizontalAdvance(caption) + CaptionRoom;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                      1, grid->columnCount());
    box.exec();
}

ScopedServices::ScopedServices(const Services& services) : installed_(services)
{
    if (services.errorBox || services.dialogs || services.help) {
        if (!Application)
            throw std::logic_error("the Error box, dialogs and help go on an application object");
        application_ = Application;
        if (services.errorBox)
            previous_.errorBox = application_->SetErrorBox(services.errorBox);
        if (services.dialogs)
            previous_.dialogs = application_->SetDialogHost(services.dialogs);
        if (services.help)
            previous_.help = application_->SetHelpEngine(services.help);
    }
    if (services.processStarter)
        previous_.processStarter = SetProcessStarter(services.processStarter);
    if (services.memoryStatus)
        previous_.memoryStatus = SetMemoryStatusSource(services.memoryStatus);
    if (services.drives)
        previous_.drives = SetDriveTable(services.drives);
}

ScopedServices::~ScopedServices()
{
    if (installed_.drives)
        SetDriveTable(previous_.drives);
    if (installed_.memoryStatus)
        SetMemoryStatusSource(previous_.memoryStatus);
    if (installed_.processStarter)
        SetProcessStarter(previous_.processStarter);
    // an application object deleted meanwhile took its seams along
    if (!application_ || Application != application_)
        return;
    if (installed_.help)
        application_->SetHelpEngine(previous_.help);
    if (installed_.dialogs)
        application_->SetDialogHost(previous_.dialogs);
    if (installed_.errorBox)
        application_->SetErrorBox(previous_.errorBox);
}
