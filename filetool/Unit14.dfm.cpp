#include "Unit14.h"

#include "vcl/Describe.h"

void Thowto::CreateComponents()
{
    SetBorderStyle(bsSizeable);
    SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
    SetCaption(QStringLiteral("How to use Corvello 3.2+"));
    SetColor(clBtnFace);
    Font()->Assign(TFont(QStringLiteral("MS Sans Serif"), -11, 0, clWindowText));
    SetScreenPos(196, 107);

    Describe(WebBrowser1, this, this, "WebBrowser1").Bounds(16, 8, 657, 433).TabOrder(0);
    SetActiveControl(WebBrowser1);
    OnCreate = {this, &Thowto::FormCreate};

    SetOuterSize(696, 480);
}
