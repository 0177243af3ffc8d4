#pragma once
// Windows (forms), the screen, and the application object they belong to.
#include "vcl/Application.h"
#include "vcl/Controls.h"
#include "vcl/WindowHints.h"

#include <QIcon>

class TMainMenu;
class QMenuBar;
class QEventLoop;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poScreenCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2;

// What the window asked of the system's layered-window support (drawing stays opaque here).
struct LayeredWindowCall {
    bool made = false;
    TColor key = 0;
    unsigned alpha = 0;
    unsigned flags = 0;  // 1: colour key, 2: alpha
};

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;
    QString ClassName() const override { return QStringLiteral("TForm"); }

    QWidget* ClientWidget() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientSize(int width, int height);
    // Sets the outer size as the classic frame has it at 96 dpi; the client area is what that frame
    // leaves, whatever frame the window manager draws around it.
    void SetOuterSize(int width, int height);
    void SetScreenPos(int left, int top);

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle v);
    void SetBorderIcons(TBorderIcons v);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition v) { position_ = v; }
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);
    void SetIcon(const QIcon& icon);
    const QString& HelpFile() const { return helpFile_; }
    void SetHelpFile(const QString& f) { helpFile_ = f; }
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* c) { activeControl_ = c; }
    // A colour-key transparency: the key is passed to the system as the raw colour value.
    void SetTransparentColor(bool v);
    void SetTransparentColorValue(TColor c);
    const LayeredWindowCall& LayeredWindow() const { return layered_; }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);

    // Forms take their enabled state as the system does: input refused, nothing greyed.
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    // Shows the window modally; returns its modal result.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r);
    bool Modal() const { return modalLoop_ != nullptr; }
    void Close();
    void Update() override;
    // Only the main window has an entry on the desktop's task bar, under the application's title.
    bool OnTaskBar() const;
    void ApplyAppearance() override;

    TNotifyEvent OnCreate;
    // Called by the application object right after construction.
    void DoCreate();
    void UpdateTabOrder();

protected:
    TColor DefaultColor() const override { return clBtnFace; }
    bool Opaque() const override { return false; }
    void ApplyCaption() override;
    void ApplyBounds() override;
    bool WidgetEvent(QObject* target, QEvent* event) override;

private:
    class Window;
    void ShowFirstTime();
    void LayoutFrame();
    bool FixedBorder() const;
    WindowFunctions FrameFunctions() const;
    void ApplySizeHints();
    void KeepFixedSize();
    void FocusFirstControl();
    Window* window_ = nullptr;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    TMainMenu* menu_ = nullptr;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = poDesigned;
    bool shownBefore_ = false;
    QSize fixedSize_;
    bool sizeRestorePending_ = false;
    QString helpFile_;
    TWinControl* activeControl_ = nullptr;
    TModalResult modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
    int screenLeft_ = 0, screenTop_ = 0;
    bool screenPosSet_ = false;
    bool transparentColor_ = false;
    TColor transparentColorValue_ = 0;
    LayeredWindowCall layered_;
};

namespace Screen {
int Width();
int Height();
}  // namespace Screen
