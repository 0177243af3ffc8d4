#pragma once
// The seams at the system boundary: one production implementation each, doubles in tests.
#include <QString>

class ErrorBox {
public:
    virtual ~ErrorBox() = default;
    // caption: the application title; text: the message as the Error box shows it
    virtual void Show(const QString& caption, const QString& text) = 0;
};

class QtErrorBox : public ErrorBox {
public:
    void Show(const QString& caption, const QString& text) override;
};
