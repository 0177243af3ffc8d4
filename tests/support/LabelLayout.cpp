#include "support/LabelLayout.h"

#include "vcl/Forms.h"

#include <QFontMetrics>
#include <QLabel>

#include <vector>

namespace {

struct DrawnText {
    const TControl* control;
    QString text;
    QRect drawn;  // in the parent's client coordinates
};

void Collect(const TWinControl& parent, QStringList& faults)
{
    std::vector<DrawnText> siblings;
    for (const TControl* c : parent.Controls()) {
        if (!c->Visible())
            continue;
        if (const auto* inner = dynamic_cast<const TWinControl*>(c))
            Collect(*inner, faults);
        const auto* label = qobject_cast<const QLabel*>(c->Widget());
        if (!label || label->text().isEmpty())
            continue;
        const QRect contents = label->contentsRect();
        // as the label measures itself: each line's advance and the font's height
        const QFontMetrics fm(label->font());
        QRect text =
            fm.boundingRect(QRect(0, 0, std::max(1, contents.width()), 100000),
                            Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0), label->text());
        const int lines = label->wordWrap() ? std::max(1, qRound(double(text.height()) / fm.lineSpacing())) : 1;
        text.setHeight(lines * fm.height());
        if (!label->wordWrap())
            text.setWidth(fm.horizontalAdvance(label->text()));
        text.translate(contents.topLeft());
        if (!contents.contains(text))
            faults << QStringLiteral("%1 \"%2\" is cut: its text takes %3 x %4, it has %5 x %6")
                          .arg(c->Name(), label->text())
                          .arg(text.width())
                          .arg(text.height())
                          .arg(contents.width())
                          .arg(contents.height());
        const QRect bounds(c->Left(), c->Top(), c->Width(), c->Height());
        siblings.push_back({c, label->text(), text.translated(bounds.topLeft()) & bounds});
    }
    for (size_t i = 0; i < siblings.size(); ++i)
        for (size_t j = i + 1; j < siblings.size(); ++j)
            if (siblings[i].drawn.intersects(siblings[j].drawn))
                faults << QStringLiteral("%1 \"%2\" runs into %3 \"%4\"")
                              .arg(siblings[i].control->Name(), siblings[i].text, siblings[j].control->Name(),
                                   siblings[j].text);
}

}  // namespace

QStringList LabelLayoutFaults(const TForm& form)
{
    QStringList faults;
    Collect(form, faults);
    const QString window = form.Name().isEmpty() ? form.Caption() : form.Name();
    for (QString& fault : faults)
        fault.prepend(window + QStringLiteral(": "));
    return faults;
}
