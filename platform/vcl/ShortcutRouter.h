#pragma once
// Watches every event of the program: a key goes to the first menu that has it as its shortcut
// (the focused control's context menus outward, its window's menu bar, then the main window's
// while it is enabled); F1 in an open menu asks for help; a palette change redraws every form.
#include "vcl/Menus.h"

#include <QObject>

class QKeyEvent;
class TApplication;
class TControl;

class ShortcutRouter : public QObject {
public:
    explicit ShortcutRouter(TApplication* app) : app_(app) { }
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    bool Route(QObject* target, const QKeyEvent& key);
    bool HelpFromMenu(const QKeyEvent& key);
    TControl* KeyControl(QObject* target) const;
    bool ContextMenusOutward(TControl* control, const QKeyEvent& key, TShortCut shortcut);
    bool WindowMenuBar(TControl* control, TShortCut shortcut);
    bool MainMenuBar(TControl* control, TShortCut shortcut);
    void PaletteChanged();

    TApplication* app_;
};
