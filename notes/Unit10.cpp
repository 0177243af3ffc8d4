/*
 * Implements the about box: the constructor builds its controls, Ok closes it, and each timer tick
 * shows the current memory load.
 */
#include "Unit10.h"

TAboutBox* AboutBox = nullptr;
TMemoryStatus MemoryStatus;

TAboutBox::TAboutBox(TComponent* owner) : TForm(owner)
{
    CreateComponents();
}

void TAboutBox::SpeedButton1Click(TObject*)
{
    // Closes through the global AboutBox rather than this, so that global must point at the box
    // that is shown.
    AboutBox->Close();
}

void TAboutBox::Timer1Timer(TObject*)
{
    MemoryStatus.dwLength = 32;
    GlobalMemoryStatus(&MemoryStatus);
    Label10->SetCaption(QString::number(MemoryStatus.dwMemoryLoad) + QStringLiteral("% memory in use"));
}
