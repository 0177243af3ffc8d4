#pragma once
// The application object: the program's forms, its message loop, help, the Error box and the
// seams that sit on it.
#include "vcl/Classes.h"
#include "vcl/Services.h"

#include <QApplication>
#include <QIcon>

#include <memory>
#include <utility>
#include <vector>

class TForm;
class ShortcutRouter;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* owner = nullptr);
    ~TApplication() override;
    QString ClassName() const override { return QStringLiteral("TApplication"); }

    const QString& Title() const { return title_; }
    void SetTitle(const QString& t) { title_ = t; }
    const QString& HelpFile() const { return helpFile_; }
    void SetHelpFile(const QString& f) { helpFile_ = f; }
    void SetIcon(const QIcon& icon);

    void Initialize();
    template <class T>
    void CreateForm(T*& reference)
    {
        T* form = new T(this);
        reference = form;
        FormCreated(form);
    }
    TForm* MainForm() const { return mainForm_; }
    const std::vector<TForm*>& Forms() const { return forms_; }
    TForm* ActiveForm() const;

    // Applies the start show mode to the main window, then runs the message loop until terminated.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    void ProcessMessages();
    void Minimize();
    void Restore();
    bool Minimized() const { return minimized_; }
    bool HelpCommand(unsigned command, quintptr data);
    bool HelpContext(int context);

    // The Error box: the message, a full stop when its last character sorts after '.', the title.
    void ShowException(const QString& message);
    static QString ErrorBoxText(const QString& message);

    // Seams (listed in vcl/Services.h); the application does not own what is installed. Each
    // returns what was installed before.
    ErrorBox* SetErrorBox(ErrorBox* box) { return std::exchange(errorBox_, box); }
    help::HelpEngine* SetHelpEngine(help::HelpEngine* engine) { return std::exchange(helpEngine_, engine); }
    DialogHost* SetDialogHost(DialogHost* host) { return std::exchange(dialogHost_, host); }
    // The show mode the process was started with (taken from the start-up information).
    unsigned StartShowMode() const { return startShowMode_; }
    void SetStartShowMode(unsigned mode) { startShowMode_ = mode; }
    DialogHost* Dialogs() const;

    // Internal: forms register here, key routing, palette changes.
    void RegisterForm(TForm* form);
    void UnregisterForm(TForm* form);
    void FormRestored(TForm* form);

private:
    void FormCreated(TForm* form);
    QString title_;
    QString helpFile_;
    TForm* mainForm_ = nullptr;
    std::vector<TForm*> forms_;
    std::vector<TForm*> minimizedForms_;
    bool terminated_ = false;
    bool minimized_ = false;
    std::unique_ptr<ShortcutRouter> router_;
    QtErrorBox defaultErrorBox_;
    ErrorBox* errorBox_ = &defaultErrorBox_;
    help::HelpEngine* helpEngine_ = nullptr;
    DialogHost* dialogHost_ = nullptr;
    unsigned startShowMode_;
};

extern TApplication* Application;

// Qt's application object of a program. An allocation that fails while Qt delivers an event (Qt's
// own widgets allocate too: a dialog's model, a paint buffer) ends that delivery with the Error box's
// "Out of memory" instead of unwinding through Qt's dispatch, which would end the process.
class QtApplication : public QApplication {
public:
    QtApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool reporting_ = false;
};
