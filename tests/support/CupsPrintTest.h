#pragma once
// A program's printing against the real CUPS scheduler: each test prints to a raw queue of its own,
// chosen in the print dialog's answer, and reads back the document that CUPS was handed.
#include "print/Printer.h"
#include "support/CupsPdf.h"
#include "support/CupsQueue.h"
#include "support/PrintReadback.h"
#include "vcl/StdCtrls.h"

#include <functional>
#include <memory>

template <class ProgramTest>
class CupsPrintTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (this->HasFatalFailure())
            return;
        if (const QString why = CupsNoSchedulerReason(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        queue = std::make_unique<CupsTempQueue>();
        ASSERT_TRUE(queue->Ok()) << "lpadmin could not add " << queue->Name().toStdString();
        UsePrinter(queue->Name());
    }

    // Runs `command` with its print dialog answered on the test's queue; returns the job it printed.
    CupsJob PrintWith(const std::function<void()>& command, const std::function<void(print::PrintChoice&)>& edit = {})
    {
        this->dialogs.AcceptPrint([name = queue->Name(), edit](print::PrintChoice& c) {
            c.printerName = name;
            if (edit)
                edit(c);
        });
        const CupsJob job = queue->Capture(command);
        EXPECT_NE(job.id, 0) << "no job reached " << queue->Name().toStdString();
        EXPECT_EQ(this->errors.Texts(), QStringList());
        return job;
    }

    // An area's lines as it shows them, as pdftotext reads them back: blanks collapsed, empty lines
    // left out.
    static QStringList ShownLines(TStrings* lines)
    {
        QStringList out;
        for (int i = 0; i < lines->Count(); ++i)
            if (const QString s = lines->Strings(i).simplified(); !s.isEmpty())
                out << s;
        return out;
    }

    std::unique_ptr<CupsTempQueue> queue;
};
