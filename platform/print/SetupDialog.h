#pragma once
// The printer-setup window, and with margins the page-setup window: Qt has neither with a
// printer choice, so this one lists the destinations, their paper and the orientation; the
// page-setup window also shows the page picture.
#include "print/PrintChoice.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace print {

class PagePicture;

class SetupDialog : public QDialog {
public:
    // Without margins it is the printer-setup window.
    SetupDialog(const PrinterSetupChoice& start, const QMarginsF* margins, QPageLayout::Unit units,
                QWidget* parent = nullptr);

    PrinterSetupChoice Choice() const;
    QMarginsF Margins() const;

private:
    void fillPapers(const QPageSize& keep);
    void showPage();

    QComboBox* printers_;
    QComboBox* papers_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    QDoubleSpinBox* margins_[4] = {};  // left, top, right, bottom
    PagePicture* picture_ = nullptr;
    QPageSize::Unit units_;
    std::vector<QPageSize> paperSizes_;
};

}  // namespace print
