#include "Unit11.h"

#include "vcl/Describe.h"
#include "web/MakersHost.h"

namespace {

QStringList Memo1Lines()
{
    return {
        QStringLiteral("Corvello has many built-in functions to work in the best possible way. The program is "
                       "optimized for Intel"),
        QStringLiteral("Pentium II and above. If you use a Intel Pentium MMX thats ok."),
        QString(),
        QStringLiteral("The first you see when Corvello is started may just be the color. I added a new \"look\""),
        QStringLiteral("to the client. There are also a few buttons with functions."),
        QString(),
        QStringLiteral("Button called \"D\" is a client color and fontchanger.This nutton setts the defaults."),
        QStringLiteral("Button called \"B\" changes the color to Blue."),
        QStringLiteral("Button called \"G\"changes the color to Green."),
        QStringLiteral("Button called \"M\" changes the color to Maroon."),
        QString(),
        QStringLiteral("This program can play music-files as MP3, WAV and CDA. There are some buttons to"),
        QStringLiteral("control these features. The first is the controllpanel with buttons like \"Play\" \"Stop\""),
        QStringLiteral("and \"Record\". "),
        QStringLiteral("Two other buttons control the \"open file\" and \"close file\" functions."),
        QString(),
        QStringLiteral("New Functions:"),
        QString(),
        QStringLiteral("<x> 27-07-2003 -> New homepage developed at Varnick Server 1.0"),
        QStringLiteral("<x> 10-06-2003 -> New Printer Setup and Printing service included in EXE file."),
        QStringLiteral("<x> 10-06-2003 -> Corvello 3.2 is now known as Corvello 3.2+"),
        QStringLiteral("<x> 10-06-2003 -> New ISO-Files soon available at our homepage"),
        QString(),
        QStringLiteral("Disclaimer:"),
        QString(),
        QStringLiteral("Quillmere and Brindlecove takes no responsability for crashed computers or "),
        QStringLiteral("data-loss. If you want to be sure you have the right updates please check if your "),
        QStringLiteral("version has a lic.msg file in the directory of the program. Open it with any text editor"),
        QStringLiteral("to read about the application and its installed Updates."),
        QString(),
        QStringLiteral("If you have any questions please contact Quillmere at quillmere@quillmere.example"),
        QStringLiteral("For updates check ") + MakersUrl(QStringLiteral("/quillmere/")),
        QString(31, u' ') + MakersUrl(QStringLiteral("/brindlecove/")),
        QString(),
        QStringLiteral("//Quillmere and Brindlecove Software Developement"),
    };
}

}  // namespace

void TForm11::CreateComponents()
{
    SetBorderStyle(bsSizeable);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetCaption(QStringLiteral("Descriptions for Corvello 3.1 (Howto use the program)"));
    SetColor(clMoneyGreen);
    Font()->Assign(TFont(QStringLiteral("MS Sans Serif"), -11, 0, clWindowText));
    SetPosition(poScreenCenter);

    Describe(Image1, this, this, "Image1").Bounds(184, 8, 305, 81).Picture(":/filetool/description-banner.jpg");
    Describe(Memo1, this, this, "Memo1")
        .Bounds(56, 112, 585, 305)
        .Color(clMoneyGreen)
        .TabOrder(0)
        .ScrollBars(ssVertical)
        .Lines(Memo1Lines());
    Describe(SpeedButton1, this, this, "SpeedButton1")
        .Bounds(224, 424, 233, 25)
        .Caption("Close this window")
        .Flat(true)
        .OnClick({this, &TForm11::SpeedButton1Click});

    SetOuterSize(696, 480);
}
