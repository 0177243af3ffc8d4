#pragma once
// The platform's start-up and exit work around a program's start-up routine.
#include <QString>

// Creates the Qt application and the application object with the production services, runs the
// start-up routine (which ends in Application->Run()), then frees every window.
int RunProgram(int argc, char** argv, const QString& iconResource, void (*startup)());
