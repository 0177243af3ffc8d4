#pragma once
// A fresh application object per test, with the system's seams answered by doubles.
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Services.h"
#include "RecordingHelpEngine.h"

#include <gtest/gtest.h>

#include <QString>
#include <deque>
#include <vector>

// Creates the one QApplication of the test process (offscreen, the classic style).
void EnsureQApplication();

class RecordingErrorBox : public ErrorBox {
public:
    struct Shown {
        QString caption, text;
    };
    void Show(const QString& caption, const QString& text) override { shown.push_back({caption, text}); }
    std::vector<Shown> shown;
    QStringList Texts() const;
};

// Answers the file dialogs from a script; every dialog shown is recorded.
class ScriptedDialogHost : public DialogHost {
public:
    void Accept(const QString& fileName, int filterIndex = 0);
    void Cancel();
    bool ExecuteFile(const FileDialogRequest& request, FileDialogAnswer& answer) override;
    std::vector<FileDialogRequest> requests;
    bool Exhausted() const { return script_.empty(); }

private:
    struct Step {
        bool accept;
        QString fileName;
        int filterIndex;
    };
    std::deque<Step> script_;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RecordingErrorBox errors;
    ScriptedDialogHost dialogs;
    RecordingHelpEngine help;
};

// Records every progress bar step as it is drawn: the bar's range, position and place.
class ProgressWatcher : public QObject {
public:
    struct Step {
        int max, position;
        QRect geometry;
        bool smooth;
    };
    ProgressWatcher();
    ~ProgressWatcher() override;
    bool eventFilter(QObject* target, QEvent* event) override;
    std::vector<Step> steps;
    // The bars that were drawn, one entry per bar.
    int Bars() const;
};

// Every TProgressBar still alive on the form.
int ProgressBarsOn(TWinControl* form);
