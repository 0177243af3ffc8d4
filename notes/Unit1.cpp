/*
 * Implements the notes program's main window. Memo1 is driven through open, save, print and setup
 * dialogs; buttons open Form2 under a chosen caption, Form13, the about box or an executable;
 * colour boxes recolour the form, its labels and the memo. Several actions first run TestProgress,
 * and duplicate menu entries funnel into shared routines.
 */
#include "Unit1.h"

#include "Unit10.h"
#include "Unit13.h"
#include "Unit2.h"
#include "help/HelpEngine.h"
#include "system/Process.h"
#include "vcl/ComCtrls.h"
#include "vcl/Printers.h"
#include "web/MakersHost.h"

#include <memory>

// Project1 passes this pointer to Application->CreateForm.
TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* owner) : TForm(owner)
{
    CreateComponents();
}

// Creates a smooth bar on Form with range 0 to Count and step 1 in a 649 by 25 strip at (64, 452),
// then calls StepIt Count times so it runs from empty to full: Count 100 gives 100 steps of one.
// The unique_ptr deletes the bar on return, and a Count of zero or less skips the loop.
void Unit1::TestProgress(TForm* Form, qint16 Count)
{
    std::unique_ptr<TProgressBar> bar(new TProgressBar(Form));
    bar->SetParent(Form);
    bar->SetSmooth(true);
    bar->SetMin(0);
    bar->SetMax(Count);
    bar->SetStep(1);
    bar->SetHeight(25);
    bar->SetLeft(64);
    bar->SetTop(452);
    bar->SetWidth(649);
    for (qint16 i = Count; i > 0; --i)
        bar->StepIt();
}

void TForm1::SpeedButton1Click(TObject*)
{
    MediaPlayer1->Stop();
    MediaPlayer1->Close();
}

void TForm1::Exit1Click(TObject*)
{
    Application->Terminate();
}

void TForm1::SpeedButton10Click(TObject*)
{
    TestProgress(this, 100);
    Application->Terminate();
}

// The menu Exit runs 1000 steps, ten times the Exit Rvf button's pause, before terminating.
void TForm1::Exit2Click(TObject*)
{
    TestProgress(this, 1000);
    Application->Terminate();
}

void TForm1::New1Click(TObject*)
{
    // New empties the memo through its text; Close1 clears the line list instead, with the same
    // visible result.
    Memo1->SetText(QString());
}

void TForm1::Close1Click(TObject*)
{
    Memo1->Lines()->Clear();
}

void TForm1::Open1Click(TObject*)
{
    if (OpenDialog1->Execute())
        Memo1->Lines()->LoadFromFile(OpenDialog1->FileName());
}

// Shared by Save1, SaveAs1 and SaveAs2; a cancelled dialog writes nothing.
void TForm1::SaveWriteArea()
{
    if (SaveDialog1->Execute())
        Memo1->Lines()->SaveToFile(SaveDialog1->FileName());
}

void TForm1::Save1Click(TObject*)
{
    SaveWriteArea();
}
void TForm1::SaveAs1Click(TObject*)
{
    SaveWriteArea();
}
void TForm1::SaveAs2Click(TObject*)
{
    SaveWriteArea();
}

// Shared by Print1 and Print2; prints only when the dialog is confirmed, passing the memo's lines
// and font.
void TForm1::PrintWriteArea()
{
    if (PrintDialog1->Execute())
        PrintLines(*Memo1->Lines(), *Memo1->Font());
}

void TForm1::Print1Click(TObject*)
{
    PrintWriteArea();
}
void TForm1::Print2Click(TObject*)
{
    PrintWriteArea();
}
void TForm1::PrintSetup1Click(TObject*)
{
    PrinterSetupDialog1->Execute();
}
void TForm1::PrintSetup2Click(TObject*)
{
    PrinterSetupDialog1->Execute();
}
void TForm1::PageSetup1Click(TObject*)
{
    PageSetupDialog1->Execute();
}

// One Form2 serves all five Add buttons, shown after the pause and retitled each time.
void TForm1::ShowNoteWindow(const QString& title)
{
    TestProgress(this, 100);
    Form2->SetVisible(true);
    Form2->SetCaption(title);
}

void TForm1::SpeedButton2Click(TObject*)
{
    ShowNoteWindow(QStringLiteral("Add Formulas"));
}
void TForm1::SpeedButton3Click(TObject*)
{
    ShowNoteWindow(QStringLiteral("Add Spell"));
}
void TForm1::SpeedButton4Click(TObject*)
{
    ShowNoteWindow(QStringLiteral("Add Herb"));
}
void TForm1::SpeedButton5Click(TObject*)
{
    ShowNoteWindow(QStringLiteral("Add Note"));
}
void TForm1::SpeedButton6Click(TObject*)
{
    ShowNoteWindow(QStringLiteral("Add Oil"));
}

void TForm1::SpeedButton7Click(TObject*)
{
    Application->SetHelpFile(QStringLiteral("rvf.hlp"));
    Application->HelpCommand(help::HELP_FINDER, 1);
}

void TForm1::About1Click(TObject*)
{
    AboutBox->ShowModal();
}

void TForm1::SpeedButton8Click(TObject*)
{
    TestProgress(this, 100);
    AboutBox->ShowModal();
}

void TForm1::SpeedButton9Click(TObject*)
{
    TestProgress(this, 100);
    WinExec(QStringLiteral("Corvello.exe"), 0);
}

void TForm1::Button1Click(TObject*)
{
    Application->Minimize();
}

void TForm1::BitBtn1Click(TObject*)
{
    FontDialog1->Execute();
}

void TForm1::BitBtn2Click(TObject*)
{
    Form13->SetVisible(true);
}

void TForm1::ColorBox1Change(TObject*)
{
    SetColor(ColorBox1->Selected());
    Label1->SetColor(ColorBox1->Selected());
    Label2->SetColor(ColorBox1->Selected());
}

// Applies one font colour to the form and the eight listed controls; Label7 and Memo1 are not in
// the list, the memo having ColorBox3.
void TForm1::ColorBox2Change(TObject*)
{
    const TColor c = ColorBox2->Selected();
    Font()->SetColor(c);
    SpeedButton1->Font()->SetColor(c);
    StaticText1->Font()->SetColor(c);
    Label1->Font()->SetColor(c);
    Label2->Font()->SetColor(c);
    Label3->Font()->SetColor(c);
    Label4->Font()->SetColor(c);
    Label5->Font()->SetColor(c);
    Label6->Font()->SetColor(c);
}

void TForm1::ColorBox3Change(TObject*)
{
    Memo1->Font()->SetColor(ColorBox3->Selected());
}

// Repeats ColorBox1Change's work after selecting black, so the result does not rest on whether
// SetSelected raises OnChange; it also reveals the hidden Image2 and turns Label6 blue.
void TForm1::SpeedButton11Click(TObject*)
{
    ColorBox1->SetSelected(clBlack);
    SetColor(ColorBox1->Selected());
    Label1->SetColor(ColorBox1->Selected());
    Label2->SetColor(ColorBox1->Selected());
    Image2->SetVisible(true);
    Label6->Font()->SetColor(clBlue);
}

// Each empty QString in the list becomes a blank separator line in the memo.
void TForm1::AboutRvf14TextVersion1Click(TObject*)
{
    const QStringList lines = {
        QStringLiteral(".:About Ravenfold:."),
        QStringLiteral("Version = 1.4+ Build: 2003"),
        MakersUrl(QStringLiteral("/quillmere/siteB/rvf/")),
        QStringLiteral("The site is under construction and may not be displayed at all"),
        QString(),
        QStringLiteral(".:News:."),
        QStringLiteral("$ 7 July 2003, New product features such as \"Theme\" - Button is activated"),
        QStringLiteral("$ Old, Printer support now available"),
        QStringLiteral("$ Old, New update function with Patchling 1.1"),
        QString(),
        QStringLiteral(".:Homepages:."),
        MakersUrl(QStringLiteral("/brindlecove/")),
        MakersUrl(QStringLiteral("/quillmere/"), QStringLiteral("Http")),
        QString(),
        QStringLiteral(".:Copyright:."),
        QStringLiteral("Copyright (c) 2003 Quillmere and brindlecove. All rights reserved."),
        QStringLiteral("This program is free to use and to pass on unchanged."),
        QStringLiteral("It may not be sold, rented or changed without the makers' consent."),
        QStringLiteral("Use it at your own risk: the makers take no responsibility for lost data."),
        QString(),
        QStringLiteral("..:END OF ABOUT TEXT:.."),
    };
    // Clearing first keeps a second click from appending another copy.
    Memo1->Lines()->Clear();
    for (const QString& line : lines)
        Memo1->Lines()->Add(line);
}
