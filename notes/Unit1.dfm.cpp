/*
 * Builds the notes program's main window in code: form settings, labels and the memo, a popup menu
 * attached to the memo, the file dialogs, a table of nine action buttons, three colour boxes, a
 * main menu with icons from an image list, and a few extra buttons. Every control is parented to
 * the form, so each bound is a form coordinate. Handlers bind as TNotifyEvent pairs of this form
 * and a TForm1 method, and the outer window size is set last.
 */
#include "Unit1.h"

#include "vcl/Describe.h"
#include "web/MakersHost.h"

void TForm1::CreateComponents()
{
    SetBorderStyle(bsSizeable);
    // Only the system menu and minimize icons; the Minimize button below repeats that action.
    SetBorderIcons(biSystemMenu | biMinimize);
    SetCaption(QStringLiteral("Rvf 1.4+ by Quillmere and brindlecove"));
    SetColor(clSkyBlue);
    Font()->Assign(TFont(QStringLiteral("MS Sans Serif"), -11, 0, clWindowText));
    SetPosition(poScreenCenter);
    SetHelpFile(QStringLiteral("rvf.hlp"));
    SetIcon(QIcon(QStringLiteral(":/notes/formicon.png")));
    SetTransparentColorValue(clDefault);
    SetTransparentColor(true);

    Describe(Label1, this, this, "Label1")
        .Bounds(56, 112, 80, 23)
        .Caption("Main Menu")
        .Color(clSkyBlue)
        .Font("Comic Sans MS", 16, 0, clBlue);
    // Hidden player; SpeedButton1's handler stops and closes it.
    Describe(MediaPlayer1, this, this, "MediaPlayer1").Bounds(368, 312, 253, 30).Visible(false).TabOrder(0);
    // TabStop is off, so Tab skips this link text although it has tab order 1.
    Describe(StaticText1, this, this, "StaticText1")
        .Bounds(16, 376, 251, 20)
        .Caption(MakersUrl("/brindlecove/"))
        .Font("MS Sans Serif", 13, fsBold | fsItalic, clBlue)
        .Cursor(crArrow)
        .TabOrder(1)
        .TabStop(false);
    Describe(Label3, this, this, "Label3")
        .Bounds(536, 112, 229, 16)
        .Caption("Quillmere programming 2003")
        .Font("MS Sans Serif", 13, fsBold | fsItalic, clBlue);
    Describe(Image1, this, this, "Image1").Bounds(8, 8, 753, 97).Picture(":/notes/banner.bmp");
    Describe(Label2, this, this, "Label2")
        .Bounds(72, 232, 57, 23)
        .Caption("Options")
        .Color(clSkyBlue)
        .Font("Comic Sans MS", 16, 0, clBlue);
    Describe(SpeedButton1, this, this, "SpeedButton1")
        .Bounds(16, 352, 177, 22)
        .Caption("Stop and Close start-up sound")
        .Flat(true)
        .FontColor(clRed)
        .Cursor(crHandPoint)
        .OnClick({this, &TForm1::SpeedButton1Click});
    // The memo fills the right side, x 384 to 769 and y 128 to 417; its white text on
    // clGradientActiveCaption matches ColorBox3's starting and default colours.
    Describe(Memo1, this, this, "Memo1")
        .Bounds(384, 128, 385, 289)
        .Color(clGradientActiveCaption)
        .Font("MS Sans Serif", 11, 0, clWhite)
        .TabOrder(2)
        .ScrollBars(ssVertical);

    // Built fully before Memo1->SetPopupMenu attaches it to the memo.
    Describe(PopupMenu1, this, nullptr, "PopupMenu1");
    DescribeItem(File1, this, PopupMenu1->Items(), "File1", "&File");
    DescribeItem(New1, this, File1, "New1", "&New", ShortCut(Qt::Key_N, Qt::ControlModifier), -1,
                 {this, &TForm1::New1Click});
    DescribeItem(Open1, this, File1, "Open1", "&Open", ShortCut(Qt::Key_O, Qt::ControlModifier), -1,
                 {this, &TForm1::Open1Click});
    DescribeItem(Close1, this, File1, "Close1", "&Close", 0, -1, {this, &TForm1::Close1Click});
    // Hyphen captions are separators.
    DescribeItem(N3, this, File1, "N3", "-");
    DescribeItem(Save1, this, File1, "Save1", "&Save", ShortCut(Qt::Key_S, Qt::ControlModifier), -1,
                 {this, &TForm1::Save1Click});
    DescribeItem(SaveAs1, this, File1, "SaveAs1", "Save &As...", 0, -1, {this, &TForm1::SaveAs1Click});
    DescribeItem(N2, this, File1, "N2", "-");
    DescribeItem(Print1, this, File1, "Print1", "&Print", ShortCut(Qt::Key_P, Qt::ControlModifier), -1,
                 {this, &TForm1::Print1Click});
    DescribeItem(PrintSetup1, this, File1, "PrintSetup1", "Prin&t Setup...", 0, -1, {this, &TForm1::PrintSetup1Click});
    DescribeItem(N1, this, File1, "N1", "-");
    DescribeItem(Exit1, this, File1, "Exit1", "E&xit", 0, -1, {this, &TForm1::Exit1Click});
    DescribeItem(Help1, this, PopupMenu1->Items(), "Help1", "&Help");
    DescribeItem(About1, this, Help1, "About1", "&About Rvf 1.4+", 0, -1, {this, &TForm1::About1Click});
    DescribeItem(AboutRvf14TextVersion1, this, Help1, "AboutRvf14TextVersion1", "About Rvf 1.4+ Text Version", 0, -1,
                 {this, &TForm1::AboutRvf14TextVersion1Click});
    Memo1->SetPopupMenu(PopupMenu1);

    Describe(PrinterSetupDialog1, this, nullptr, "PrinterSetupDialog1");
    // Printing to a file is turned off in this dialog.
    Describe(PrintDialog1, this, nullptr, "PrintDialog1").Options(poDisablePrintToFile);
    // DefaultExt TXT is added when a name is typed without an extension.
    Describe(SaveDialog1, this, nullptr, "SaveDialog1")
        .Title("Save File")
        .Filter("TextFiles (*.txt)|*.txt")
        .DefaultExt("TXT");
    Describe(OpenDialog1, this, nullptr, "OpenDialog1")
        .Title("Open file")
        .Filter("TextFiles(*.txt)|*.txt")
        .DefaultExt("TXT");

    // One row per action button: field refers to the member pointer so Describe can fill it, and
    // l, t and w go to Bounds ahead of the fixed height 25.
    struct {
        TSpeedButton*& field;
        const char* name;
        int l, t, w;
        const char* caption;
        TNotifyEvent click;
    } buttons[] = {
        {SpeedButton2, "SpeedButton2", 112, 136, 89, "Add Formula", {this, &TForm1::SpeedButton2Click}},
        {SpeedButton3, "SpeedButton3", 24, 136, 81, "Add Spell", {this, &TForm1::SpeedButton3Click}},
        {SpeedButton4, "SpeedButton4", 112, 168, 89, "Add Herbs", {this, &TForm1::SpeedButton4Click}},
        {SpeedButton5, "SpeedButton5", 24, 168, 81, "Add Note", {this, &TForm1::SpeedButton5Click}},
        {SpeedButton6, "SpeedButton6", 24, 200, 81, "Add Oils", {this, &TForm1::SpeedButton6Click}},
        {SpeedButton7, "SpeedButton7", 32, 256, 73, "Help", {this, &TForm1::SpeedButton7Click}},
        {SpeedButton8, "SpeedButton8", 112, 256, 73, "About Rvf", {this, &TForm1::SpeedButton8Click}},
        {SpeedButton9, "SpeedButton9", 8, 288, 97, "Start Corvello", {this, &TForm1::SpeedButton9Click}},
        {SpeedButton10, "SpeedButton10", 112, 288, 73, "Exit Rvf", {this, &TForm1::SpeedButton10Click}},
    };
    // Rows form columns at x 24 and 112 from y 136 to 200, then a pair at 256 and a pair at 288,
    // where the wider start button begins at x 8; each gets Verdana 12 and the hand cursor.
    for (auto& b : buttons)
        Describe(b.field, this, this, b.name)
            .Bounds(b.l, b.t, b.w, 25)
            .Caption(b.caption)
            .Font("Verdana", 12, 0, clWindowText)
            .Cursor(crHandPoint)
            .OnClick(b.click);

    // Starting and default colour are both clSkyBlue, the form's colour, so the default entry
    // restores the start-up background through ColorBox1Change.
    Describe(ColorBox1, this, this, "ColorBox1")
        .Bounds(216, 168, 145, 22)
        .Color(clSkyBlue)
        .Font("Verdana", 11, 0, clWindowText)
        .TabOrder(3)
        .OnChange({this, &TForm1::ColorBox1Change})
        .DefaultColorColor(clSkyBlue)
        .Selected(clSkyBlue)
        .ItemHeight(16);
    Describe(Label4, this, this, "Label4")
        .Bounds(216, 144, 157, 19)
        .Caption("Backgroundcolor changer")
        .Font("Comic Sans MS", 13, fsBold, clMaroon);
    Describe(Label5, this, this, "Label5")
        .Bounds(224, 208, 132, 16)
        .Caption("Fontcolor changer")
        .Font("Verdana", 13, fsBold, clGreen);
    Describe(ColorBox2, this, this, "ColorBox2")
        .Bounds(216, 224, 145, 22)
        .Color(clSkyBlue)
        .Font("Verdana", 11, 0, clWindowText)
        .TabOrder(4)
        .OnChange({this, &TForm1::ColorBox2Change})
        .ItemHeight(16);
    Describe(Label6, this, this, "Label6")
        .Bounds(200, 264, 165, 13)
        .Caption("Write-area fontcolor changer")
        .Font("Tahoma", 11, fsBold | fsItalic, clNavy);
    // Drives Memo1's font colour; the default entry is the memo's background colour and
    // NoneColorColor is clDefault.
    Describe(ColorBox3, this, this, "ColorBox3")
        .Bounds(216, 280, 145, 22)
        .Color(clSkyBlue)
        .Font("Verdana", 11, 0, clWindowText)
        .TabOrder(5)
        .OnChange({this, &TForm1::ColorBox3Change})
        .DefaultColorColor(clGradientActiveCaption)
        .NoneColorColor(clDefault)
        .Selected(clWhite)
        .ItemHeight(16);
    Describe(Label7, this, this, "Label7")
        .Bounds(72, 400, 126, 14)
        .Caption("Quillmere - brindlecove")
        .Font("Arial", 11, fsItalic, clGray);

    // Loads 18 icons by two-digit index, so i of 3 gives :/notes/menu03.png and i of 17 gives
    // menu17.png; positions 0 to 17 are the image indices the menu items use.
    Describe(ImageList1, this, nullptr, "ImageList1");
    for (int i = 0; i < 18; ++i)
        ImageList1->Add(QPixmap(QStringLiteral(":/notes/menu%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    Describe(MainMenu1, this, nullptr, "MainMenu1").Images(ImageList1);
    // Image indices must stay within ImageList1's 0 to 17; File2 takes icon 2.
    DescribeItem(File2, this, MainMenu1->Items(), "File2", "&File", 0, 2);
    DescribeItem(New2, this, File2, "New2", "&New", ShortCut(Qt::Key_N, Qt::ControlModifier), 8);
    DescribeItem(Open2, this, File2, "Open2", "&Open", ShortCut(Qt::Key_O, Qt::ControlModifier), 0);
    DescribeItem(Close2, this, File2, "Close2", "&Close", 0, 16);
    DescribeItem(N6, this, File2, "N6", "-");
    DescribeItem(SaveAs2, this, File2, "SaveAs2", "Save &As...", 0, 10, {this, &TForm1::SaveAs2Click});
    DescribeItem(N5, this, File2, "N5", "-");
    DescribeItem(Print2, this, File2, "Print2", "&Print", ShortCut(Qt::Key_P, Qt::ControlModifier), 5,
                 {this, &TForm1::Print2Click});
    DescribeItem(PrintSetup2, this, File2, "PrintSetup2", "Prin&t Setup...", 0, 7, {this, &TForm1::PrintSetup2Click});
    DescribeItem(PageSetup1, this, File2, "PageSetup1", "Pag&e Setup", 0, 14, {this, &TForm1::PageSetup1Click});
    DescribeItem(N4, this, File2, "N4", "-");
    DescribeItem(Exit2, this, File2, "Exit2", "E&xit", 0, 4, {this, &TForm1::Exit2Click});
    SetMenu(MainMenu1);

    Describe(PageSetupDialog1, this, nullptr, "PageSetupDialog1")
        .Margins(2500, 2500, 2500, 2500)
        .MinMargins(0, 0, 0, 0)
        .PageSize(21010, 29690);

    Describe(SpeedButton11, this, this, "SpeedButton11")
        .Bounds(256, 312, 105, 25)
        .Caption("Theme")
        .Flat(true)
        .FontColor(clBlue)
        .Cursor(crHandPoint)
        .OnClick({this, &TForm1::SpeedButton11Click});
    // Starts hidden; the Theme button's handler shows it.
    Describe(Image2, this, this, "Image2").Bounds(688, 416, 60, 60).Picture(":/notes/emblem.jpg").Visible(false);
    Describe(Button1, this, this, "Button1")
        .Bounds(112, 320, 75, 25)
        .Caption("Minimize")
        .Cursor(crHandPoint)
        .TabOrder(6)
        .OnClick({this, &TForm1::Button1Click});
    // fdBoth lists fonts for both screen and printer.
    Describe(FontDialog1, this, nullptr, "FontDialog1").Font("MS Sans Serif", 11, 0, clWindowText).Device(fdBoth);
    Describe(BitBtn1, this, this, "BitBtn1")
        .Bounds(384, 416, 81, 25)
        .Caption("Font Changer")
        .TabOrder(7)
        .OnClick({this, &TForm1::BitBtn1Click});
    Describe(BitBtn2, this, this, "BitBtn2")
        .Bounds(256, 344, 97, 25)
        .Caption("Server System")
        .TabOrder(8)
        .OnClick({this, &TForm1::BitBtn2Click});

    // Outer size counts the frame and menu bar, unlike a client size; the strip TestProgress draws
    // at y 452 to 477 falls below Memo1's bottom at 417.
    SetOuterSize(783, 525);
}
