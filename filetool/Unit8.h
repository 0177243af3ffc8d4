/*
 * Declares the about box form with pointers to its images, panel, labels and static texts, all
 * filled by CreateComponents, and one handler for its Close button.
 */
#pragma once
// Corvello's about box.
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TAboutBox1 : public TForm {
public:
    explicit TAboutBox1(TComponent* owner);

    TImage* Image1;
    TImage* Image2;
    TSpeedButton* SpeedButton1;
    TPanel* Panel1;
    TImage* Image3;
    TLabel* ProductName;
    TStaticText* StaticText1;
    TLabel* Version;
    TLabel* Copyright;
    TStaticText* StaticText2;
    TLabel* Comments;
    TLabel* Label1;
    TLabel* Label2;
    TStaticText* StaticText3;
    TLabel* Label3;

    void SpeedButton1Click(TObject* Sender);

private:
    void CreateComponents();
};

extern TAboutBox1* AboutBox1;
