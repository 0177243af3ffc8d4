#include "vcl/Printers.h"

#include <algorithm>

TPrinterCanvas::TPrinterCanvas()
{
    font_.OnChange = [this] { Apply(); };
    Apply();
}

void TPrinterCanvas::Apply()
{
    QFont f = font_.ToQFont();
    f.setPointSize(std::max(1, font_.Size()));
    const QColor colour = font_.Color() == clDefault ? QColor() : ColorToQColor(font_.Color());
    print::Printer::Instance().SetFont(f, colour);
}

bool TPrinter::Printing() const
{
    return print::Printer::Instance().Printing();
}

TPrinter* Printer()
{
    static TPrinter printer;
    return &printer;
}
