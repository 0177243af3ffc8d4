#include "vcl/Forms.h"

#include "system/Process.h"
#include "system/SysUtils.h"
#include "help/HelpEngine.h"
#include "vcl/Dialogs.h"
#include "vcl/Menus.h"
#include "vcl/WindowHints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>
#include <algorithm>
#include <cstdlib>

TApplication* Application = nullptr;

namespace Screen {
int Width()
{
    return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() : 1024;
}
int Height()
{
    return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().height() : 768;
}
}  // namespace Screen

void QtErrorBox::Show(const QString& caption, const QString& text)
{
    // Parented to the active window so that it stays above it and counts as one of its dialogs.
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

// ---------------------------------------------------------------------------------------------

class TForm::Window : public QWidget {
public:
    explicit Window(TForm* form) : QWidget(nullptr, Qt::Window), form_(form) {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        CallGuarded([this] { form_->Close(); });
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        form_->LayoutFrame();
        form_->KeepFixedSize();
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange) {
            form_->ApplySizeHints();
            const bool minimised = windowState() & Qt::WindowMinimized;
            if (!form_->OnTaskBar() && isVisible() && Application && !Application->Minimized())
                SetMinimisedOnTaskBar(this, minimised);
            const auto old = static_cast<QWindowStateChangeEvent*>(e)->oldState();
            if ((old & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized) && Application)
                Application->FormRestored(form_);
        }
    }
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        form_->FocusFirstControl();
    }

private:
    TForm* form_;
};

TForm::TForm(TComponent* owner) : TWinControl(owner)
{
    window_ = new Window(this);
    client_ = new QWidget(window_);
    client_->setObjectName(QStringLiteral("client"));
    SetWidget(window_);
    SetVisible(false);
    window_->setAttribute(Qt::WA_QuitOnClose, false);
    SetColor(clBtnFace);
    SetParentColor(false);
    ApplyAppearance();
    if (Application)
        Application->RegisterForm(this);
}

TForm::~TForm()
{
    if (modalLoop_)
        modalLoop_->quit();
    if (Application)
        Application->UnregisterForm(this);
    DestroyComponents();
}

QWidget* TForm::ClientWidget() const { return client_; }
int TForm::ClientWidth() const { return client_->width(); }
int TForm::ClientHeight() const { return client_->height(); }

namespace {
int FrameWidth(TFormBorderStyle style)
{
    switch (style) {
    case bsNone: return 0;
    case bsSizeable: return 4;
    default: return 3;
    }
}
}  // namespace

void TForm::SetClientSize(int width, int height)
{
    const int menu = menuBar_ ? menuBar_->height() : 0;
    width_ = width + 2 * FrameWidth(borderStyle_);
    height_ = height + 2 * FrameWidth(borderStyle_) + (borderStyle_ == bsNone ? 0 : 19) + menu;
    fixedSize_ = QSize(width, height + menu);
    ApplySizeHints();
    window_->resize(fixedSize_);
    LayoutFrame();
}

bool TForm::OnTaskBar() const
{
    return Application && Application->MainForm() == this;
}

bool TForm::FixedBorder() const
{
    return borderStyle_ != bsSizeable;
}

void TForm::ApplySizeHints()
{
    // A window manager offers no maximise for a window whose minimum and maximum size agree, so a
    // fixed border that can be maximised asks only for its minimum and undoes other sizes itself.
    const bool maximisable = (borderIcons_ & biMaximize) && borderStyle_ == bsSingle;
    if (!FixedBorder() || fixedSize_.isEmpty() || (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (maximisable) {
        window_->setMinimumSize(fixedSize_);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        window_->setMinimumSize(fixedSize_);
        window_->setMaximumSize(fixedSize_);
    }
}

void TForm::KeepFixedSize()
{
    if (!FixedBorder() || fixedSize_.isEmpty() || window_->size() == fixedSize_ || sizeRestorePending_)
        return;
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    // after the window manager's resize has been taken, not inside it
    sizeRestorePending_ = true;
    QTimer::singleShot(0, window_, [this] {
        sizeRestorePending_ = false;
        if (FixedBorder() && !(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            window_->resize(fixedSize_);
    });
}

void TForm::SetOuterSize(int width, int height)
{
    const int frame = FrameWidth(borderStyle_);
    const int menu = menuBar_ ? menuBar_->height() : 0;
    SetClientSize(width - 2 * frame, height - 2 * frame - (borderStyle_ == bsNone ? 0 : 19) - menu);
}

void TForm::SetScreenPos(int left, int top)
{
    screenLeft_ = left;
    screenTop_ = top;
    screenPosSet_ = true;
    window_->move(left, top);
}

void TForm::ApplyBounds() {}

void TForm::LayoutFrame()
{
    int top = 0;
    if (menuBar_) {
        menuBar_->setGeometry(0, 0, window_->width(), menuBar_->height());
        top = menuBar_->height();
    }
    client_->setGeometry(0, top, window_->width(), window_->height() - top);
    RealignControls();
}

void TForm::SetBorderStyle(TFormBorderStyle v)
{
    borderStyle_ = v;
    SetBorderIcons(borderIcons_);
}

void TForm::SetBorderIcons(TBorderIcons v)
{
    borderIcons_ = v;
    Qt::WindowFlags flags = Qt::Window;
    if (borderStyle_ == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (v & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((v & biMinimize) && borderStyle_ != bsDialog)
            flags |= Qt::WindowMinimizeButtonHint;
        if ((v & biMaximize) && borderStyle_ != bsDialog)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    const bool wasVisible = window_->isVisible();
    window_->setWindowFlags(flags);
    ApplySizeHints();
    if (wasVisible)
        window_->show();
}

void TForm::SetMenu(TMainMenu* menu)
{
    menu_ = menu;
    if (!menuBar_) {
        menuBar_ = new QMenuBar(window_);
        PrepareMenuBar(menuBar_);
    }
    menu->AttachTo(menuBar_);
    LayoutFrame();
}

void TForm::ApplyAppearance()
{
    TWinControl::ApplyAppearance();
    if (menuBar_)
        PrepareMenuBar(menuBar_);
}

void TForm::SetTransparentColor(bool v)
{
    transparentColor_ = v;
    if (v)
        layered_ = {true, transparentColorValue_, 0, 1};
}

void TForm::SetTransparentColorValue(TColor c)
{
    transparentColorValue_ = c;
    if (transparentColor_)
        layered_ = {true, c, 0, 1};
}

void TForm::SetIcon(const QIcon& icon)
{
    window_->setWindowIcon(icon);
}

void TForm::ApplyCaption()
{
    window_->setWindowTitle(Caption());
}

TWindowState TForm::WindowState() const
{
    if (window_->windowState() & Qt::WindowMinimized)
        return wsMinimized;
    if (window_->windowState() & Qt::WindowMaximized)
        return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState state)
{
    Qt::WindowStates s = Qt::WindowNoState;
    if (state == wsMinimized)
        s = Qt::WindowMinimized;
    if (state == wsMaximized) {
        // a fixed frame still maximises; its controls keep their places
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        s = Qt::WindowMaximized;
    }
    window_->setWindowState(s);
    ApplySizeHints();
}

void TForm::SetEnabled(bool enabled)
{
    TControl::SetEnabled(enabled);
    // The widget itself stays enabled so that nothing is drawn greyed; modality refuses the input.
    window_->setEnabled(true);
}

void TForm::ShowFirstTime()
{
    shownBefore_ = true;
    // moving a window clears its maximised state
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        return;
    if (position_ == poScreenCenter) {
        const int left = std::max(0, (Screen::Width() - width_) / 2);
        const int top = std::max(0, (Screen::Height() - height_) / 2);
        window_->move(left, top);
    } else if (screenPosSet_) {
        window_->move(screenLeft_, screenTop_);
    }
}

void TForm::SetVisible(bool visible)
{
    if (visible == Visible() && visible == window_->isVisible())
        return;
    TControl::SetVisible(visible);
    if (visible) {
        if (!shownBefore_)
            ShowFirstTime();
        UpdateTabOrder();
        // one task-bar entry for the program: the main window's, under the application's title
        window_->setWindowIconText(OnTaskBar() ? Application->Title() : QString());
        SetTaskBarHints(window_, window_->windowIconText(), OnTaskBar());
        window_->show();
        window_->raise();
        window_->activateWindow();
    } else {
        window_->hide();
    }
}

void TForm::UpdateTabOrder()
{
    std::vector<TWinControl*> stops;
    CollectTabStops(stops);
    for (size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1]->Widget(), stops[i]->Widget());
}

void TForm::FocusFirstControl()
{
    if (QWidget* focus = window_->focusWidget(); focus && focus != window_)
        return;
    if (activeControl_ && activeControl_->CanFocus()) {
        activeControl_->SetFocus();
        return;
    }
    std::vector<TWinControl*> stops;
    CollectTabStops(stops);
    for (TWinControl* c : stops)
        if (c->CanFocus()) {
            c->SetFocus();
            return;
        }
}

bool TForm::WidgetEvent(QObject* target, QEvent* event)
{
    if (target == window_ && event->type() == QEvent::WindowActivate && activeControl_ &&
        activeControl_->CanFocus())
        activeControl_->SetFocus();
    return TWinControl::WidgetEvent(target, event);
}

TModalResult TForm::ShowModal()
{
    if (Visible() || Modal())
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    std::vector<TForm*> disabled;
    for (TForm* f : Application->Forms())
        if (f != this && f->Enabled()) {
            f->SetEnabled(false);
            disabled.push_back(f);
        }
    // kept above the main window while it is shown: the main window takes no input meanwhile
    const Qt::WindowFlags flags = window_->windowFlags();
    TForm* owner = Application->MainForm();
    if (owner && owner != this) {
        window_->setWindowFlags((flags & ~Qt::WindowType_Mask) | Qt::Dialog);
        window_->winId();
        owner->window_->winId();
        window_->windowHandle()->setTransientParent(owner->window_->windowHandle());
    }
    window_->setWindowModality(Qt::ApplicationModal);
    modalResult_ = mrNone;
    SetVisible(true);
    QEventLoop loop;
    modalLoop_ = &loop;
    if (modalResult_ == mrNone && !Application->Terminated())
        loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    SetVisible(false);
    window_->setWindowModality(Qt::NonModal);
    if (window_->windowFlags() != flags) {
        if (QWindow* handle = window_->windowHandle())
            handle->setTransientParent(nullptr);
        window_->setWindowFlags(flags);
    }
    for (TForm* f : disabled)
        f->SetEnabled(true);
    return modalResult_;
}

void TForm::SetModalResult(TModalResult r)
{
    modalResult_ = r;
    if (modalLoop_ && r != mrNone)
        modalLoop_->quit();
}

void TForm::Close()
{
    if (Modal()) {
        SetModalResult(mrCancel);
        return;
    }
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else
        SetVisible(false);
}

void TForm::Update()
{
    // A window shown for the first time is drawn only once the system has mapped it. Take the
    // window system's events first; only where the mapping is still pending (a real display)
    // wait for it, bounded — nothing else has been set going yet at that point. The exposure
    // itself draws the whole window, so it is not drawn a second time.
    QWindow* handle = window_->windowHandle();
    const bool wasExposed = handle && handle->isExposed();
    QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::ExcludeUserInputEvents);
    QElapsedTimer waited;
    waited.start();
    while (handle && !handle->isExposed() && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(1);
    }
    if (wasExposed || !handle || !handle->isExposed())
        window_->repaint();
}

void TForm::DoCreate()
{
    CallEvent(OnCreate, this);
}

// ---------------------------------------------------------------------------------------------

class TApplication::Router : public QObject {
public:
    explicit Router(TApplication* app) : app_(app) {}
    bool eventFilter(QObject* target, QEvent* event) override
    {
        bool consumed = false;
        CallGuarded([&] { consumed = Route(target, event); });
        return consumed;
    }

private:
    bool Route(QObject* target, QEvent* event)
    {
        if (event->type() == QEvent::ApplicationPaletteChange && target == qApp) {
            SystemPalette::Reload();
            for (TForm* f : app_->Forms())
                Reapply(f);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (qobject_cast<QMenu*>(target) || (qobject_cast<QMenuBar*>(target) && QApplication::activePopupWidget())) {
            if (key->key() == Qt::Key_F1) {
                if (QApplication::activePopupWidget())
                    QApplication::activePopupWidget()->close();
                app_->HelpContext(0);
                return true;
            }
            return false;
        }
        QWidget* focus = QApplication::focusWidget();
        if (focus ? target != focus : !(target->isWidgetType() && static_cast<QWidget*>(target)->isWindow()))
            return false;
        TControl* control = TControl::FromWidget(focus ? focus : static_cast<QWidget*>(target));
        if (!control)
            return false;
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const TShortCut shortcut = TShortCut(key->key()) | TShortCut(mods.toInt());
        const bool menuKey = key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
        for (TControl* c = control; c; c = c->Parent()) {
            if (!c->PopupMenu())
                continue;
            if (menuKey && c == control) {
                const QPoint at = c->Widget()->mapToGlobal(QPoint(0, 0));
                c->PopupMenu()->Popup(at.x(), at.y());
                return true;
            }
            if (c->PopupMenu()->IsShortCut(shortcut))
                return true;
        }
        TForm* form = control->ParentForm();
        if (!form)
            form = dynamic_cast<TForm*>(control);
        if (form && form->Menu() && form->Menu()->IsShortCut(shortcut))
            return true;
        TForm* main = app_->MainForm();
        if (main && main != form && main->Enabled() && main->Menu() && main->Menu()->IsShortCut(shortcut))
            return true;
        return false;
    }

    static void Reapply(TControl* c)
    {
        c->ApplyAppearance();
        if (auto* w = dynamic_cast<TWinControl*>(c))
            for (TControl* child : w->Controls())
                Reapply(child);
    }

    TApplication* app_;
};

TApplication::TApplication(TComponent* owner)
    : TComponent(owner), router_(std::make_unique<Router>(this)), startShowMode_(::StartShowMode())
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

void TApplication::Initialize() {}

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
    if (errorBox_)
        errorBox_->Show(title_, ErrorBoxText(message));
}

DialogHost* TApplication::Dialogs() const
{
    return dialogHost_ ? dialogHost_ : ProductionDialogHost();
}
