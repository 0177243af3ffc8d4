#pragma once
// The printer object: the current printer and its settings, and the one print job it may have open.
//
// It is made at its first use on the system's default destination and keeps what the dialogs
// confirm until it is destroyed; nothing is stored. Drawing goes through Qt's printer over CUPS,
// in the printer's device pixels, with the origin at the top-left of the printable area; the
// margins are the printer's own.
#include "print/PrintChoice.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPrinter>

#include <memory>

namespace print {

class Printer {
public:
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // The program's printer object, made on first call, freed with the application object.
    static Printer& Instance();

    // First use makes the printer on the default destination (EPrinter "There is no default
    // printer currently selected" when there is none or no scheduler answers); then the current
    // printer must still exist (EPrinter "Printer selected is not valid").
    void Refresh();
    // The settings; each job prints on a device of its own made from them.
    QPrinter& Device();
    QString PrinterName();
    PrintChoice Settings();
    int PageWidth();  // of the printable area, in device pixels
    int PageHeight();

    // Make a confirmed dialog's choices current. While a job is open: EPrinter "Printing in
    // progress", and nothing changes. Page-setup margins are not applied.
    void ApplyConfirmedPrintSettings(const PrintChoice& choice);
    void ApplyConfirmedPrinterSetup(const PrinterSetupChoice& choice);
    void ApplyConfirmedPageSetup(const PageSetupChoice& choice);

    // The font text is drawn in. The point size is used as it stands at any resolution (a font
    // given in pixels counts them at 96 dpi). An invalid colour, the default colour, draws black.
    void SetFont(const QFont& font, const QColor& colour);
    const QFont& Font() const { return font_; }
    QColor FontColor() const { return colour_; }

    bool Printing() const { return printing_; }
    // Starts a job with an empty document name, and its first page. EPrinter "Printer selected is
    // not valid" when the current printer is gone or takes no jobs.
    void BeginDoc();
    // Ends the last page and hands the job to the system. Reports no failure.
    void EndDoc();
    // Starts a new page, then lets the event loop run so that windows stay usable.
    void NewPage();
    // The painter of the open job, in the printer's font and colour.
    QPainter& Canvas() { return canvas_; }

private:
    void requireIdle() const;
    void applyChoice(const PrinterSetupChoice& choice);
    void applyFont();
    QRect pageRect();

    std::unique_ptr<QPrinter> device_;  // the settings
    std::unique_ptr<QPrinter> job_;     // the open job's device
    QString chosenName_;
    QPainter canvas_;
    QFont font_;
    QColor colour_ = Qt::black;
    bool printing_ = false;
};

}  // namespace print
