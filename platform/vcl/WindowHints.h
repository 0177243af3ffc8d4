#pragma once
// What a window asks of the desktop's task bar. On X11 the window manager and the task bar read these
// hints; on other platforms they are not made.
#include <QString>

class QWidget;

// The icon name (only for a window on the task bar) and whether the window is kept off the task bar;
// made before the window is mapped, each time it is shown.
void SetTaskBarHints(QWidget* window, const QString& iconName, bool onTaskBar);
// A secondary window minimised on its own would have no way back but a task-bar entry: it shows one
// while it is minimised.
void SetMinimisedOnTaskBar(QWidget* window, bool onTaskBar);

// What the frame offers, as Motif hints, from which window managers build their allowed actions.
// A sizeable frame without maximise keeps its resizing: some window managers (openbox) then offer
// maximising all the same, and dropping it there would take the dragging of the edges with it.
struct WindowFunctions {
    bool framed = false;
    bool close = false;
    bool minimise = false;
    bool maximise = false;
    bool resize = false;
};
void SetWindowFunctions(QWidget* window, const WindowFunctions& functions);

// Asks the window manager at once to make the window active; false where there is none to ask.
bool RequestActivation(QWidget* window);
