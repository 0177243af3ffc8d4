#pragma once
#include "Unit1.h"
#include "Unit10.h"
#include "Unit13.h"
#include "Unit2.h"
#include "support/AppFixture.h"

#include <QTest>

// Ravenfold's windows created as its start-up routine creates them, the main window shown.
class RavenfoldTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Application->SetTitle(QStringLiteral("Ravenfold 1.4+"));
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->CreateForm(AboutBox);
        Application->CreateForm(Form13);
        Form1->SetVisible(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1->Widget()));
    }
};
