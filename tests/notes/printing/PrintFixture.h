/*
 * Print clicks the Print2 menu item through PrintWith and passes an optional edit of the print
 * choice; ShownLines reads Memo1's lines through the CupsPrintTest base.
 */
#pragma once
// Ravenfold's printing against the real CUPS scheduler.
#include "notes/mainwindow/RavenfoldFixture.h"
#include "support/CupsPrintTest.h"

class RavenfoldPrintTest : public CupsPrintTest<RavenfoldTest> {
protected:
    CupsJob Print(const std::function<void(print::PrintChoice&)>& edit = {})
    {
        return PrintWith([] { Form1->Print2->Click(); }, edit);
    }
    static QStringList ShownLines() { return CupsPrintTest::ShownLines(Form1->Memo1->Lines()); }
};
