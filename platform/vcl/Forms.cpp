#include "vcl/Forms.h"

#include "system/SysUtils.h"
#include "vcl/Menus.h"
#include "vcl/WindowHints.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <vector>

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

class TForm::Window : public QWidget {
public:
    explicit Window(TForm* form) : QWidget(nullptr, Qt::Window), form_(form) { }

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
            // the main window minimised by its title bar takes the whole application with it
            if (minimised && form_->OnTaskBar() && isVisible() && Application && !Application->Minimized())
                Application->Minimize();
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

QWidget* TForm::ClientWidget() const
{
    return client_;
}
int TForm::ClientWidth() const
{
    return client_->width();
}
int TForm::ClientHeight() const
{
    return client_->height();
}

namespace {
int FrameWidth(TFormBorderStyle style)
{
    switch (style) {
    case bsNone:
        return 0;
    case bsSizeable:
        return 4;
    default:
        return 3;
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
    if (!FixedBorder() || fixedSize_.isEmpty() ||
        (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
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
        if (FixedBorder() &&
            !(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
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

void TForm::ApplyBounds() { }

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

WindowFunctions TForm::FrameFunctions() const
{
    WindowFunctions f;
    if (borderStyle_ == bsNone)
        return f;
    const bool dialog = borderStyle_ == bsDialog;
    f.framed = true;
    f.close = borderIcons_ & biSystemMenu;
    f.minimise = (borderIcons_ & biMinimize) && !dialog;
    f.maximise = (borderIcons_ & biMaximize) && !dialog;
    f.resize = borderStyle_ == bsSizeable;
    return f;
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
        SetWindowFunctions(window_, FrameFunctions());
        window_->show();
        window_->raise();
        // Asked for now, not once the mapping has been seen: a busy moment would delay that past
        // the user's own click into another window, which the late request would then undo.
        if (!RequestActivation(window_))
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
    if (target == window_ && event->type() == QEvent::WindowActivate && activeControl_ && activeControl_->CanFocus())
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
