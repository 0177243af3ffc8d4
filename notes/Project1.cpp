/*
 * Keeps a splash screen up while the application initializes and creates its four forms, then
 * deletes it before entering the message loop.
 */
#include "Project1.h"

#include "Unit1.h"
#include "Unit10.h"
#include "Unit12.h"
#include "Unit13.h"
#include "Unit2.h"

void Project1()
{
    SplashScreen = new TSplashScreen(Application);
    SplashScreen->Show();
    SplashScreen->Update();
    Application->Initialize();
    Application->SetHelpFile(QStringLiteral("Rvf.hlp"));
    Application->SetTitle(QStringLiteral("Ravenfold 1.4+"));
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(AboutBox);
    Application->CreateForm(Form13);
    SplashScreen->Hide();
    delete SplashScreen;
    // Cleared so the global never keeps a deleted pointer.
    SplashScreen = nullptr;
    Application->Run();
}
