#pragma once
// Controls: a component that owns one Qt widget and keeps the values the program set (bounds, colour,
// font, caption), applying them to the widget in one place.
#include "vcl/Classes.h"
#include "vcl/Graphics.h"

#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <memory>

class TWinControl;
class TPopupMenu;
class TForm;

enum TCursor : int { crDefault = 0, crArrow = -2, crIBeam = -4, crHandPoint = -21 };
enum TAlign { alNone, alBottom, alClient };

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;
    QString ClassName() const override { return QStringLiteral("TControl"); }

    QWidget* Widget() const { return widget_; }
    static TControl* FromWidget(const QWidget* widget);  // the control that owns widget or a parent of it

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    TForm* ParentForm() const;

    void SetBounds(int left, int top, int width, int height);
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    TFont* Font() { return &font_; }
    const TFont* Font() const { return &font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu);

    virtual void Update();

    TNotifyEvent OnClick;
    virtual void Click();

    // Applies colour and font again (the system palette changed).
    virtual void ApplyAppearance();

protected:
    void SetWidget(QWidget* widget);
    virtual void ApplyCaption() { }
    virtual void ApplyColor();
    virtual void ApplyFont();
    virtual void ApplyBounds();
    virtual void AdjustSize() { }
    // What clDefault means for this control's background, and which roles its colours paint.
    virtual TColor DefaultColor() const { return clBtnFace; }
    virtual bool FillsBackground() const { return true; }
    virtual QList<QPalette::ColorRole> BackgroundRoles() const { return {QPalette::Window, QPalette::Button}; }
    // Who paints a background: an opaque control keeps the system's colours (its face, frame and
    // scroll bars in the system palette, its own colour or DefaultColor() behind its content) and
    // never takes its parent's colour; the others (labels, static texts, group boxes, panels, flat
    // buttons, pictures, the window itself) show their parent's colour unless they have their own.
    virtual bool Opaque() const { return false; }
    // Opaque() changed: the control takes up, or drops, its parent's colour.
    void OpaqueChanged();
    // Events of the widget (and of the widgets inside it); return true to consume.
    virtual bool WidgetEvent(QObject* target, QEvent* event);
    void WatchWidget(QWidget* w);

    friend class TWinControl;
    virtual void ParentColorChanged(TColor color);
    virtual void ParentFontChanged(const TFont& font);
    virtual void FontChanged();
    virtual void ColorChanged() { }

    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;

private:
    class Filter;
    QPointer<QWidget> widget_;
    std::unique_ptr<Filter> filter_;
    TWinControl* parent_ = nullptr;
    TAlign align_ = alNone;
    bool visible_ = true;
    bool enabled_ = true;
    QString caption_;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
    TFont font_;
    bool parentFont_ = true;
    bool inheritingFont_ = false;
    TCursor cursor_ = crDefault;
    TPopupMenu* popupMenu_ = nullptr;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;
    QString ClassName() const override { return QStringLiteral("TWinControl"); }

    const std::vector<TControl*>& Controls() const { return controls_; }
    virtual QWidget* ClientWidget() const { return Widget(); }
    virtual int ClientWidth() const;
    virtual int ClientHeight() const;

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v);
    virtual bool CanFocus() const;
    void SetFocus();
    bool Focused() const;

    // Every tab-stop control inside, in tab order, depth first.
    void CollectTabStops(std::vector<TWinControl*>& out) const;
    void RealignControls();

protected:
    bool Opaque() const override { return true; }
    void FontChanged() override;
    void ColorChanged() override;
    void ApplyFocusPolicy();

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    std::vector<TControl*> controls_;
    int tabOrder_ = -1;
    bool tabStop_ = true;
};
