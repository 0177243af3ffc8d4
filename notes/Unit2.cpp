/*
 * Note window behaviour: Save and Load open dialogs limited to .txt files and move the memo's
 * lines to or from the chosen file, Clear Area empties the memo, and Close shuts the window.
 */
#include "Unit2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* owner) : TForm(owner)
{
    CreateComponents();
}

void TForm2::Button1Click(TObject*)
{
    SaveDialog1->SetDefaultExt(QStringLiteral("TXT"));
    SaveDialog1->SetFilter(QStringLiteral("TextFiles (*.txt)|*.txt"));
    if (SaveDialog1->Execute())
        Memo1->Lines()->SaveToFile(SaveDialog1->FileName());
}

void TForm2::Button2Click(TObject*)
{
    OpenDialog1->SetFilter(QStringLiteral("TextFiles (*.txt)|*.txt"));
    OpenDialog1->SetDefaultExt(QStringLiteral("TXT"));
    if (OpenDialog1->Execute())
        Memo1->Lines()->LoadFromFile(OpenDialog1->FileName());
}

void TForm2::Button3Click(TObject*)
{
    // Closes through the global Form2, so that global must be the window that is shown.
    Form2->Close();
}

void TForm2::Button4Click(TObject*)
{
    Memo1->SetText(QString());
}
