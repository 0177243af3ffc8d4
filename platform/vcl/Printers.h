#pragma once
// The printer object as the forms use it: the font its canvas prints in, and the printer text
// output (a text file bound to the printer: Open starts the job, WriteLn writes a line and its
// CR LF, Close ends the job).
#include "print/TextOutput.h"
#include "vcl/Graphics.h"

class TPrinterCanvas {
public:
    TPrinterCanvas();
    // What is assigned here is what the printer prints in: face, point size (at any resolution),
    // style and colour; the default colour stays the printer's default.
    TFont* Font() { return &font_; }

private:
    void Apply();
    TFont font_;
};

class TPrinter {
public:
    TPrinterCanvas* Canvas() { return &canvas_; }
    bool Printing() const;

private:
    TPrinterCanvas canvas_;
};

// The program's printer: a view of the one printer object.
TPrinter* Printer();

using TPrinterText = print::TextOutput;

class TStrings;
// Prints an area's lines as plain text in its font: one job, the printer's font a copy of `font`,
// every line written in order.
void PrintLines(TStrings& lines, const TFont& font);
