#pragma once
// Corvello's description window.
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TForm11 : public TForm {
public:
    explicit TForm11(TComponent* owner);

    TImage* Image1;
    TMemo* Memo1;
    TSpeedButton* SpeedButton1;

    void SpeedButton1Click(TObject* Sender);

private:
    void CreateComponents();
};

extern TForm11* Form11;
