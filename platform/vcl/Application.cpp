#include "vcl/Application.h"

#include "help/HelpEngine.h"
#include "system/Process.h"
#include "system/SysUtils.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/ShortcutRouter.h"

#include <QApplication>

#include <algorithm>
#include <new>

TApplication* Application = nullptr;

TApplication::TApplication(TComponent* owner)
    : TComponent(owner), router_(std::make_unique<ShortcutRouter>(this)), startShowMode_(::StartShowMode())
{
    if (qApp)
        qApp->installEventFilter(router_.get());
    // Only Terminate ends the loop. Qt's rule would quit when a parentless box or dialog closes
    // while every form ignores it, and its quit then asks every window to close.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutes();
    SystemPalette::Reload();
}

TApplication::~TApplication()
{
    if (qApp)
        qApp->removeEventFilter(router_.get());
    DestroyComponents();
    if (Application == this)
        Application = nullptr;
}

void TApplication::SetIcon(const QIcon& icon)
{
    QApplication::setWindowIcon(icon);
}

void TApplication::Initialize() { }

void TApplication::RegisterForm(TForm* form)
{
    forms_.push_back(form);
}

void TApplication::UnregisterForm(TForm* form)
{
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    minimizedForms_.erase(std::remove(minimizedForms_.begin(), minimizedForms_.end(), form), minimizedForms_.end());
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

void TApplication::FormCreated(TForm* form)
{
    if (!mainForm_)
        mainForm_ = form;
    form->DoCreate();
}

TForm* TApplication::ActiveForm() const
{
    return dynamic_cast<TForm*>(TControl::FromWidget(QApplication::activeWindow()));
}

void TApplication::Run()
{
    if (mainForm_ && !terminated_) {
        switch (startShowMode_) {
        case SW_SHOWMAXIMIZED:
            mainForm_->SetWindowState(wsMaximized);
            mainForm_->SetVisible(true);
            break;
        case SW_SHOWMINNOACTIVE:
            mainForm_->SetWindowState(wsMinimized);
            mainForm_->SetVisible(true);
            mainForm_->SetWindowState(wsMinimized);
            minimized_ = true;
            break;
        default:
            mainForm_->SetVisible(true);
            break;
        }
        if (!terminated_)
            QApplication::exec();
    }
    for (TForm* f : forms_)
        f->Widget()->hide();
}

void TApplication::Terminate()
{
    terminated_ = true;
    QCoreApplication::exit(0);
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TApplication::Minimize()
{
    if (minimized_)
        return;
    minimized_ = true;
    minimizedForms_.clear();
    for (TForm* f : forms_)
        if (f->Widget()->isVisible() && f->WindowState() != wsMinimized) {
            minimizedForms_.push_back(f);
            f->Widget()->showMinimized();
        }
}

void TApplication::Restore()
{
    if (!minimized_)
        return;
    minimized_ = false;
    const auto forms = minimizedForms_;
    minimizedForms_.clear();
    for (TForm* f : forms)
        if (f->WindowState() == wsMinimized)
            f->Widget()->showNormal();
}

void TApplication::FormRestored(TForm*)
{
    Restore();
}

bool TApplication::HelpCommand(unsigned command, quintptr data)
{
    TForm* active = ActiveForm();
    QString file;
    if (active && !active->HelpFile().isEmpty())
        file = active->HelpFile();
    else
        file = helpFile_;
    if (file.isEmpty() || !helpEngine_)
        return false;
    return helpEngine_->Help(file, command, data);
}

bool TApplication::HelpContext(int context)
{
    return HelpCommand(help::HELP_CONTEXT, quintptr(context));
}

QString TApplication::ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void TApplication::ShowException(const QString& message)
{
    if (errorBox_) {
        const DialogFocusReturn focus;
        errorBox_->Show(title_, ErrorBoxText(message));
    }
}

DialogHost* TApplication::Dialogs() const
{
    return dialogHost_ ? dialogHost_ : ProductionDialogHost();
}

QtApplication::QtApplication(int& argc, char** argv) : QApplication(argc, argv) { }

bool QtApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // The box's own events may fail the same way: one box at a time, and none in place of a
        // box that cannot be shown.
        if (reporting_ || !Application)
            return false;
        reporting_ = true;
        try {
            Application->ShowException(QString::fromLatin1(SysText::OutOfMemory));
        } catch (const std::bad_alloc&) { }
        reporting_ = false;
        return false;
    }
}
