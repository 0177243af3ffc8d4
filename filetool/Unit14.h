#pragma once
// Corvello's how-to window: the makers' how-to page.
#include "vcl/Forms.h"
#include "vcl/WebBrowser.h"

class Thowto : public TForm {
public:
    explicit Thowto(TComponent* owner);

    TWebBrowser* WebBrowser1;

    void FormCreate(TObject* Sender);

private:
    void CreateComponents();
};

extern Thowto* howto;
