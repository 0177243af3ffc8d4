#include "vcl/Program.h"

#include "help/HelpEngine.h"
#include "system/SysUtils.h"
#include "vcl/Forms.h"

#include <QApplication>
#include <QStyleFactory>
#include <cstdio>

int RunProgram(int argc, char** argv, const QString& iconResource, void (*startup)())
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QApplication app(argc, argv);
    help::DesktopHelpEngine helpEngine;
    Application = new TApplication;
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
