#pragma once
// The program's own message loop, driven as a user drives it: every step runs from inside
// Application->Run(), and the system's boxes and dialogs are the production ones, answered from a
// timer while they are up.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

// Runs the steps one after the other inside Application->Run(), letting the loop run for a while
// between them, then terminates. Returns how many steps ran; fewer than given means the loop ended
// before them.
size_t RunStepsInLoop(const std::vector<std::function<void()>>& steps);

// Runs `answer` on the next modal window of kind T once it is shown and active; `answer` must end
// its showing (a window left open is closed by Escape).
template <class T>
void AnswerNextModal(std::function<void(T&)> answer)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        QPointer<T> modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        // input reaches a window only once it is mapped and active
        modal->activateWindow();
        if ((!QTest::qWaitForWindowExposed(modal) || !QTest::qWaitForWindowActive(modal)) && modal)
            qWarning("the modal window was not shown and activated");
        if (modal)
            answer(*modal);
    });
    poll->start(10);
}

// The ways a user ends a box: the keys, a click on its button, its close box.
enum class Dismiss { Return, Escape, Click, CloseBox };
const char* DismissName(Dismiss way);
// Ends the production Error box the given way; `text` receives what it said.
void DismissNextErrorBox(Dismiss way, QString* text = nullptr);
// Types `name` into the production file dialog's name box and confirms it with its button.
void TypeIntoNextFileDialog(const QString& name);
