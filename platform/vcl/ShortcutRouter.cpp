#include "vcl/ShortcutRouter.h"

#include "vcl/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace {
Qt::KeyboardModifiers Modifiers(const QKeyEvent& key)
{
    return key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

TShortCut ShortCutOf(const QKeyEvent& key)
{
    return TShortCut(key.key()) | TShortCut(Modifiers(key).toInt());
}

// The keys that open the focused control's context menu.
bool IsMenuKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Menu || (key.key() == Qt::Key_F10 && Modifiers(key) == Qt::ShiftModifier);
}

TForm* FormOf(TControl* control)
{
    TForm* form = control->ParentForm();
    return form ? form : dynamic_cast<TForm*>(control);
}

void Reapply(TControl* c)
{
    c->ApplyAppearance();
    if (auto* w = dynamic_cast<TWinControl*>(c))
        for (TControl* child : w->Controls())
            Reapply(child);
}
}  // namespace

bool ShortcutRouter::eventFilter(QObject* target, QEvent* event)
{
    bool consumed = false;
    CallGuarded([&] {
        if (event->type() == QEvent::ApplicationPaletteChange && target == qApp)
            PaletteChanged();
        else if (event->type() == QEvent::KeyPress)
            consumed = Route(target, *static_cast<QKeyEvent*>(event));
    });
    return consumed;
}

bool ShortcutRouter::Route(QObject* target, const QKeyEvent& key)
{
    if (qobject_cast<QMenu*>(target) || (qobject_cast<QMenuBar*>(target) && QApplication::activePopupWidget()))
        return HelpFromMenu(key);
    TControl* control = KeyControl(target);
    if (!control)
        return false;
    const TShortCut shortcut = ShortCutOf(key);
    return ContextMenusOutward(control, key, shortcut) || WindowMenuBar(control, shortcut) ||
        MainMenuBar(control, shortcut);
}

bool ShortcutRouter::HelpFromMenu(const QKeyEvent& key)
{
    if (key.key() != Qt::Key_F1)
        return false;
    if (QApplication::activePopupWidget())
        QApplication::activePopupWidget()->close();
    app_->HelpContext(0);
    return true;
}

// The control a key is for: the focused one, or a window that has no focused control; each key
// is routed once, when it reaches that control.
TControl* ShortcutRouter::KeyControl(QObject* target) const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus ? target != focus : !(target->isWidgetType() && static_cast<QWidget*>(target)->isWindow()))
        return nullptr;
    return TControl::FromWidget(focus ? focus : static_cast<QWidget*>(target));
}

bool ShortcutRouter::ContextMenusOutward(TControl* control, const QKeyEvent& key, TShortCut shortcut)
{
    for (TControl* c = control; c; c = c->Parent()) {
        if (!c->PopupMenu())
            continue;
        if (IsMenuKey(key) && c == control) {
            const QPoint at = c->Widget()->mapToGlobal(QPoint(0, 0));
            c->PopupMenu()->Popup(at.x(), at.y());
            return true;
        }
        if (c->PopupMenu()->IsShortCut(shortcut))
            return true;
    }
    return false;
}

bool ShortcutRouter::WindowMenuBar(TControl* control, TShortCut shortcut)
{
    TForm* form = FormOf(control);
    return form && form->Menu() && form->Menu()->IsShortCut(shortcut);
}

bool ShortcutRouter::MainMenuBar(TControl* control, TShortCut shortcut)
{
    TForm* main = app_->MainForm();
    return main && main != FormOf(control) && main->Enabled() && main->Menu() && main->Menu()->IsShortCut(shortcut);
}

void ShortcutRouter::PaletteChanged()
{
    SystemPalette::Reload();
    for (TForm* f : app_->Forms())
        Reapply(f);
}
