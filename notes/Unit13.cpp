/*
 * Report window: builds its controls, then loads the makers' system-report page when the form is
 * created.
 */
#include "Unit13.h"

#include "web/MakersHost.h"

TForm13* Form13 = nullptr;

TForm13::TForm13(TComponent* owner) : TForm(owner)
{
    CreateComponents();
}

void TForm13::FormCreate(TObject*)
{
    WebBrowser1->Navigate(MakersUrl(QStringLiteral("/brindlecove/appfiles/System.htm")));
}
