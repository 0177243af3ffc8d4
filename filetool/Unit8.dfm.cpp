/*
 * Lays out the borderless about box: two images and a Close button along the bottom, and a
 * bevelled panel holding the product, author, contact and link texts, whose bounds are relative to
 * that panel.
 */
#include "Unit8.h"

#include "vcl/Describe.h"
#include "web/MakersHost.h"

void TAboutBox1::CreateComponents()
{
    // With no border there is no title bar, so the flat Close button is the box's own way to shut.
    SetBorderStyle(bsNone);
    SetCaption(QStringLiteral("About Corvello 3.2+"));
    SetColor(clSkyBlue);
    Font()->Assign(TFont(QStringLiteral("MS Sans Serif"), -11, 0, clWindowText));
    SetPosition(poScreenCenter);
    // 509 by 217 holds Panel1, which ends at x 505, and the bottom row, which ends at y 209.
    SetClientSize(509, 217);

    Describe(Image1, this, this, "Image1").Bounds(8, 176, 97, 33).Picture(":/filetool/about-left.jpg");
    Describe(Image2, this, this, "Image2").Bounds(400, 176, 97, 33).Picture(":/filetool/about-right.jpg");
    Describe(SpeedButton1, this, this, "SpeedButton1")
        .Bounds(192, 184, 113, 22)
        .Caption("Close")
        .Flat(true)
        .OnClick({this, &TAboutBox1::SpeedButton1Click});
    Describe(Panel1, this, this, "Panel1")
        .Bounds(8, 8, 497, 161)
        .TabOrder(0)
        .BevelInner(bvRaised)
        .BevelOuter(bvLowered);
    // Panel1's children start here; Image3 at (8, 16) sits at (16, 24) on the form.
    Describe(Image3, this, Panel1, "Image3").Bounds(8, 16, 73, 65).Picture(":/filetool/about-logo.bmp");
    Describe(ProductName, this, Panel1, "ProductName").Bounds(88, 16, 70, 13).Caption("Corvello Editor");
    Describe(StaticText1, this, Panel1, "StaticText1")
        .Bounds(160, 16, 178, 17)
        .Caption("Written by Quillmere for Brindlecove")
        .TabOrder(0);
    Describe(Version, this, Panel1, "Version").Bounds(88, 32, 59, 13).Caption("Version 3.2+");
    Describe(Copyright, this, Panel1, "Copyright").Bounds(152, 32, 144, 13).Caption("Copyright (c) 2003 Quillmere");
    Describe(StaticText2, this, Panel1, "StaticText2")
        .Bounds(88, 48, 122, 17)
        .Caption("E-Mail: quillmere@quillmere.example")
        .TabOrder(1);
    Describe(Comments, this, Panel1, "Comments")
        .Bounds(88, 64, 149, 26)
        .Caption("Packed with Ravenfold 1.4+")
        .WordWrap(true);
    // Label1 and Label3 take their link text from MakersUrl for a path.
    Describe(Label1, this, Panel1, "Label1")
        .Bounds(8, 88, 235, 13)
        .Caption(QStringLiteral("Homepage: ") + MakersUrl(QStringLiteral("/quillmere/")));
    Describe(Label2, this, Panel1, "Label2").Bounds(8, 120, 159, 13).Caption("Don't forget to check for updates!");
    Describe(StaticText3, this, Panel1, "StaticText3")
        .Bounds(8, 136, 136, 17)
        .Caption("Our Webpage is online 24-7")
        .TabOrder(2);
    Describe(Label3, this, Panel1, "Label3")
        .Bounds(320, 136, 165, 13)
        .Caption(MakersUrl(QStringLiteral("/brindlecove/")));
}
