/*
 * Declares the note window: a memo, four buttons with their handlers, and the open and save
 * dialogs that the Load and Save handlers use. Form2 is the global that the Close handler acts on.
 */
#pragma once
// The note window that the five Add buttons show.
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* owner);

    TMemo* Memo1;
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;
    TButton* Button4;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);

private:
    void CreateComponents();
};

extern TForm2* Form2;
