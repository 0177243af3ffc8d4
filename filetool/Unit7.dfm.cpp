/*
 * Builds the file tool's main window in code. Form-wide settings come first. Then each control is
 * made through a Describe chain that sets its bounds, caption, tab order and handlers, followed by
 * the main menu, the non-visual dialogs and the timer. Describe takes the member pointer to fill,
 * the owner, the visual parent and the name, so a control's bounds are measured inside its parent.
 * Handlers bind as TNotifyEvent pairs of this form and a TForm7 method. The client size is set
 * last, once every control is in place.
 */
#include "Unit7.h"

#include "vcl/Describe.h"

void TForm7::CreateComponents()
{
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
    SetCaption(QStringLiteral("Corvello 3.2+"));
    SetColor(clSkyBlue);
    Font()->Assign(TFont(QStringLiteral("MS Sans Serif"), -11, 0, clWindowText));
    SetPosition(poScreenCenter);
    SetIcon(QIcon(QStringLiteral(":/filetool/mainicon.png")));

    // Image1 is parented to the form, so its bounds are form coordinates; the banner spans x 8 to
    // 681, the same right edge as GroupBox2.
    Describe(Image1, this, this, "Image1").Bounds(8, 0, 673, 33).Picture(":/filetool/banner.jpg");
    Describe(GroupBox1, this, this, "GroupBox1")
        .Bounds(8, 40, 289, 297)
        .Caption("Quillmere Programming 2003")
        .TabOrder(0);
    // RichEdit1's parent is GroupBox1, so (8, 16) is inside the box: on the form it sits at (16,
    // 56), and 16 plus 273 ends exactly at the box's height of 289.
    Describe(RichEdit1, this, GroupBox1, "RichEdit1").Bounds(8, 16, 273, 273).TabOrder(0).ScrollBars(ssVertical);
    // ParentColor is off, so Panel1 keeps its own sky blue instead of following the form's colour.
    Describe(Panel1, this, this, "Panel1")
        .Bounds(312, 40, 113, 33)
        .Caption("Menu")
        .Color(clSkyBlue)
        .TabOrder(1)
        .ParentColor(false)
        .BorderStyle(bsSingleBorder);
    // GroupBox3 spans x 304 to 433 and y 72 to 305, and the six BitBtns below are placed over that
    // area but parented to the form, so their bounds are form coordinates; among them only
    // SpeedButton7 is a child of the box.
    Describe(GroupBox3, this, this, "GroupBox3").Bounds(304, 72, 129, 233).TabOrder(12);
    Describe(BitBtn1, this, this, "BitBtn1")
        .Bounds(320, 88, 97, 25)
        .Caption("<-- Load")
        .Cursor(crHandPoint)
        .TabOrder(5)
        .OnClick({this, &TForm7::BitBtn1Click});
    Describe(BitBtn2, this, this, "BitBtn2")
        .Bounds(320, 120, 97, 25)
        .Caption("<-- Save As")
        .Cursor(crHandPoint)
        .TabOrder(6)
        .OnClick({this, &TForm7::BitBtn2Click});
    Describe(BitBtn3, this, this, "BitBtn3")
        .Bounds(320, 152, 97, 25)
        .Caption("<-- &Clear Area")
        .Cursor(crHandPoint)
        .TabOrder(7)
        .OnClick({this, &TForm7::BitBtn3Click});
    // BitBtn6 takes tab order 10, after BitBtn4 and BitBtn5 at 8 and 9, so focus reaches it last
    // of the buttons even though it sits above them.
    Describe(BitBtn6, this, this, "BitBtn6")
        .Bounds(320, 184, 97, 25)
        .Caption("About")
        .Cursor(crHandPoint)
        .TabOrder(10)
        .OnClick({this, &TForm7::BitBtn6Click});
    // Its (24, 144) is inside GroupBox3, which puts it at (328, 216) on the form; no tab order is
    // given to this speed button.
    Describe(SpeedButton7, this, GroupBox3, "SpeedButton7")
        .Bounds(24, 144, 81, 25)
        .Caption("Show Info")
        .Flat(true)
        .OnClick({this, &TForm7::SpeedButton7Click});
    Describe(BitBtn4, this, this, "BitBtn4")
        .Bounds(320, 240, 97, 25)
        .Caption("Load -->")
        .Cursor(crHandPoint)
        .TabOrder(8)
        .OnClick({this, &TForm7::BitBtn4Click});
    Describe(BitBtn5, this, this, "BitBtn5")
        .Bounds(320, 272, 97, 25)
        .Caption("Save -->")
        .Cursor(crHandPoint)
        .TabOrder(9)
        .OnClick({this, &TForm7::BitBtn5Click});
    Describe(Edit1, this, this, "Edit1").Bounds(304, 312, 129, 21).Color(clSkyBlue).TabOrder(4).Text("Edit1");
    Describe(GroupBox2, this, this, "GroupBox2")
        .Bounds(440, 40, 241, 297)
        .Caption("Quillmere Explores your Drive(s)")
        .TabOrder(2);
    // FilterComboBox1 is parented to the form although it lies inside GroupBox2's area, so (448,
    // 56) is a form position; the filter string alternates description and pattern, giving three
    // choices.
    Describe(FilterComboBox1, this, this, "FilterComboBox1")
        .Bounds(448, 56, 225, 21)
        .Cursor(crHandPoint)
        .TabOrder(3)
        .OnChange({this, &TForm7::FilterComboBox1Change})
        .Filter("All files (*.*)|*.*|RichTextFiles (*.rtf)|*.rtf|Text Files|*.Txt");
    // As a child of GroupBox2, (8, 56) lands at (448, 96) on the form, just under FilterComboBox1.
    Describe(DriveComboBox1, this, GroupBox2, "DriveComboBox1")
        .Bounds(8, 56, 225, 19)
        .Cursor(crHandPoint)
        .TabOrder(0)
        .OnChange({this, &TForm7::DriveComboBox1Change})
        .OnClick({this, &TForm7::DriveComboBox1Click});
    Describe(DirectoryListBox1, this, GroupBox2, "DirectoryListBox1")
        .Bounds(8, 80, 225, 97)
        .Cursor(crHandPoint)
        .TabOrder(1)
        .OnChange({this, &TForm7::DirectoryListBox1Change})
        .ItemHeight(16);
    // FileListBox1 fills the rest of GroupBox2: 184 plus 105 ends at 289, eight pixels short of
    // the box's 297.
    Describe(FileListBox1, this, GroupBox2, "FileListBox1")
        .Bounds(8, 184, 225, 105)
        .Cursor(crHandPoint)
        .TabOrder(2)
        .OnChange({this, &TForm7::FileListBox1Change})
        .ItemHeight(13)
        .OnDblClick({this, &TForm7::FileListBox1DblClick});
    Describe(StaticText1, this, this, "StaticText1")
        .Bounds(16, 344, 147, 17)
        .Caption("Client Color and Font changer:")
        .TabOrder(11);

    // Table of the five colour-scheme buttons: field is a reference to the member pointer so
    // Describe can store the created button in it; left steps by 32 for 23-wide buttons, leaving
    // 9-pixel gaps.
    struct {
        TSpeedButton*& field;
        const char* name;
        int left;
        const char* caption;
        bool flat;
        TNotifyEvent click;
    } schemes[] = {
        {SpeedButton1, "SpeedButton1", 16, "D", false, {this, &TForm7::SpeedButton1Click}},
        {SpeedButton2, "SpeedButton2", 48, "B", false, {this, &TForm7::SpeedButton2Click}},
        {SpeedButton3, "SpeedButton3", 80, "G", false, {this, &TForm7::SpeedButton3Click}},
        {SpeedButton4, "SpeedButton4", 112, "M", false, {this, &TForm7::SpeedButton4Click}},
        {SpeedButton5, "SpeedButton5", 144, "X", true, {this, &TForm7::SpeedButton5Click}},
    };
    // Each scheme button shares top 368, size 23 by 22 and the hand cursor; only left, caption,
    // flatness and handler vary, and only the X button is flat.
    for (auto& b : schemes)
        Describe(b.field, this, this, b.name)
            .Bounds(b.left, 368, 23, 22)
            .Caption(b.caption)
            .Flat(b.flat)
            .Cursor(crHandPoint)
            .OnClick(b.click);

    Describe(Label1, this, this, "Label1").Bounds(24, 400, 23, 13).Caption("Time");
    Describe(Label2, this, this, "Label2").Bounds(24, 416, 32, 13).Caption("Label2");
    Describe(MediaPlayer1, this, this, "MediaPlayer1").Bounds(176, 352, 253, 30).Cursor(crHandPoint).TabOrder(13);
    Describe(BitBtn7, this, this, "BitBtn7")
        .Bounds(176, 400, 249, 17)
        .Caption("Open Music Files")
        .Cursor(crHandPoint)
        .TabOrder(14)
        .OnClick({this, &TForm7::BitBtn7Click});
    Describe(SpeedButton6, this, this, "SpeedButton6")
        .Bounds(176, 424, 247, 17)
        .Caption("Close Music File...")
        .Cursor(crHandPoint)
        .OnClick({this, &TForm7::SpeedButton6Click});
    // Selected starts at clSkyBlue, the form colour set above, so the picker first shows the
    // colour already in use.
    Describe(ColorBox1, this, this, "ColorBox1")
        .Bounds(440, 344, 241, 22)
        .TabOrder(15)
        .OnChange({this, &TForm7::ColorBox1Change})
        .Selected(clSkyBlue)
        .ItemHeight(16);
    Describe(Image2, this, this, "Image2").Bounds(432, 376, 249, 65).Picture(":/filetool/logo.bmp");

    // The menu has no visual parent; top items go into MainMenu1->Items(), and each DescribeItem
    // takes field, owner, parent item, name and caption, then shortcut, image index and click
    // handler.
    Describe(MainMenu1, this, nullptr, "MainMenu1");
    DescribeItem(File1, this, MainMenu1->Items(), "File1", "&File");
    // Ctrl+N; a shortcut of 0 on other items means none, and -1 leaves an item without an image.
    DescribeItem(New1, this, File1, "New1", "&New", ShortCut(Qt::Key_N, Qt::ControlModifier), -1,
                 {this, &TForm7::New1Click});
    DescribeItem(N3, this, File1, "N3", "&Open", 0, -1, {this, &TForm7::N3Click});
    DescribeItem(SaveAs1, this, File1, "SaveAs1", "Save &As...", 0, -1, {this, &TForm7::SaveAs1Click});
    // A single hyphen as caption makes a separator, splitting the file commands into groups.
    DescribeItem(N2, this, File1, "N2", "-");
    DescribeItem(Print1, this, File1, "Print1", "&Print", ShortCut(Qt::Key_P, Qt::ControlModifier), -1,
                 {this, &TForm7::Print1Click});
    DescribeItem(PrinterSetup1, this, File1, "PrinterSetup1", "Printer Set&up", 0, -1,
                 {this, &TForm7::PrinterSetup1Click});
    DescribeItem(N1, this, File1, "N1", "-");
    DescribeItem(Exit1, this, File1, "Exit1", "E&xit", 0, -1, {this, &TForm7::Exit1Click});
    DescribeItem(Help1, this, MainMenu1->Items(), "Help1", "H&elp");
    DescribeItem(HowToUseCorvello1, this, Help1, "HowToUseCorvello1", "HowTo Use Corvello", 0, -1,
                 {this, &TForm7::HowToUseCorvello1Click});
    DescribeItem(HelpFile1, this, Help1, "HelpFile1", "Help File", 0, -1, {this, &TForm7::HelpFile1Click});
    DescribeItem(About1, this, Help1, "About1", "About", ShortCut(Qt::Key_F12, Qt::NoModifier), -1,
                 {this, &TForm7::About1Click});
    SetMenu(MainMenu1);

    // The dialogs and timer are non-visual, so their parent is nullptr and the form only owns
    // them.
    Describe(OpenDialog1, this, nullptr, "OpenDialog1")
        .Title("Open Text Files")
        .Filter("Rich Text Format|*.rtf|Text Files|*.txt");
    // DefaultExt RTF is added to a name typed without an extension, and rich text is the only
    // filter.
    Describe(SaveDialog1, this, nullptr, "SaveDialog1")
        .Title("Save Text File(s)")
        .Filter("RichTextFiles|*.rtf")
        .DefaultExt("RTF");
    Describe(OpenDialog2, this, nullptr, "OpenDialog2")
        .Title("Open Music Files")
        .Filter("Music file|*.mp3|Audio CD|*.cda|Wave File|*.wav");
    Describe(PrintDialog1, this, nullptr, "PrintDialog1");
    Describe(PrinterSetupDialog1, this, nullptr, "PrinterSetupDialog1");
    Describe(Timer1, this, nullptr, "Timer1").OnTimer({this, &TForm7::Timer1Timer});

    // 690 by 458 leaves 9 pixels right of the widest controls, which end at x 681, and 17 below
    // the lowest, which end at y 441.
    SetClientSize(690, 458);
}
