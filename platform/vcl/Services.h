#pragma once
// The seams at the system boundary, every one of them: each has one production implementation,
// and tests put their doubles in place through ScopedServices alone.
#include "help/HelpEngine.h"  // help::HelpEngine: the help engine hand-off
#include "system/Drives.h"    // DriveTable: the mounted volumes
#include "system/Memory.h"    // MemoryStatusSource: the system's memory figures
#include "system/Process.h"   // ProcessStarter: starting another program
#include "vcl/Dialogs.h"      // DialogHost: the common dialogs

#include <QString>

class TApplication;

class ErrorBox {
public:
    virtual ~ErrorBox() = default;
    // caption: the application title; text: the message as the Error box shows it
    virtual void Show(const QString& caption, const QString& text) = 0;
};

class QtErrorBox : public ErrorBox {
public:
    void Show(const QString& caption, const QString& text) override;
};

// One implementation per seam; an empty entry leaves that seam as it is. The Error box, dialog
// host and help engine sit on the application object, the others in the system layer.
struct Services {
    ErrorBox* errorBox = nullptr;
    DialogHost* dialogs = nullptr;  // ProductionDialogHost() for Qt's own dialogs
    help::HelpEngine* help = nullptr;
    ProcessStarter* processStarter = nullptr;
    MemoryStatusSource* memoryStatus = nullptr;
    const DriveTable* drives = nullptr;
};

// Puts the given implementations in place for its lifetime, then puts back what each seam had
// before. The application object's seams go on `Application`, which must outlive this.
class ScopedServices {
public:
    explicit ScopedServices(const Services& services);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    TApplication* application_ = nullptr;
    Services installed_;
    Services previous_;
};
