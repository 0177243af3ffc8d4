#pragma once
// The printer text output: a text channel onto the printer object's job.
//
// Positions are device pixels of the printable area, starting at its top-left corner.
// - Text is drawn in the printer's font and colour and moves the position right by its width.
//   What does not fit into the rest of the line goes on at the left edge of the next line:
//   characters are wrapped, not words. A character wider than the whole line is drawn alone on
//   its line and runs past the edge.
// - CR ends a piece of text and keeps the position. LF starts a new line, lower by the height of
//   the text drawn on the line plus 2, or by the font's height when nothing was drawn on it.
// - After a new line a page starts when the position lies lower than the page height less twice
//   the height of the line just ended (after an empty line: lower than the page height).
//   A form feed starts a page at once.
// - A tab moves to the next multiple of eight average character widths at least 2 pixels
//   further right; when that passes the right edge a new line starts instead.
// - Once the job is open nothing reports a failure.
#include "print/Printer.h"

#include <QString>
#include <QStringView>

namespace print {

class TextOutput {
public:
    explicit TextOutput(Printer& printer = Printer::Instance());
    ~TextOutput();
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    // Starts the job (empty document name) and its first page. Raises what BeginDoc raises.
    void Open();
    // Does nothing while the output is not open.
    void Write(QStringView text);
    void WriteLn(QStringView text);  // the text, then CR LF
    // Ends the last page and the job.
    void Close();
    bool IsOpen() const { return open_; }

private:
    void drawRun(QStringView run);
    void tab();
    void newLine();
    void newPage();

    Printer& printer_;
    bool open_ = false;
    int x_ = 0;
    int y_ = 0;
    int drawnHeight_ = 0;  // tallest text drawn on the current line; 0 while nothing was drawn
};

}  // namespace print
