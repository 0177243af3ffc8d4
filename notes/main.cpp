/*
 * Entry point: passes the arguments, the icon resource and Project1 to RunProgram.
 */
#include "Project1.h"
#include "vcl/Program.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, QStringLiteral(":/notes/mainicon.png"), Project1);
}
