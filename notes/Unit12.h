#pragma once
// Ravenfold's splash window, shown during start-up only.
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

class TSplashScreen : public TForm {
public:
    explicit TSplashScreen(TComponent* owner);
    TImage* Image1;

private:
    void CreateComponents();
};

extern TSplashScreen* SplashScreen;
