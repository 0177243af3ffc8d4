#include "vcl/Program.h"

#include "help/HelpEngine.h"
#include "vcl/Forms.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyleFactory>

#include <malloc.h>
#include <thread>

int RunProgram(int argc, char** argv, const QString& iconResource, void (*startup)())
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    // The programs read no arguments, and Qt's own options (-reverse, -style, ...) must not act
    // either; Qt keeps references to these for the application's life.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    // Each thread's own malloc arena reserves 64 MiB of address space. Under an address-space limit
    // those reservations, not what is used, ran out first, and Qt then could neither paint nor
    // start its threads; two arenas leave the limit to real allocations, which report themselves.
    mallopt(M_ARENA_MAX, 2);
    QtApplication app(qtArgc, qtArgv);
    help::DesktopHelpEngine helpEngine;
    Application = new TApplication;
    // Reading the system's font list takes a good part of start-up; it is done beside the splash
    // window. The font database is shared and locked, so a window that needs a font first waits.
    // Started once the application object has set its font substitutes, which nothing guards.
    std::jthread fontList([] { QFontDatabase::families(); });
    Application->SetHelpEngine(&helpEngine);
    Application->SetIcon(QIcon(iconResource));
    const int status = CallGuarded(startup) ? 0 : 1;
    delete Application;
    Application = nullptr;
    return status;
}
