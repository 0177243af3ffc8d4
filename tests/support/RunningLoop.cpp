#include "RunningLoop.h"

#include "vcl/Forms.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

size_t RunStepsInLoop(const std::vector<std::function<void()>>& steps)
{
    QObject context;
    size_t ran = 0;
    std::function<void()> next = [&] {
        if (ran == steps.size()) {
            Application->Terminate();
            return;
        }
        steps[ran++]();
        // Long enough for anything the step queued (a close, a quit) to reach the loop.
        QTimer::singleShot(150, &context, next);
    };
    QTimer::singleShot(0, &context, next);
    Application->Run();
    return ran;
}

const char* DismissName(Dismiss way)
{
    switch (way) {
    case Dismiss::Return:
        return "Return";
    case Dismiss::Escape:
        return "Escape";
    case Dismiss::Click:
        return "a click on OK";
    case Dismiss::CloseBox:
        return "the close box";
    }
    return "";
}

void DismissNextErrorBox(Dismiss way, QString* text)
{
    AnswerNextModal<QMessageBox>([way, text](QMessageBox& box) {
        if (text)
            *text = box.text();
        switch (way) {
        case Dismiss::Return:
            QTest::keyClick(&box, Qt::Key_Return);
            break;
        case Dismiss::Escape:
            QTest::keyClick(&box, Qt::Key_Escape);
            break;
        case Dismiss::Click:
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
            break;
        case Dismiss::CloseBox:
            box.close();
            break;
        }
        if (box.isVisible()) {
            ADD_FAILURE() << "the Error box stayed after " << DismissName(way);
            box.done(0);
        }
    });
}

void TypeIntoNextFileDialog(const QString& name)
{
    AnswerNextModal<QFileDialog>([name](QFileDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            ADD_FAILURE() << "the file dialog has no name box";
            dialog.reject();
            return;
        }
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, name);
        // The name box's completions may pop up over it and take a Return; the user clicks the
        // dialog's Open or Save button instead.
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QAbstractButton* confirm = nullptr;
        for (QAbstractButton* b : buttons ? buttons->buttons() : QList<QAbstractButton*>())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                confirm = b;
        if (confirm)
            QTest::mouseClick(confirm, Qt::LeftButton);
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the file dialog stayed after its confirmation";
            dialog.reject();
        }
    });
}
