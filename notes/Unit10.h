/*
 * Declares the about box form, with its panel, labels, pictures, Ok button and refresh timer as
 * public members, together with the two handlers. MemoryStatus is the global structure that each
 * timer tick refills; it is shared at file scope, not held per form.
 */
#pragma once
// Ravenfold's about box, with the live memory-load figure.
#include "system/Memory.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TAboutBox : public TForm {
public:
    explicit TAboutBox(TComponent* owner);

    TPanel* Panel1;
    TLabel* ProductName;
    TLabel* Version;
    TLabel* Copyright;
    TLabel* Label6;
    TLabel* Label3;
    TLabel* Label2;
    TLabel* Label1;
    TLabel* Label8;
    TLabel* Label5;
    TLabel* Label4;
    TLabel* Label9;
    TLabel* Label7;
    TImage* Image1;
    TImage* Image2;
    TSpeedButton* SpeedButton1;
    TLabel* Label10;
    TTimer* Timer1;

    void SpeedButton1Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);

private:
    void CreateComponents();
};

extern TAboutBox* AboutBox;
extern TMemoryStatus MemoryStatus;
