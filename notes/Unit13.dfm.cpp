/*
 * Lays out the resizable navy report window: a banner picture sits above a browser control that
 * takes the initial focus, and FormCreate is bound to OnCreate. The outer size of 696 by 480 is
 * set only after the children are placed.
 */
#include "Unit13.h"

#include "vcl/Describe.h"

void TForm13::CreateComponents()
{
    SetBorderStyle(bsSizeable);
    SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
    SetCaption(QStringLiteral("System Report Quillmere Server"));
    SetColor(clNavy);
    Font()->Assign(TFont(QStringLiteral("MS Sans Serif"), -11, 0, clWindowText));
    SetPosition(poScreenCenter);

    Describe(Image1, this, this, "Image1").Bounds(8, 8, 665, 41).Picture(":/notes/report-banner.bmp");
    Describe(WebBrowser1, this, this, "WebBrowser1").Bounds(8, 48, 665, 353).TabOrder(0);
    SetActiveControl(WebBrowser1);
    OnCreate = {this, &TForm13::FormCreate};

    SetOuterSize(696, 480);
}
