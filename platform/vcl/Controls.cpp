#include "vcl/Controls.h"

#include "vcl/Forms.h"
#include "vcl/Menus.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace {
const char* const kControlProperty = "vclControl";
}

class TControl::Filter : public QObject {
public:
    explicit Filter(TControl* control) : control_(control) { }
    bool eventFilter(QObject* target, QEvent* event) override
    {
        bool consumed = false;
        CallGuarded([&] { consumed = control_->WidgetEvent(target, event); });
        return consumed;
    }

private:
    TControl* control_;
};

TControl::TControl(TComponent* owner) : TComponent(owner), filter_(std::make_unique<Filter>(this))
{
    font_.OnChange = [this] {
        if (!inheritingFont_)
            parentFont_ = false;
        FontChanged();
    };
}

TControl::~TControl()
{
    // Owned components go first, while this control is still whole.
    DestroyComponents();
    if (parent_)
        parent_->RemoveControl(this);
    delete widget_.data();
}

TControl* TControl::FromWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kControlProperty);
        if (v.isValid())
            return static_cast<TControl*>(v.value<void*>());
    }
    return nullptr;
}

void TControl::SetWidget(QWidget* widget)
{
    widget_ = widget;
    widget->setProperty(kControlProperty, QVariant::fromValue<void*>(this));
    WatchWidget(widget);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        WatchWidget(area->viewport());
}

void TControl::WatchWidget(QWidget* w)
{
    w->installEventFilter(filter_.get());
}

TForm* TControl::ParentForm() const
{
    const TControl* c = this;
    while (c->parent_)
        c = c->parent_;
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent_ == parent)
        return;
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = parent;
    if (parent_) {
        parent_->InsertControl(this);
        if (widget_) {
            widget_->setParent(parent_->ClientWidget());
            ApplyBounds();
        }
        if (parentColor_)
            ParentColorChanged(parent_->Color());
        if (parentFont_)
            ParentFontChanged(*parent_->Font());
        ApplyAppearance();
        if (widget_)
            widget_->setVisible(visible_);
        if (align_ != alNone)
            parent_->RealignControls();
    }
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ApplyBounds();
    if (auto* self = dynamic_cast<TWinControl*>(this))
        self->RealignControls();
}

void TControl::ApplyBounds()
{
    if (widget_ && !widget_->isWindow())
        widget_->setGeometry(left_, top_, std::max(0, width_), std::max(0, height_));
}

void TControl::SetAlign(TAlign align)
{
    if (align_ == align)
        return;
    align_ = align;
    if (parent_)
        parent_->RealignControls();
}

void TControl::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    if (widget_ && parent_)
        widget_->setVisible(visible);
}

bool TControl::Showing() const
{
    return widget_ && widget_->isVisible();
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (widget_)
        widget_->setEnabled(enabled);
}

void TControl::SetCaption(const QString& caption)
{
    if (caption_ == caption)
        return;
    caption_ = caption;
    ApplyCaption();
    AdjustSize();
}

void TControl::SetColor(TColor color)
{
    if (color_ == color)
        return;
    color_ = color;
    parentColor_ = false;
    ApplyColor();
    ColorChanged();
}

void TControl::SetParentColor(bool v)
{
    if (parentColor_ == v)
        return;
    parentColor_ = v;
    if (v && parent_)
        ParentColorChanged(parent_->Color());
}

void TControl::ParentColorChanged(TColor color)
{
    if (!parentColor_)
        return;
    const TColor next = Opaque() ? DefaultColor() : color;
    if (color_ == next)
        return;
    color_ = next;
    ApplyColor();
    ColorChanged();
}

void TControl::OpaqueChanged()
{
    if (parent_)
        ParentColorChanged(parent_->Color());
    ApplyColor();
}

void TControl::SetParentFont(bool v)
{
    if (parentFont_ == v)
        return;
    parentFont_ = v;
    if (v && parent_)
        ParentFontChanged(*parent_->Font());
}

void TControl::ParentFontChanged(const TFont& font)
{
    if (!parentFont_)
        return;
    inheritingFont_ = true;
    font_.Assign(font);
    inheritingFont_ = false;
}

void TControl::FontChanged()
{
    ApplyFont();
    AdjustSize();
}

void TControl::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    if (!widget_)
        return;
    switch (cursor) {
    case crHandPoint:
        widget_->setCursor(Qt::PointingHandCursor);
        break;
    case crArrow:
        widget_->setCursor(Qt::ArrowCursor);
        break;
    case crIBeam:
        widget_->setCursor(Qt::IBeamCursor);
        break;
    default:
        widget_->unsetCursor();
        break;
    }
}

void TControl::SetPopupMenu(TPopupMenu* menu)
{
    popupMenu_ = menu;
    if (widget_)
        widget_->setContextMenuPolicy(Qt::DefaultContextMenu);
}

void TControl::Update()
{
    if (widget_)
        widget_->repaint();
}

void TControl::Click()
{
    CallEvent(OnClick, this);
}

void TControl::ApplyAppearance()
{
    ApplyColor();
    ApplyFont();
}

void TControl::ApplyColor()
{
    if (!widget_)
        return;
    QPalette p = widget_->palette();
    // set explicitly, so that the parent's palette does not reach the face, frame or scroll bars
    if (Opaque())
        SystemPalette::ApplyFaceRoles(p);
    const QColor c = ColorToQColor(color_, DefaultColor());
    for (QPalette::ColorRole role : BackgroundRoles()) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
        p.setColor(QPalette::Disabled, role, c);
    }
    widget_->setPalette(p);
    widget_->setAutoFillBackground(FillsBackground());
}

void TControl::ApplyFont()
{
    if (!widget_)
        return;
    const bool textArea = qobject_cast<QTextEdit*>(widget_) || qobject_cast<QPlainTextEdit*>(widget_);
    widget_->setFont(textArea ? font_.ToOutlineFont() : font_.ToQFont());
    QPalette p = widget_->palette();
    const QColor c = ColorToQColor(font_.Color(), clWindowText);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
    }
    widget_->setPalette(p);
}

bool TControl::WidgetEvent(QObject*, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu && popupMenu_) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        if (auto* self = dynamic_cast<TWinControl*>(this); self && self->CanFocus())
            self->SetFocus();
        const QPoint at = e->reason() == QContextMenuEvent::Mouse ? e->globalPos() : widget_->mapToGlobal(QPoint(0, 0));
        popupMenu_->Popup(at.x(), at.y());
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) { }

TWinControl::~TWinControl()
{
    DestroyComponents();
    for (TControl* c : controls_)
        c->parent_ = nullptr;
    controls_.clear();
}

void TWinControl::InsertControl(TControl* control)
{
    controls_.push_back(control);
    if (auto* w = dynamic_cast<TWinControl*>(control); w && w->tabOrder_ < 0) {
        int count = 0;
        for (TControl* c : controls_)
            if (dynamic_cast<TWinControl*>(c))
                ++count;
        w->tabOrder_ = count - 1;
    }
}

void TWinControl::RemoveControl(TControl* control)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

int TWinControl::ClientWidth() const
{
    return ClientWidget() ? ClientWidget()->width() : Width();
}

int TWinControl::ClientHeight() const
{
    return ClientWidget() ? ClientWidget()->height() : Height();
}

void TWinControl::SetTabOrder(int order)
{
    tabOrder_ = order;
}

void TWinControl::SetTabStop(bool v)
{
    tabStop_ = v;
    ApplyFocusPolicy();
}

void TWinControl::ApplyFocusPolicy()
{
    if (!Widget() || Widget()->focusPolicy() == Qt::NoFocus)
        return;
    Widget()->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TWinControl::CanFocus() const
{
    if (!Widget() || Widget()->focusPolicy() == Qt::NoFocus)
        return false;
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus()
{
    if (Widget())
        Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const
{
    return Widget() && Widget()->hasFocus();
}

void TWinControl::CollectTabStops(std::vector<TWinControl*>& out) const
{
    std::vector<TWinControl*> children;
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            children.push_back(w);
    std::stable_sort(children.begin(), children.end(),
                     [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TWinControl* w : children) {
        if (w->TabStop() && w->Widget() && w->Widget()->focusPolicy() != Qt::NoFocus)
            out.push_back(w);
        w->CollectTabStops(out);
    }
}

void TWinControl::RealignControls()
{
    int bottom = ClientHeight();
    for (TControl* c : controls_) {
        if (c->Align() == alBottom) {
            const int h = c->Height();
            c->left_ = 0;
            c->top_ = bottom - h;
            c->width_ = ClientWidth();
            bottom -= h;
            c->ApplyBounds();
        } else if (c->Align() == alClient) {
            c->left_ = 0;
            c->top_ = 0;
            c->width_ = ClientWidth();
            c->height_ = bottom;
            c->ApplyBounds();
        }
    }
}

void TWinControl::ColorChanged()
{
    for (TControl* c : controls_)
        c->ParentColorChanged(Color());
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl* c : controls_)
        c->ParentFontChanged(*Font());
}
