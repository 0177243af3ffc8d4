#include "Unit7.h"

#include "Unit11.h"
#include "Unit14.h"
#include "Unit8.h"
#include "help/HelpEngine.h"
#include "system/DateTime.h"
#include "vcl/ComCtrls.h"
#include "vcl/Printers.h"

#include <memory>

TForm7* Form7 = nullptr;

TForm7::TForm7(TComponent* owner) : TForm(owner)
{
    CreateComponents();
}

void Unit7::TestProgress(TForm* Form, qint16 Count)
{
    std::unique_ptr<TProgressBar> bar(new TProgressBar(Form));
    bar->SetParent(Form);
    bar->SetHeight(TProgressBar::DefaultHeight());
    bar->SetAlign(alBottom);
    bar->SetMin(0);
    bar->SetMax(Count);
    bar->SetStep(1);
    for (qint16 i = Count; i > 0; --i)
        bar->StepIt();
}

// --- start-up and ending ---------------------------------------------------------------------

void TForm7::Exit1Click(TObject*)
{
    TestProgress(this, 100);
    Form7->Close();
}

void TForm7::SpeedButton5Click(TObject*)
{
    Application->Terminate();
}

// --- rich-text area files --------------------------------------------------------------------

void TForm7::New1Click(TObject*)
{
    RichEdit1->SetText(QString());
}

void TForm7::BitBtn3Click(TObject*)
{
    TestProgress(this, 1000);
    RichEdit1->SetText(QString());
}

void TForm7::LoadThroughOpenDialog()
{
    if (OpenDialog1->Execute())
        RichEdit1->Lines()->LoadFromFile(OpenDialog1->FileName());
}

void TForm7::SaveThroughSaveDialog()
{
    if (SaveDialog1->Execute())
        RichEdit1->Lines()->SaveToFile(SaveDialog1->FileName());
}

void TForm7::N3Click(TObject*)
{
    LoadThroughOpenDialog();
}

void TForm7::BitBtn1Click(TObject*)
{
    TestProgress(this, 1000);
    LoadThroughOpenDialog();
}

void TForm7::SaveAs1Click(TObject*)
{
    SaveThroughSaveDialog();
}

void TForm7::BitBtn2Click(TObject*)
{
    TestProgress(this, 1000);
    SaveThroughSaveDialog();
}

void TForm7::BitBtn4Click(TObject*)
{
    TestProgress(this, 1000);
    RichEdit1->Lines()->LoadFromFile(FileListBox1->FileName());
}

void TForm7::FileListBox1DblClick(TObject*)
{
    RichEdit1->Lines()->LoadFromFile(FileListBox1->FileName());
}

void TForm7::BitBtn5Click(TObject*)
{
    TestProgress(this, 1000);
    RichEdit1->Lines()->SaveToFile(FileListBox1->FileName());
}

// --- printing --------------------------------------------------------------------------------

void TForm7::Print1Click(TObject*)
{
    if (PrintDialog1->Execute())
        PrintLines(*RichEdit1->Lines(), *RichEdit1->Font());
}

void TForm7::PrinterSetup1Click(TObject*)
{
    PrinterSetupDialog1->Execute();
}

// --- file browser ----------------------------------------------------------------------------

void TForm7::DriveComboBox1Change(TObject*)
{
    DriveComboBox1->SetDirList(DirectoryListBox1);
}

void TForm7::DriveComboBox1Click(TObject*)
{
    DriveComboBox1->Update();
}

void TForm7::DirectoryListBox1Change(TObject*)
{
    FileListBox1->Update();
}

void TForm7::FileListBox1Change(TObject*)
{
    FileListBox1->ApplyFilePath(DirectoryListBox1->Directory());
    FileListBox1->SetFileEdit(Edit1);
}

void TForm7::FilterComboBox1Change(TObject*)
{
    FileListBox1->SetMask(FilterComboBox1->Mask());
}

// --- colour schemes --------------------------------------------------------------------------

// Each scheme: the window, its font, the browser's and the area's fields, the menu panel.
void TForm7::ApplyScheme(TColor window, TColor font, TColor fields, TColor panel)
{
    TestProgress(this, 100);
    SetColor(window);
    Font()->SetColor(font);
    RichEdit1->SetColor(fields);
    DriveComboBox1->SetColor(fields);
    DirectoryListBox1->SetColor(fields);
    FileListBox1->SetColor(fields);
    Edit1->SetColor(fields);
    FilterComboBox1->SetColor(fields);
    Panel1->SetColor(panel);
}

void TForm7::SpeedButton1Click(TObject*)
{
    ApplyScheme(clSkyBlue, clDefault, clWhite, clSkyBlue);
}
void TForm7::SpeedButton2Click(TObject*)
{
    ApplyScheme(clBlue, clBlack, clWhite, clSilver);
}
void TForm7::SpeedButton3Click(TObject*)
{
    ApplyScheme(clGreen, clNavy, clWhite, clSilver);
}
void TForm7::SpeedButton4Click(TObject*)
{
    ApplyScheme(clMaroon, clYellow, clGray, clSilver);
}

void TForm7::ColorBox1Change(TObject*)
{
    SetColor(ColorBox1->Selected());
}

// --- clock -----------------------------------------------------------------------------------

void TForm7::Timer1Timer(TObject*)
{
    Timer1->SetInterval(100);
    Label1->SetCaption(QStringLiteral("Time: ") + TimeToStr(Now()));
    Label2->SetCaption(QStringLiteral("Date: ") + DateToStr(Now()));
}

// --- music -----------------------------------------------------------------------------------

void TForm7::BitBtn7Click(TObject*)
{
    if (!OpenDialog2->Execute())
        return;
    MediaPlayer1->SetFileName(OpenDialog2->FileName());
    MediaPlayer1->Open();
    TestProgress(this, 1000);
}

void TForm7::SpeedButton6Click(TObject*)
{
    MediaPlayer1->Close();
}

// --- secondary windows and help --------------------------------------------------------------

void TForm7::BitBtn6Click(TObject*)
{
    AboutBox1->SetVisible(true);
}

void TForm7::About1Click(TObject*)
{
    AboutBox1->SetVisible(true);
}

void TForm7::SpeedButton7Click(TObject*)
{
    Form11->SetVisible(true);
}

void TForm7::HowToUseCorvello1Click(TObject*)
{
    howto->SetVisible(true);
}

void TForm7::HelpFile1Click(TObject*)
{
    Application->SetHelpFile(QStringLiteral("Crvl3.hlp"));
    Application->HelpCommand(help::HELP_FINDER, 0);
}
