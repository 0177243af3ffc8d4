/*
 * Creates the about box's controls and closes it from its button.
 */
#include "Unit8.h"

TAboutBox1* AboutBox1 = nullptr;

TAboutBox1::TAboutBox1(TComponent* owner) : TForm(owner)
{
    CreateComponents();
}

void TAboutBox1::SpeedButton1Click(TObject*)
{
    AboutBox1->Close();
}
