// Opening, typing in and saving a large text in Ravenfold's write area, side by side with
// FeatherPad opening the same file. Every measured case runs in a child process of its own, so
// that its peak resident memory is its own:
//
//   bench_textload run [--lines N] [--featherpad]   the whole table (what run.sh calls)
//   bench_textload open FILE                        child: start up, open FILE, stay idle
//   bench_textload type FILE                        child: open FILE, time keystrokes, exit
//   bench_textload save FILE OUT                    child: open FILE, time the save, exit
//
// Time to idle is measured from the outside for both programs alike: from the start of the
// process until its CPU use stays below 5 % for a second (a blinking caret costs less).
#include "Unit1.h"
#include "Unit10.h"
#include "Unit13.h"
#include "Unit2.h"

#include "support/AppFixture.h"
#include "text/TextFile.h"
#include "text/TextLines.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qsizetype kLineBytes = 50;  // 48 characters and CR LF

// `lines` lines of words, some with letters above 127, each ending in CR LF.
void Generate(const QString& path, qsizetype lines)
{
    static const char* const words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog",
                                        "caf\xE9", "na\xEFve", "r\xF4le", "notes", "herb", "oil", "spell", "formula"};
    QByteArray out;
    out.reserve(lines * kLineBytes);
    std::uint32_t seed = 1;
    QByteArray line;
    for (qsizetype i = 0; i < lines; ++i) {
        line.clear();
        while (line.size() < kLineBytes - 2) {
            seed = seed * 1664525u + 1013904223u;
            line += words[(seed >> 8) % std::size(words)];
            line += ' ';
        }
        line.truncate(kLineBytes - 2);
        out += line;
        out += "\r\n";
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

double Ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Ravenfold's windows as its start-up routine creates them, the main window shown; the open and
// save dialogs answer from a script.
class Ravenfold {
public:
    Ravenfold()
    {
        Application = new TApplication;
        Application->SetDialogHost(&dialogs);
        Application->SetTitle(QStringLiteral("Ravenfold 1.4+"));
        Application->SetHelpFile(QStringLiteral("Rvf.hlp"));
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->CreateForm(AboutBox);
        Application->CreateForm(Form13);
        Form1->SetVisible(true);
    }
    ~Ravenfold()
    {
        delete Application;
        Application = nullptr;
    }
    // The Open command of the write area's context menu, answered with `path`.
    void Open(const QString& path)
    {
        dialogs.Accept(path);
        Form1->PopupMenu1->Menu();
        Form1->Open1->Action()->trigger();
    }
    void Save(const QString& path)
    {
        dialogs.Accept(path);
        Form1->PopupMenu1->Menu();
        Form1->Save1->Action()->trigger();
    }
    ScriptedDialogHost dialogs;
};

double CurrentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Lets every pending event (layout, paint) run.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        Form1->Memo1->Editor()->viewport()->repaint();
    }
}

int ChildOpen(const QString& file)
{
    Ravenfold app;
    QTimer::singleShot(0, [&] {
        QElapsedTimer t;
        t.start();
        app.Open(file);
        const double opened = Ms(t);
        Settle();
        std::printf("open_command_ms=%.1f shown_ms=%.1f blocks=%d\n", opened, Ms(t),
                    Form1->Memo1->Editor()->document()->blockCount());
        std::fflush(stdout);
    });
    return QApplication::exec();
}

// Where the time of one open goes: the file read and decoded alone, then the whole open.
int ChildPhases(const QString& file)
{
    Ravenfold app;
    Settle();
    QElapsedTimer t;
    t.start();
    const QString decoded = text::AdjustLineBreaksToParagraphs(text::LoadFileBytes(file));
    const double convert = Ms(t);
    t.restart();
    Form1->Memo1->Lines()->LoadFromFile(file);
    const double load = Ms(t);
    Settle();
    std::printf("read_and_convert_ms=%.0f load_from_file_ms=%.0f settle_ms=%.0f lines=%d\n", convert, load, Ms(t) - load,
                Form1->Memo1->Editor()->document()->lineCount());
    std::fflush(stdout);
    return decoded.size() == Form1->Memo1->Editor()->document()->characterCount() - 1 ? 0 : 1;
}

int ChildType(const QString& file)
{
    Ravenfold app;
    app.Open(file);
    Settle();
    QPlainTextEdit* editor = Form1->Memo1->Editor();
    Form1->Memo1->SetFocus();
    const auto typeAt = [&](const char* where, int position, int keys, Qt::Key key, const QString& text) {
        QTextCursor c = editor->textCursor();
        c.setPosition(position);
        editor->setTextCursor(c);
        Settle();
        std::vector<double> times;
        for (int i = 0; i < keys; ++i) {
            QElapsedTimer t;
            t.start();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QApplication::sendEvent(editor, &press);
            QApplication::sendEvent(editor, &release);
            QCoreApplication::processEvents();
            editor->viewport()->repaint();
            times.push_back(Ms(t));
        }
        std::sort(times.begin(), times.end());
        std::printf("type_%s_median_ms=%.2f type_%s_max_ms=%.2f\n", where, times[times.size() / 2], where,
                    times.back());
    };
    const int size = editor->document()->characterCount() - 1;
    std::printf("rss_before_typing_mb=%.0f\n", CurrentMb());
    typeAt("end", size, 200, Qt::Key_A, QStringLiteral("a"));
    typeAt("middle", size / 2, 200, Qt::Key_A, QStringLiteral("a"));
    typeAt("start", 0, 200, Qt::Key_A, QStringLiteral("a"));
    typeAt("return", size / 2, 50, Qt::Key_Return, QStringLiteral("\r"));
    std::printf("rss_after_typing_mb=%.0f\n", CurrentMb());
    std::fflush(stdout);
    return 0;
}

int ChildSave(const QString& file, const QString& out)
{
    Ravenfold app;
    app.Open(file);
    Settle();
    QElapsedTimer t;
    t.start();
    app.Save(out);
    std::printf("save_ms=%.1f\n", Ms(t));
    std::fflush(stdout);
    return QFileInfo(out).size() == QFileInfo(file).size() ? 0 : 1;
}

// --- the parent: runs children and watches them -------------------------------------------------

struct Watched {
    double idleSeconds = 0;  // from the start to the last busy moment
    double cpuSeconds = 0;
    double peakMb = 0;
    QByteArray output;
};

std::optional<double> CpuSeconds(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (rest.size() < 13)
        return std::nullopt;
    return double(rest[11].toLongLong() + rest[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

double PeakMb(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Starts `argv`, waits until it has ended or stays idle, then kills it.
Watched Watch(const QStringList& argv, const QString& home = {})
{
    int out[2];
    if (::pipe(out) != 0)
        std::exit(2);
    std::vector<QByteArray> store;
    for (const QString& a : argv)
        store.push_back(QFile::encodeName(a));
    std::vector<char*> args;
    for (QByteArray& a : store)
        args.push_back(a.data());
    args.push_back(nullptr);
    const QByteArray homeValue = QFile::encodeName(home);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(out[1], 1);
        ::close(out[0]);
        if (!homeValue.isEmpty()) {
            ::setenv("HOME", homeValue.constData(), 1);
            ::setenv("XDG_CONFIG_HOME", (homeValue + "/.config").constData(), 1);
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    const auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    struct Sample {
        double at, cpu;
    };
    std::vector<Sample> samples;
    Watched w;
    char buffer[4096];
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            w.output.append(buffer, n);
        int status = 0;
        const std::optional<double> cpu = CpuSeconds(pid);
        const double peak = PeakMb(pid);
        if (::waitpid(pid, &status, WNOHANG) == pid || !cpu) {
            w.idleSeconds = seconds();
            break;
        }
        w.peakMb = std::max(w.peakMb, peak);
        w.cpuSeconds = *cpu;
        samples.push_back({seconds(), *cpu});
        // idle: under 5 % of one core over the last second
        const auto first = std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.at >= samples.back().at - 1.0; });
        if (samples.back().at - first->at >= 0.95 && samples.back().cpu - first->cpu < 0.05) {
            // the last sample at which it was still busy
            double busyUntil = first->at;
            for (size_t i = 1; i < samples.size(); ++i)
                if (samples[i].cpu - samples[i - 1].cpu > 0.01)
                    busyUntil = samples[i].at;
            w.idleSeconds = std::min(busyUntil, first->at);
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
    }
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        w.output.append(buffer, n);
    ::close(out[0]);
    return w;
}

QByteArray Field(const QByteArray& output, const char* name)
{
    for (const QByteArray& word : output.simplified().split(' '))
        if (word.startsWith(QByteArray(name) + '='))
            return word.mid(qsizetype(std::strlen(name)) + 1);
    return "-";
}

int Run(qsizetype lines, bool featherpad)
{
    QTemporaryDir dir;
    const QString self = QCoreApplication::applicationFilePath();
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    Generate(big, lines);
    const double mb = double(QFileInfo(big).size()) / 1e6;
    std::printf("text: %lld lines, %.0f MB\n\n", static_cast<long long>(lines), mb);
    std::printf("%-34s %10s %10s %10s\n", "case", "idle s", "cpu s", "peak MB");
    const auto row = [](const char* name, const Watched& w) {
        std::printf("%-34s %10.2f %10.2f %10.0f\n", name, w.idleSeconds, w.cpuSeconds, w.peakMb);
        std::fflush(stdout);
    };
    const Watched ours = Watch({self, QStringLiteral("open"), big});
    row("Ravenfold: start and open", ours);
    std::optional<Watched> theirs;
    if (featherpad) {
        QDir(dir.path()).mkpath(QStringLiteral("home/.config"));
        theirs = Watch({QStringLiteral("featherpad"), big}, dir.filePath(QStringLiteral("home")));
        row("FeatherPad: start and open", *theirs);
    }
    std::printf("\nRavenfold inside: open command %s ms, shown %s ms\n", Field(ours.output, "open_command_ms").constData(),
                Field(ours.output, "shown_ms").constData());
    if (theirs && ours.idleSeconds > 0)
        std::printf("speed-up over FeatherPad: %.2fx, memory %.2fx of FeatherPad's\n",
                    theirs->idleSeconds / ours.idleSeconds, ours.peakMb / theirs->peakMb);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QApplication qapp(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString mode = args.value(0, QStringLiteral("run"));
    if (mode == QLatin1String("open"))
        return ChildOpen(args.value(1));
    if (mode == QLatin1String("phases"))
        return ChildPhases(args.value(1));
    if (mode == QLatin1String("type"))
        return ChildType(args.value(1));
    if (mode == QLatin1String("save"))
        return ChildSave(args.value(1), args.value(2));
    qsizetype lines = 2000000;
    if (const qsizetype at = args.indexOf(QStringLiteral("--lines")); at >= 0)
        lines = args.value(at + 1).toLongLong();
    return Run(lines, args.contains(QStringLiteral("--featherpad")));
}
