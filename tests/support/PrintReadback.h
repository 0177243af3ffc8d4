#pragma once
// Reading what a program printed, and running a test of this executable in a child process.
#include <QColor>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The printed lines of all pages in order: the words that share a line, joined by one space.
QStringList PrintedLines(const QString& pdf);

// The colour of the ink on page 1: the pixel least like white paper inside the words' boxes,
// rendered at `dpi`; white when nothing is inked.
QColor InkColour(const QString& pdf, int dpi = 300);

// The program's printer object on `queue`: A4 portrait, one copy, not collated.
void UsePrinter(const QString& queue);

struct ChildRun {
    int exitCode = -1;
    QString output;
    bool Passed() const;  // exited 0 with one test passed
};
// Runs the disabled test(s) matching `filter` of this very executable with `environment` added.
ChildRun RunChildTest(const QString& filter, const QProcessEnvironment& environment);
