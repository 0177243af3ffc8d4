#pragma once
// Checks shared by the programs' web windows, each a browser control holding a page of the makers' host.
#include "HttpTestServer.h"
#include "vcl/Forms.h"
#include "web/WebView.h"

#include <QEvent>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// Clicks the middle of the link to `href`, as a user would.
void ClickLink(web::WebView* view, const QString& href);

// Counts what would show that a window was moved, raised, activated or shown again.
class WindowWatch : public QObject {
public:
    explicit WindowWatch(QWidget* window);
    ~WindowWatch() override;
    bool eventFilter(QObject*, QEvent* event) override;
    QList<QEvent::Type> seen;

private:
    QWidget* window_;
};

// The makers' host is read once per process: one loopback server stands in for it for the whole run.
// Each test file registers it itself, so that other test programs start no server.
class MakersServer : public testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static HttpTestServer* server;
};

// "GET <path>" of every request the makers' server received since `first`.
QStringList RequestsSince(qsizetype first);

// The parts of a program that the checks below drive.
struct WebWindowProgram {
    QString title;     // the application's title, the caption of its Error boxes
    QString pagePath;  // the web window's page on the makers' host
    std::function<void()> startUp;
    std::function<TForm*()> mainForm, webForm;  // as the program's globals hold them at the time
    std::function<web::WebView*()> view;
    // Makes the web window by hand, its request time-out in place before its creation handler asks.
    std::function<void(int timeoutMs)> createWebForm;
    std::function<void()> destroyWebForm;
};

// The parts from the program's globals, e.g. WebWindowOf(title, path, Project1, Form1, Form13, View).
template <class MainForm, class WebForm>
WebWindowProgram WebWindowOf(const QString& title, const QString& pagePath, void (*startUp)(), MainForm*& mainForm,
                             WebForm*& webForm, web::WebView* (*view)())
{
    return {
        .title = title,
        .pagePath = pagePath,
        .startUp = startUp,
        .mainForm = [&mainForm]() -> TForm* { return mainForm; },
        .webForm = [&webForm]() -> TForm* { return webForm; },
        .view = view,
        .createWebForm =
            [&webForm, view](int timeoutMs) {
                webForm = new WebForm(Application);
                view()->SetRequestTimeout(timeoutMs);
                webForm->DoCreate();
            },
        .destroyWebForm =
            [&webForm] {
                delete webForm;
                webForm = nullptr;
            },
    };
}

// A missing page and a server that never answers each show the control's own failure text after
// one request, with the window hidden. Error boxes are left to the caller's fixture.
void CheckPageThatCannotBeHad(const WebWindowProgram& program);

// Start-up with a refused, a malformed and an out-of-range makers' host: only the main window is
// shown, with at most the one Error box the host calls for. Each case runs in a child process.
void CheckStartUpGoesOnWhateverTheHostGives(const WebWindowProgram& program);
