#include "Unit11.h"

TForm11* Form11 = nullptr;

TForm11::TForm11(TComponent* owner) : TForm(owner)
{
    CreateComponents();
}

void TForm11::SpeedButton1Click(TObject*)
{
    Form11->SetVisible(false);
}
