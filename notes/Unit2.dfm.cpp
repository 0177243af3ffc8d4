/*
 * Lays out the resizable, centred note window: a vertically scrolling memo fills the top 401 by
 * 273 pixels, and a row of Save, Load, Clear Area and Close buttons sits under it at y 280. The
 * open and save dialogs are created without a parent because they have no place on the form.
 */
#include "Unit2.h"

#include "vcl/Describe.h"

void TForm2::CreateComponents()
{
    SetBorderStyle(bsSizeable);
    SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
    SetColor(clMoneyGreen);
    Font()->Assign(TFont(QStringLiteral("MS Sans Serif"), -11, 0, clWindowText));
    SetPosition(poScreenCenter);
    SetIcon(QIcon(QStringLiteral(":/notes/mainicon.png")));

    Describe(Memo1, this, this, "Memo1")
        .Bounds(0, 0, 401, 273)
        .Color(clWindow)
        .Font("Comic Sans MS", 13, fsBold, clWindowText)
        .FontCharset(ANSI_CHARSET)
        .TabOrder(0)
        .ScrollBars(ssVertical);
    Describe(Button1, this, this, "Button1")
        .Bounds(8, 280, 49, 25)
        .Caption("Save")
        .Cursor(crHandPoint)
        .TabOrder(1)
        .OnClick({this, &TForm2::Button1Click});
    Describe(Button2, this, this, "Button2")
        .Bounds(64, 280, 49, 25)
        .Caption("Load")
        .Cursor(crHandPoint)
        .TabOrder(2)
        .OnClick({this, &TForm2::Button2Click});
    // Tab order 4 while Close has 3, so with the memo at 0 the Tab key runs memo, Save, Load,
    // Close, Clear Area, which is not the order on screen.
    Describe(Button4, this, this, "Button4")
        .Bounds(136, 280, 75, 25)
        .Caption("Clear Area")
        .TabOrder(4)
        .OnClick({this, &TForm2::Button4Click});
    Describe(Button3, this, this, "Button3")
        .Bounds(344, 280, 49, 25)
        .Caption("Close")
        .Cursor(crHandPoint)
        .TabOrder(3)
        .OnClick({this, &TForm2::Button3Click});
    Describe(OpenDialog1, this, nullptr, "OpenDialog1");
    Describe(SaveDialog1, this, nullptr, "SaveDialog1");

    SetOuterSize(410, 345);
}
