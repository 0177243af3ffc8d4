#include "Unit14.h"

#include "web/MakersHost.h"

Thowto* howto = nullptr;

Thowto::Thowto(TComponent* owner) : TForm(owner)
{
    CreateComponents();
}

void Thowto::FormCreate(TObject*)
{
    WebBrowser1->Navigate(MakersUrl(QStringLiteral("/brindlecove/appfiles/howto.html")));
}
