#include "Project7.h"

#include "Unit11.h"
#include "Unit14.h"
#include "Unit7.h"
#include "Unit8.h"

void Project7()
{
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Corvello 3.1+"));
    Application->SetHelpFile(QStringLiteral("Crvl3.hlp"));
    Application->CreateForm(Form7);
    Application->CreateForm(AboutBox1);
    Application->CreateForm(Form11);
    Application->CreateForm(howto);
    Application->Run();
}
