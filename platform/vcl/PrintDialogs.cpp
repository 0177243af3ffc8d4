#include "vcl/PrintDialogs.h"

#include "print/Printer.h"
#include "vcl/ColorBox.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

#include <cmath>
#include <cstdlib>

namespace {

// The printer object with a current printer: the first use takes the default destination.
print::Printer& CurrentPrinter()
{
    print::Printer& printer = print::Printer::Instance();
    printer.PrinterName();
    return printer;
}

struct MeasurementUnits {
    QPageLayout::Unit layout;
    QPageSize::Unit page;
    double perUnit;  // dialog values in one millimetre or one inch
};

MeasurementUnits UserUnits()
{
    if (QLocale::system().measurementSystem() == QLocale::MetricSystem)
        return {QPageLayout::Millimeter, QPageSize::Millimeter, 100.0};
    return {QPageLayout::Inch, QPageSize::Inch, 1000.0};
}

int ToDialogValue(double value, const MeasurementUnits& units)
{
    return int(std::lround(value * units.perUnit));
}

}  // namespace

bool TPrintDialog::Execute()
{
    print::Printer& printer = CurrentPrinter();
    std::optional<print::PrintChoice> choice;
    {
        const DialogFocusReturn focus;
        choice = Application->Dialogs()->ExecutePrint(printer, collate_);
    }
    if (!choice)
        return false;
    collate_ = choice->collate;
    copies_ = choice->copies;
    return true;
}

bool TPrinterSetupDialog::Execute()
{
    const DialogFocusReturn focus;
    return Application->Dialogs()->ExecutePrinterSetup(CurrentPrinter()).has_value();
}

bool TPageSetupDialog::Execute()
{
    print::Printer& printer = CurrentPrinter();
    const MeasurementUnits units = UserUnits();
    const QMarginsF margins(left_ / units.perUnit, top_ / units.perUnit, right_ / units.perUnit,
                            bottom_ / units.perUnit);
    std::optional<print::PageSetupChoice> choice;
    {
        const DialogFocusReturn focus;
        choice = Application->Dialogs()->ExecutePageSetup(printer, margins, units.layout);
    }
    if (!choice)
        return false;
    left_ = ToDialogValue(choice->margins.left(), units);
    top_ = ToDialogValue(choice->margins.top(), units);
    right_ = ToDialogValue(choice->margins.right(), units);
    bottom_ = ToDialogValue(choice->margins.bottom(), units);
    if (choice->paper.isValid()) {
        QSizeF paper = choice->paper.size(units.page);
        if (choice->orientation == QPageLayout::Landscape)
            paper.transpose();
        pageWidth_ = ToDialogValue(paper.width(), units);
        pageHeight_ = ToDialogValue(paper.height(), units);
    }
    return true;
}

bool TFontDialog::Execute()
{
    if (device_ != fdScreen)
        print::Printer::Instance().Refresh();
    TFont chosen(font_);
    bool confirmed = false;
    {
        const DialogFocusReturn focus;
        confirmed = Application->Dialogs()->ExecuteFont(font_, chosen);
    }
    if (!confirmed)
        return false;
    font_.Assign(chosen);
    return true;
}

namespace {

// The 16 standard colours by their plain names, and the starting colour as "Custom" when it looks
// like none of them; returns the starting entry.
int FillColours(QComboBox& box, TColor start)
{
    constexpr int standardColours = 16;
    int startIndex = -1;
    for (int i = 0; i < standardColours; ++i) {
        const TColorName& c = ColorBoxColors()[size_t(i)];
        box.addItem(ColorSwatch(ColorToQColor(c.color)), QString::fromLatin1(c.name + 2),
                    QVariant::fromValue<uint>(c.color));
        if (startIndex < 0 && ColorToQColor(c.color) == ColorToQColor(start))
            startIndex = i;
    }
    if (startIndex < 0) {
        box.insertItem(0, ColorSwatch(ColorToQColor(start)), QStringLiteral("Custom"),
                       QVariant::fromValue<uint>(start));
        startIndex = 0;
    }
    box.setCurrentIndex(startIndex);
    return startIndex;
}

// Beside strike-out and underline, where the desktop's font dialogs have it.
void PlaceColourChoice(QFontDialog& dialog, QComboBox* colours)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Color:"));
    label->setBuddy(colours);
    row->addWidget(label);
    row->addWidget(colours, 1);
    const QList<QCheckBox*> effects = dialog.findChildren<QCheckBox*>();
    auto* group = effects.isEmpty() ? nullptr : qobject_cast<QGroupBox*>(effects.first()->parentWidget());
    if (auto* box = group ? qobject_cast<QBoxLayout*>(group->layout()) : nullptr)
        box->addLayout(row);
    else if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
}

// The face as the dialog can list it: a classic face that is not installed, or only as a raster
// face, shows as its look-alike.
QString ListedFamily(const QFont& font)
{
    if (QFontDatabase::families().contains(font.family()) && QFontDatabase::isScalable(font.family()))
        return font.family();
    return QFontInfo(font).family();
}

// Qt's dialog takes a family's first style when none is called like the font's (DejaVu's regular
// is "Book"), so name the style that matches: same slant and boldness, the nearest weight, the
// plainest name.
QString MatchingStyle(const QString& family, bool bold, bool italic)
{
    const int target = bold ? QFont::Bold : QFont::Normal;
    QString best;
    int bestDistance = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        const int weight = QFontDatabase::weight(family, style);
        if (QFontDatabase::italic(family, style) != italic || (weight >= QFont::Bold) != bold)
            continue;
        const int distance = std::abs(weight - target);
        if (best.isEmpty() || distance < bestDistance || (distance == bestDistance && style.size() < best.size())) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

bool ExecQtFontDialog(const TFont& start, TFont& chosen, QWidget* parent)
{
    QFontDialog dialog(parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // the dialog lists point sizes, which a raster face has but one of
    QFont shown = start.ToOutlineFont();
    shown.setPointSize(std::max(1, start.Size()));
    const QString listed = ListedFamily(shown);
    shown.setFamily(listed);
    shown.setStyleName(MatchingStyle(listed, start.Style() & fsBold, start.Style() & fsItalic));
    dialog.setCurrentFont(shown);
    auto* colours = new QComboBox;
    colours->setObjectName(QStringLiteral("colour"));
    const int startColour = FillColours(*colours, start.Color());
    PlaceColourChoice(dialog, colours);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    const QFont f = dialog.selectedFont();
    // A face shown by its look-alike keeps its own name unless another face was picked.
    chosen.SetName(f.family() == listed ? start.Name() : f.family());
    if (f.pointSize() > 0)
        chosen.SetSize(f.pointSize());
    TFontStyles style = 0;
    if (f.weight() >= QFont::Bold)
        style |= fsBold;
    if (f.style() != QFont::StyleNormal)
        style |= fsItalic;
    if (f.underline())
        style |= fsUnderline;
    if (f.strikeOut())
        style |= fsStrikeOut;
    chosen.SetStyle(style);
    if (colours->currentIndex() != startColour)
        chosen.SetColor(TColor(colours->currentData().toUInt()));
    return true;
}
