#pragma once
// The real programs on one shared virtual display: starting them, answering their dialogs and
// Error boxes as a user would, and waiting for their windows.
#include "Desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline const QString RavenfoldMain = QStringLiteral("Rvf 1.4+ by Quillmere and brindlecove");
inline const QString RavenfoldBox = QStringLiteral("Ravenfold 1.4+");
inline const QString NoteWindow = QStringLiteral("Add Note");
inline const QString CorvelloMain = QStringLiteral("Corvello 3.2+");
inline const QString CorvelloBox = QStringLiteral("Corvello 3.1+");
inline constexpr int MenuBar = 19;

// The program saves once its dialog has gone, so the file may come a moment after.
inline QByteArray ReadBytes(const QString& path)
{
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(50);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

inline bool Running(QProcess& p)
{
    return !p.waitForFinished(300) && p.state() == QProcess::Running;
}

// Whether `holds` comes true within the time given, asked every 50 ms.
inline bool Eventually(const std::function<bool()>& holds, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (holds())
            return true;
        QThread::msleep(50);
    }
    return holds();
}

class ScenarioFixture : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "scenario";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        shared = new Desktop;
    }
    static void TearDownTestSuite()
    {
        delete shared;
        shared = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(desktop.Ok()) << "Xvfb with openbox did not come up"; }
    void TearDown() override
    {
        if (program && program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished();
        }
        // the next test must not find this one's windows
        for (const QString& title : {RavenfoldMain, CorvelloMain})
            EXPECT_TRUE(desktop.WaitUntilGone(title));
    }
    QString Path(const char* name) const { return desktop.Folder() + u'/' + QString::fromLatin1(name); }

    // Starts the program and waits for its main window.
    QString Launch(const QString& executable, const QString& mainTitle, const QStringList& args = {})
    {
        program = desktop.Start(executable, args);
        const QString window = desktop.WaitForWindow(mainTitle, 60000);
        EXPECT_FALSE(window.isEmpty()) << mainTitle.toStdString() << " did not show";
        return window;
    }
    // Waits for the Error box, checks it, dismisses it as given, and waits for it to go.
    void DismissErrorBox(const QString& title, const QString& how)
    {
        const QString box = desktop.WaitForWindow(title);
        ASSERT_FALSE(box.isEmpty()) << "no Error box";
        if (how == QStringLiteral("click")) {
            const QSize size = desktop.SizeOf(box);
            // the box's one button sits centred below its text
            desktop.ClickAt(box, size.width() / 2, size.height() - 24);
        } else {
            desktop.Keys(box, {how});
        }
        EXPECT_TRUE(desktop.WaitUntilGone(title)) << "the Error box stayed after " << how.toStdString();
        EXPECT_TRUE(Running(*program)) << "the program ended when its Error box was dismissed by " << how.toStdString();
    }
    // `name` is typed bare: the dialogs open in the program's folder, and a path would open the
    // name box's completions over it.
    void AnswerFileDialog(const QString& title, const QString& name)
    {
        const QString dialog = desktop.WaitForWindow(title);
        ASSERT_FALSE(dialog.isEmpty()) << "no dialog " << title.toStdString();
        desktop.Keys(dialog, {QStringLiteral("ctrl+a")});
        desktop.Type(dialog, name);
        desktop.Keys(dialog, {QStringLiteral("Return")});
        // the name box's completions may have been open and taken the first Return
        if (!desktop.WaitUntilGone(title, 1500))
            desktop.Keys(dialog, {QStringLiteral("Return")});
        EXPECT_TRUE(desktop.WaitUntilGone(title)) << title.toStdString() << " stayed";
    }

    // Ravenfold's note window through "Add Note".
    QString OpenNoteWindow(const QString& main)
    {
        desktop.ClickAt(main, 24 + 40, MenuBar + 168 + 10);
        const QString note = desktop.WaitForWindow(NoteWindow);
        EXPECT_FALSE(note.isEmpty()) << "the note window did not show";
        return note;
    }

    static inline Desktop* shared = nullptr;
    // One display for the suite; each program starts in the display's folder.
    Desktop& desktop = *shared;
    std::unique_ptr<QProcess> program;
};
