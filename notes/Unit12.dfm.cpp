/*
 * Sets up the borderless, centred 500 by 400 splash window, whose caption adds the makers' page
 * address, and fills it with one picture.
 */
#include "Unit12.h"

#include "vcl/Describe.h"
#include "web/MakersHost.h"

void TSplashScreen::CreateComponents()
{
    SetBorderStyle(bsNone);
    SetCaption(QStringLiteral("Ravenfold 1.4+   ") + MakersUrl(QStringLiteral("/brindlecove/")));
    SetColor(clBtnFace);
    Font()->Assign(TFont(QStringLiteral("MS Sans Serif"), -11, 0, clWindowText));
    SetPosition(poScreenCenter);
    SetClientSize(500, 400);

    Describe(Image1, this, this, "Image1").Bounds(0, 0, 500, 401).Picture(":/notes/splash.bmp");
}
