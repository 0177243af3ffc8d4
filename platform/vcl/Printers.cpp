#include "vcl/Printers.h"

#include "vcl/StdCtrls.h"

#include <algorithm>

void PrintLines(TStrings& lines, const TFont& font)
{
    TPrinterText PrintText;
    PrintText.Open();
    Printer()->Canvas()->Font()->Assign(font);
    const int count = lines.Count();
    for (int Line = 0; Line < count; ++Line)
        PrintText.WriteLn(lines.Strings(Line));
    PrintText.Close();
}

TPrinterCanvas::TPrinterCanvas()
{
    font_.OnChange = [this] { Apply(); };
    Apply();
}

void TPrinterCanvas::Apply()
{
    // a raster face has no size for a printer's resolution
    QFont f = font_.ToOutlineFont();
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
