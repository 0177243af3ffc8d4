#include "print/Printer.h"

#include "system/SysUtils.h"

#include <QCoreApplication>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace print {

namespace {

Printer* instance = nullptr;

void freeInstance()
{
    delete instance;
    instance = nullptr;
}

bool destinationExists(const QString& name)
{
    return !name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull();
}

// The scheduler refuses every job for a destination that rejects requests, and Qt's engine drops
// that refusal when it hands the finished document over: such a destination cannot take a job.
bool destinationAcceptsJobs(const QString& name)
{
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    const QByteArray queue = name.left(slash).toUtf8();
    const QByteArray instance = slash < 0 ? QByteArray() : name.mid(slash + 1).toUtf8();
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return false;
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool accepts = !accepting || qstrcmp(accepting, "false") != 0;
    cupsFreeDests(1, dest);
    return accepts;
}

}  // namespace

Printer::Printer() = default;

Printer::~Printer()
{
    if (printing_)
        EndDoc();
}

Printer& Printer::Instance()
{
    if (!instance) {
        instance = new Printer;
        qAddPostRoutine(freeInstance);
    }
    return *instance;
}

QPrinter& Printer::Device()
{
    if (!device_) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            throw EPrinter(SysText::NoDefaultPrinter);
        device_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        device_->setCopyCount(1);
        device_->setCollateCopies(false);
        chosenName_ = device_->printerName();
    }
    return *device_;
}

void Printer::Refresh()
{
    Device();
    if (!destinationExists(chosenName_))
        throw EPrinter(SysText::InvalidPrinter);
}

QString Printer::PrinterName()
{
    Device();
    return chosenName_;
}

PrintChoice Printer::Settings()
{
    QPrinter& d = Device();
    PrintChoice c;
    c.printerName = chosenName_;
    c.paper = d.pageLayout().pageSize();
    c.orientation = d.pageLayout().orientation();
    c.copies = d.copyCount();
    c.collate = d.collateCopies();
    return c;
}

QRect Printer::pageRect()
{
    return (job_ ? *job_ : Device()).pageRect(QPrinter::DevicePixel).toRect();
}

int Printer::PageWidth()
{
    return pageRect().width();
}

int Printer::PageHeight()
{
    return pageRect().height();
}

void Printer::requireIdle() const
{
    if (printing_)
        throw EPrinter(SysText::Printing);
}

void Printer::applyChoice(const PrinterSetupChoice& choice)
{
    QPrinter& d = Device();
    requireIdle();
    // Qt keeps its old device for a name it does not know; BeginDoc checks the name again.
    chosenName_ = choice.printerName;
    d.setPrinterName(chosenName_);
    if (choice.paper.isValid())
        d.setPageSize(choice.paper);
    d.setPageOrientation(choice.orientation);
}

void Printer::ApplyConfirmedPrintSettings(const PrintChoice& choice)
{
    applyChoice(choice);
    device_->setCopyCount(choice.copies);
    device_->setCollateCopies(choice.collate);
}

void Printer::ApplyConfirmedPrinterSetup(const PrinterSetupChoice& choice)
{
    applyChoice(choice);
}

void Printer::ApplyConfirmedPageSetup(const PageSetupChoice& choice)
{
    applyChoice(choice);
}

void Printer::SetFont(const QFont& font, const QColor& colour)
{
    font_ = font;
    if (font_.pointSizeF() <= 0 && font_.pixelSize() > 0)
        font_.setPointSizeF(font_.pixelSize() * 72.0 / 96.0);
    colour_ = colour.isValid() ? colour : QColor(Qt::black);
    applyFont();
}

void Printer::applyFont()
{
    if (!printing_)
        return;
    canvas_.setFont(font_);
    canvas_.setPen(colour_);
}

void Printer::BeginDoc()
{
    QPrinter& d = Device();
    requireIdle();
    if (!destinationExists(chosenName_) || !destinationAcceptsJobs(chosenName_))
        throw EPrinter(SysText::InvalidPrinter);
    // Each job gets a device of its own: Qt's PDF engine carries the last job's pen colour into
    // the next one on the same device.
    job_ = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(chosenName_), QPrinter::HighResolution);
    job_->setPageLayout(d.pageLayout());
    job_->setCopyCount(d.copyCount());
    job_->setCollateCopies(d.collateCopies());
    // The document carries the text's true colour; a monochrome device greys it itself.
    job_->setColorMode(QPrinter::Color);
    job_->setDocName(QString());
    if (!canvas_.begin(job_.get())) {
        job_.reset();
        throw EPrinter(SysText::InvalidPrinter);
    }
    printing_ = true;
    applyFont();
}

void Printer::EndDoc()
{
    if (!printing_)
        return;
    canvas_.end();
    job_.reset();
    printing_ = false;
}

void Printer::NewPage()
{
    if (!printing_)
        return;
    job_->newPage();
    QCoreApplication::processEvents();
}

}  // namespace print
