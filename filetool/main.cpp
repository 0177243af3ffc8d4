/*
 * Hands the arguments, the window icon and Project7 to RunProgram.
 */
#include "Project7.h"
#include "vcl/Program.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, QStringLiteral(":/filetool/mainicon.png"), Project7);
}
