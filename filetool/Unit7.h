/*
 * Declares the file tool's main form: one public pointer per control, menu item, dialog and timer,
 * listed in the same order CreateComponents creates them, plus one handler per bound event.
 * CreateComponents and three other private helpers sit beside the handlers, and TestProgress is
 * declared inside the unit's namespace.
 */
#pragma once
// Corvello's main window.
#include "vcl/Buttons.h"
#include "vcl/ColorBox.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/FileCtrl.h"
#include "vcl/Forms.h"
#include "vcl/MPlayer.h"
#include "vcl/Menus.h"
#include "vcl/PrintDialogs.h"
#include "vcl/RichEdit.h"
#include "vcl/StdCtrls.h"

class TForm7 : public TForm {
public:
    // Takes the owning component; the pointers below are filled by CreateComponents.
    explicit TForm7(TComponent* owner);

    TImage* Image1;
    TGroupBox* GroupBox1;
    TRichEdit* RichEdit1;
    TPanel* Panel1;
    TGroupBox* GroupBox3;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TBitBtn* BitBtn3;
    TBitBtn* BitBtn6;
    TSpeedButton* SpeedButton7;
    TBitBtn* BitBtn4;
    TBitBtn* BitBtn5;
    TEdit* Edit1;
    TGroupBox* GroupBox2;
    TFilterComboBox* FilterComboBox1;
    TDriveComboBox* DriveComboBox1;
    TDirectoryListBox* DirectoryListBox1;
    TFileListBox* FileListBox1;
    TStaticText* StaticText1;
    // SpeedButton1 to SpeedButton5 are built together from one table in CreateComponents.
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;
    TSpeedButton* SpeedButton3;
    TSpeedButton* SpeedButton4;
    TSpeedButton* SpeedButton5;
    TLabel* Label1;
    TLabel* Label2;
    TMediaPlayer* MediaPlayer1;
    TBitBtn* BitBtn7;
    TSpeedButton* SpeedButton6;
    TColorBox* ColorBox1;
    TImage* Image2;
    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* New1;
    TMenuItem* N3;
    TMenuItem* SaveAs1;
    TMenuItem* N2;
    TMenuItem* Print1;
    TMenuItem* PrinterSetup1;
    TMenuItem* N1;
    TMenuItem* Exit1;
    TMenuItem* Help1;
    TMenuItem* HowToUseCorvello1;
    TMenuItem* HelpFile1;
    TMenuItem* About1;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;
    TOpenDialog* OpenDialog2;
    TPrintDialog* PrintDialog1;
    TPrinterSetupDialog* PrinterSetupDialog1;
    TTimer* Timer1;

    // Each handler has the Sender parameter of the VCL event shape, so it can be bound as a
    // TNotifyEvent.
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void BitBtn4Click(TObject* Sender);
    void BitBtn5Click(TObject* Sender);
    void BitBtn6Click(TObject* Sender);
    void BitBtn7Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void DriveComboBox1Change(TObject* Sender);
    void DriveComboBox1Click(TObject* Sender);
    void DirectoryListBox1Change(TObject* Sender);
    void FileListBox1Change(TObject* Sender);
    void FileListBox1DblClick(TObject* Sender);
    void FilterComboBox1Change(TObject* Sender);
    void ColorBox1Change(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void New1Click(TObject* Sender);
    void N3Click(TObject* Sender);
    void SaveAs1Click(TObject* Sender);
    void Print1Click(TObject* Sender);
    void PrinterSetup1Click(TObject* Sender);
    void Exit1Click(TObject* Sender);
    void HowToUseCorvello1Click(TObject* Sender);
    void HelpFile1Click(TObject* Sender);
    void About1Click(TObject* Sender);

private:
    void CreateComponents();
    void LoadThroughOpenDialog();
    void ApplyScheme(TColor window, TColor font, TColor fields, TColor panel);
    void SaveThroughSaveDialog();
};

extern TForm7* Form7;

// The progress pause: a segmented bar along the form's bottom edge, stepped Count times without
// the message loop.
// Each program has a pause of its own; the unit's name keeps the two apart where both are linked.
namespace Unit7 {
// Count is a qint16, so one call can ask for at most 32767 steps.
void TestProgress(TForm* Form, qint16 Count);
}
using Unit7::TestProgress;
