#pragma once
// The report window: the makers' system-report page.
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/WebBrowser.h"

class TForm13 : public TForm {
public:
    explicit TForm13(TComponent* owner);

    TImage* Image1;
    TWebBrowser* WebBrowser1;

    void FormCreate(TObject* Sender);

private:
    void CreateComponents();
};

extern TForm13* Form13;
