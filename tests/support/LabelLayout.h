#pragma once
// The labels and static texts of a window as they are drawn: the rectangle that each one's text
// takes in its own font.
#include <QString>
#include <QStringList>

class TForm;

// What is wrong with the window's texts: a text cut by its own bounds, or two visible texts that
// are drawn over each other. Empty when every text stands clear.
QStringList LabelLayoutFaults(const TForm& form);
