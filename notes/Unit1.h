/*
 * Declares the main window form as a TForm subclass whose controls are public pointer members: a
 * memo, two images, a media player, labels, eleven speed buttons, two bitmap buttons, a button,
 * three colour boxes, a popup menu and a main menu, plus open, save, print, printer-setup,
 * page-setup and font dialogs. Every event handler is a public method that takes the sender
 * object. The private helpers can be reached only from the form's own methods. TestProgress sits
 * in a namespace named after the unit and is brought back into the global scope.
 */
#pragma once
// Ravenfold's main window.
#include "vcl/Buttons.h"
#include "vcl/ColorBox.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/MPlayer.h"
#include "vcl/Menus.h"
#include "vcl/PrintDialogs.h"
#include "vcl/StdCtrls.h"

class TForm1 : public TForm {
public:
    // Explicit, so a bare TComponent pointer never turns into a form through an implicit
    // conversion.
    explicit TForm1(TComponent* owner);

    TLabel* Label1;
    TMediaPlayer* MediaPlayer1;
    TStaticText* StaticText1;
    TLabel* Label3;
    TImage* Image1;
    TLabel* Label2;
    TSpeedButton* SpeedButton1;
    TMemo* Memo1;
    TPopupMenu* PopupMenu1;
    TMenuItem* File1;
    TMenuItem* Exit1;
    TMenuItem* N1;
    TMenuItem* PrintSetup1;
    TMenuItem* Print1;
    TMenuItem* N2;
    TMenuItem* SaveAs1;
    TMenuItem* Save1;
    TMenuItem* N3;
    TMenuItem* Close1;
    TMenuItem* Open1;
    TMenuItem* New1;
    TPrinterSetupDialog* PrinterSetupDialog1;
    TPrintDialog* PrintDialog1;
    TSaveDialog* SaveDialog1;
    TOpenDialog* OpenDialog1;
    TMenuItem* Help1;
    TMenuItem* About1;
    TSpeedButton* SpeedButton2;
    TSpeedButton* SpeedButton3;
    TSpeedButton* SpeedButton4;
    TSpeedButton* SpeedButton5;
    TSpeedButton* SpeedButton6;
    TSpeedButton* SpeedButton7;
    TSpeedButton* SpeedButton8;
    TSpeedButton* SpeedButton9;
    TSpeedButton* SpeedButton10;
    TColorBox* ColorBox1;
    TLabel* Label4;
    TLabel* Label5;
    TColorBox* ColorBox2;
    TLabel* Label6;
    TColorBox* ColorBox3;
    TLabel* Label7;
    TMainMenu* MainMenu1;
    TImageList* ImageList1;
    TMenuItem* File2;
    TMenuItem* Exit2;
    TMenuItem* N4;
    TMenuItem* PrintSetup2;
    TMenuItem* Print2;
    TMenuItem* N5;
    TMenuItem* SaveAs2;
    TMenuItem* N6;
    TMenuItem* Close2;
    TMenuItem* Open2;
    TMenuItem* New2;
    TPageSetupDialog* PageSetupDialog1;
    TMenuItem* PageSetup1;
    TSpeedButton* SpeedButton11;
    TImage* Image2;
    TButton* Button1;
    TMenuItem* AboutRvf14TextVersion1;
    TFontDialog* FontDialog1;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;

    // All handlers share the one-argument sender signature, which is the shape the OnClick and
    // OnChange bindings expect.
    void SpeedButton1Click(TObject* Sender);
    void Exit1Click(TObject* Sender);
    void New1Click(TObject* Sender);
    void Open1Click(TObject* Sender);
    void Close1Click(TObject* Sender);
    void Save1Click(TObject* Sender);
    void SaveAs1Click(TObject* Sender);
    void Print1Click(TObject* Sender);
    void PrintSetup1Click(TObject* Sender);
    void About1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void SpeedButton8Click(TObject* Sender);
    void SpeedButton10Click(TObject* Sender);
    void SpeedButton9Click(TObject* Sender);
    void ColorBox1Change(TObject* Sender);
    void ColorBox2Change(TObject* Sender);
    void ColorBox3Change(TObject* Sender);
    void Exit2Click(TObject* Sender);
    void PrintSetup2Click(TObject* Sender);
    void Print2Click(TObject* Sender);
    void SaveAs2Click(TObject* Sender);
    void PageSetup1Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void SpeedButton11Click(TObject* Sender);
    void AboutRvf14TextVersion1Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);

private:
    void CreateComponents();
    void ShowNoteWindow(const QString& title);
    void SaveWriteArea();
    void PrintWriteArea();
};

// One global handle to the main form, shared by every unit that includes this header.
extern TForm1* Form1;

// The progress pause: a temporary bar on the form, stepped Count times without the message loop.
// Each program has a pause of its own; the unit's name keeps the two apart where both are linked.
namespace Unit1 {
// Count is a qint16, so a single call can step the bar at most 32767 times.
void TestProgress(TForm* Form, qint16 Count);
}
using Unit1::TestProgress;
