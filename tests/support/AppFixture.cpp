#include "AppFixture.h"

#include <QApplication>
#include <QStyleFactory>

void EnsureQApplication()
{
    if (qApp)
        return;
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    new QApplication(argc, argv);
}

QStringList RecordingErrorBox::Texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

void ScriptedDialogHost::Accept(const QString& fileName, int filterIndex)
{
    script_.push_back({true, fileName, filterIndex});
}

void ScriptedDialogHost::Cancel()
{
    script_.push_back({false, QString(), 0});
}

bool ScriptedDialogHost::ExecuteFile(const FileDialogRequest& request, FileDialogAnswer& answer)
{
    requests.push_back(request);
    if (script_.empty()) {
        ADD_FAILURE() << "a file dialog was shown that the test did not expect: " << request.title.toStdString();
        return false;
    }
    const Step step = script_.front();
    script_.pop_front();
    if (!step.accept)
        return false;
    answer.fileName = step.fileName;
    answer.filterIndex = step.filterIndex > 0 ? step.filterIndex : request.filterIndex;
    return true;
}

void AppTest::SetUp()
{
    EnsureQApplication();
    Application = new TApplication;
    Application->SetErrorBox(&errors);
    Application->SetDialogHost(&dialogs);
}

void AppTest::TearDown()
{
    delete Application;
    Application = nullptr;
}
