#include "AppFixture.h"

#include "print/Printer.h"
#include "vcl/ComCtrls.h"

#include <QApplication>
#include <QEvent>
#include <QStyleFactory>

void EnsureQApplication()
{
    if (qApp)
        return;
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    new QApplication(argc, argv);
}

QStringList RecordingErrorBox::Texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

void ScriptedDialogHost::Accept(const QString& fileName, int filterIndex)
{
    script_.push_back({true, fileName, filterIndex});
}

void ScriptedDialogHost::Cancel()
{
    script_.push_back({false, QString(), 0});
}

bool ScriptedDialogHost::ExecuteFile(const FileDialogRequest& request, FileDialogAnswer& answer)
{
    requests.push_back(request);
    if (script_.empty()) {
        ADD_FAILURE() << "a file dialog was shown that the test did not expect: " << request.title.toStdString();
        return false;
    }
    const Step step = script_.front();
    script_.pop_front();
    if (!step.accept)
        return false;
    answer.fileName = step.fileName;
    answer.filterIndex = step.filterIndex > 0 ? step.filterIndex : request.filterIndex;
    return true;
}

namespace {

// The next step of a dialog's script; a dialog that the test did not expect fails it and is cancelled.
template <class Step>
std::optional<Step> NextStep(std::deque<std::optional<Step>>& script, const char* kind)
{
    if (script.empty()) {
        ADD_FAILURE() << "a " << kind << " dialog was shown that the test did not expect";
        return std::nullopt;
    }
    std::optional<Step> step = std::move(script.front());
    script.pop_front();
    return step;
}

template <class Choice>
void Edit(const std::function<void(Choice&)>& edit, Choice& choice)
{
    if (edit)
        edit(choice);
}

}  // namespace

std::optional<print::PrintChoice> ScriptedDialogHost::ExecutePrint(print::Printer& printer, bool collate)
{
    print::PrintChoice choice = printer.Settings();
    choice.collate = collate;
    printerDialogs.push_back({QStringLiteral("print"), choice, {}, QPageLayout::Millimeter});
    const auto step = NextStep(print_, "print");
    if (!step)
        return std::nullopt;
    Edit(*step, choice);
    printer.ApplyConfirmedPrintSettings(choice);
    return choice;
}

std::optional<print::PrinterSetupChoice> ScriptedDialogHost::ExecutePrinterSetup(print::Printer& printer)
{
    const print::PrintChoice current = printer.Settings();
    printerDialogs.push_back({QStringLiteral("printer setup"), current, {}, QPageLayout::Millimeter});
    const auto step = NextStep(setup_, "printer setup");
    if (!step)
        return std::nullopt;
    print::PrinterSetupChoice choice = current;
    Edit(*step, choice);
    printer.ApplyConfirmedPrinterSetup(choice);
    return choice;
}

std::optional<print::PageSetupChoice> ScriptedDialogHost::ExecutePageSetup(print::Printer& printer,
                                                                           const QMarginsF& margins,
                                                                           QPageLayout::Unit units)
{
    const print::PrintChoice current = printer.Settings();
    printerDialogs.push_back({QStringLiteral("page setup"), current, margins, units});
    const auto step = NextStep(page_, "page setup");
    if (!step)
        return std::nullopt;
    print::PageSetupChoice choice;
    static_cast<print::PrinterSetupChoice&>(choice) = current;
    choice.margins = margins;
    choice.units = units;
    Edit(*step, choice);
    printer.ApplyConfirmedPageSetup(choice);
    return choice;
}

bool ScriptedDialogHost::ExecuteFont(const TFont& start, TFont& chosen)
{
    fontDialogs.push_back({start.Name(), start.Height(), start.Style(), start.Color()});
    const auto step = NextStep(font_, "font");
    if (!step)
        return false;
    Edit(*step, chosen);
    return true;
}

void AppTest::SetUp()
{
    EnsureQApplication();
    Application = new TApplication;
    doubles.emplace(Services{.errorBox = &errors, .dialogs = &dialogs, .help = &help});
    Application->SetStartShowMode(10);
}

void AppTest::TearDown()
{
    doubles.reset();
    delete Application;
    Application = nullptr;
}

ProgressWatcher::ProgressWatcher()
{
    qApp->installEventFilter(this);
}

ProgressWatcher::~ProgressWatcher()
{
    qApp->removeEventFilter(this);
}

bool ProgressWatcher::eventFilter(QObject* target, QEvent* event)
{
    if (event->type() == QEvent::Paint && target->isWidgetType()) {
        auto* w = static_cast<QWidget*>(target);
        if (auto* bar = dynamic_cast<TProgressBar*>(TControl::FromWidget(w)); bar && bar->Widget() == w)
            steps.push_back({bar->Max(), bar->Position(), w->geometry(), bar->Smooth()});
    }
    return false;
}

int ProgressWatcher::Bars() const
{
    int bars = 0;
    for (size_t i = 0; i < steps.size(); ++i)
        if (i == 0 || steps[i].position <= steps[i - 1].position)
            ++bars;
    return bars;
}

int ProgressBarsOn(TWinControl* form)
{
    int n = 0;
    for (TControl* c : form->Controls())
        if (dynamic_cast<TProgressBar*>(c))
            ++n;
    return n;
}
