#include "vcl/Program.h"

#include "help/HelpEngine.h"
#include "system/SysUtils.h"
#include "vcl/Forms.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyleFactory>
#include <cstdio>
#include <thread>

int RunProgram(int argc, char** argv, const QString& iconResource, void (*startup)())
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    // The programs read no arguments, and Qt's own options (-reverse, -style, ...) must not act
    // either; Qt keeps references to these for the application's life.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication app(qtArgc, qtArgv);
    help::DesktopHelpEngine helpEngine;
    Application = new TApplication;
    // Reading the system's font list takes a good part of start-up; it is done beside the splash
    // window. The font database is shared and locked, so a window that needs a font first waits.
    // Started once the application object has set its font substitutes, which nothing guards.
    std::jthread fontList([] { QFontDatabase::families(); });
    Application->SetHelpEngine(&helpEngine);
    Application->SetIcon(QIcon(iconResource));
    int status = 0;
    try {
        startup();
    } catch (const Exception& e) {
        Application->ShowException(e.Message());
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    delete Application;
    Application = nullptr;
    return status;
}
