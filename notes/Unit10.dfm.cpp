/*
 * Builds the about box's controls and sets its look: a borderless, centred sky-blue window of 499
 * by 259 client pixels. It holds a lowered panel of labels and two pictures, with an Ok speed
 * button and a memory label below the panel and a timer. Each Describe call takes the member, the
 * owner form, the parent (null for the non-visual timer) and a component name, and its chained
 * calls set the properties. OnClick and OnTimer bind the two handlers in Unit10.cpp.
 */
#include "Unit10.h"

#include "vcl/Describe.h"
#include "web/MakersHost.h"

void TAboutBox::CreateComponents()
{
    SetBorderStyle(bsNone);
    SetCaption(QStringLiteral("About Rvf 1.4+"));
    SetColor(clSkyBlue);
    Font()->Assign(TFont(QStringLiteral("MS Sans Serif"), -11, 0, clWindowText));
    SetPosition(poScreenCenter);
    SetClientSize(499, 259);

    // The panel spans x 8 to 489 and y 8 to 217, which leaves the strip below it for the Ok button
    // and the memory label.
    Describe(Panel1, this, this, "Panel1").Bounds(8, 8, 481, 209).BevelOuter(bvLowered).BevelInner(bvRaised);
    Describe(ProductName, this, Panel1, "ProductName")
        .Bounds(88, 16, 249, 13)
        .Caption("Ravenfold English version with Corvello 3.1+");
    Describe(Version, this, Panel1, "Version").Bounds(88, 40, 152, 13).Caption("Version 1.4+ With Printersupport");
    Describe(Copyright, this, Panel1, "Copyright").Bounds(88, 64, 147, 13).Caption("Copyright (c) 2003 Quillmere");
    Describe(Label6, this, Panel1, "Label6")
        .Bounds(376, 16, 97, 13)
        .Caption("Blessed Be")
        .Font("Courier", 11, fsBold | fsItalic, clMaroon);
    Describe(Label3, this, Panel1, "Label3")
        .Bounds(8, 88, 312, 13)
        .Caption("If you want any programs e-mail us! Don`t forget the program-name");
    Describe(Label2, this, Panel1, "Label2")
        .Bounds(8, 104, 201, 13)
        .Caption("contact us for upgrades: quillmere@quillmere.example");
    Describe(Label1, this, Panel1, "Label1").Bounds(8, 120, 138, 13).Caption("Programmed by Quillmere");
    Describe(Label8, this, Panel1, "Label8")
        .Bounds(8, 152, 283, 17)
        .Caption("Compatible with Patchling version 1.1 or later")
        .Font("Tempus Sans ITC", 13, fsBold, clWindowText);
    Describe(Label5, this, Panel1, "Label5")
        .Bounds(8, 176, 218, 13)
        .Caption(MakersUrl("/quillmere/"))
        .Font("Verdana", 11, 0, clNavy);
    Describe(Label4, this, Panel1, "Label4").Bounds(232, 176, 87, 13).Caption("- The software site");
    Describe(Label9, this, Panel1, "Label9")
        .Bounds(8, 192, 202, 13)
        .Caption(MakersUrl("/brindlecove/"))
        .Font("Verdana", 11, 0, clNavy);
    Describe(Label7, this, Panel1, "Label7").Bounds(232, 192, 78, 13).Caption("- The homepage");
    Describe(Image1, this, Panel1, "Image1").Bounds(328, 32, 145, 57).Picture(":/notes/about-credits.bmp");
    Describe(Image2, this, Panel1, "Image2").Bounds(8, 16, 73, 65).Picture(":/notes/about-rvf.bmp");
    // At y 224 the button sits 7 pixels below the panel's bottom edge at 8+209=217, and its
    // 33-pixel height ends at 257, inside the 259-pixel client area.
    Describe(SpeedButton1, this, this, "SpeedButton1")
        .Bounds(216, 224, 65, 33)
        .Caption("Ok")
        .Flat(true)
        .Cursor(crHandPoint)
        .OnClick({this, &TAboutBox::SpeedButton1Click});
    // Shows this caption until the first tick replaces it with the percentage.
    Describe(Label10, this, this, "Label10").Bounds(8, 232, 68, 13).Caption("Memory in use");
    // An interval of 100 ms refreshes the memory figure ten times a second while the box exists.
    Describe(Timer1, this, nullptr, "Timer1").Interval(100).OnTimer({this, &TAboutBox::Timer1Timer});
}
