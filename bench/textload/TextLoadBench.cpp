// Opening, typing in and saving a large text in Ravenfold's write area, side by side with
// FeatherPad opening the same file. Every case runs in a child process of its own, so that its
// peak resident memory is its own:
//
//   bench_textload [--mb N] [--featherpad]   the whole table (what run.sh calls)
//   bench_textload open FILE                 child: start up, open FILE, stay idle
//   bench_textload phases FILE               child: decoding alone, then the whole open
//   bench_textload type FILE                 child: open FILE, time keystrokes, exit
//   bench_textload save FILE OUT             child: open FILE, time the save, exit
//
// "Idle" is measured from the outside, for both programs alike: from the start of the process
// to its last busy moment, once it has used less than 5 % of a core for a whole second (a
// blinking caret costs less than that).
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
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype kLineBytes = 50;  // 48 characters and CR LF
constexpr qsizetype kLinesPerMb = 1000000 / kLineBytes;

// `lines` lines of words, some with letters above 127, each ending in CR LF.
void Generate(const QString& path, qsizetype lines)
{
    static const char* const words[] = {"the",     "quick",    "brown",   "fox",   "jumps", "over", "lazy",  "dog",
                                        "caf\xE9", "na\xEFve", "r\xF4le", "notes", "herb",  "oil",  "spell", "formula"};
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

double StatusMb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Ravenfold's windows as its start-up routine creates them, the main window shown; the open and
// save dialogs answer from a script.
class Ravenfold {
public:
    Ravenfold()
    {
        Application = new TApplication;
        doubles.emplace(Services{.dialogs = &dialogs});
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
        doubles.reset();
        delete Application;
        Application = nullptr;
    }
    // The write area's context menu commands, their dialog answered with `path`.
    void Open(const QString& path) { Choose(Form1->Open1, path); }
    void Save(const QString& path) { Choose(Form1->Save1, path); }

private:
    void Choose(TMenuItem* item, const QString& path)
    {
        dialogs.Accept(path);
        Form1->PopupMenu1->Menu();
        item->Action()->trigger();
    }
    ScriptedDialogHost dialogs;
    std::optional<ScopedServices> doubles;
};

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
        Settle();
        std::printf("open_ms=%.1f lines=%d\n", Ms(t), Form1->Memo1->Editor()->document()->lineCount());
        std::fflush(stdout);
    });
    return QApplication::exec();
}

int ChildPhases(const QString& file)
{
    Ravenfold app;
    Settle();
    QElapsedTimer t;
    t.start();
    const qsizetype decoded =
        text::AdjustLineBreaksToParagraphs(text::LoadFileBytes(file, text::MemoCapacity, "too large")).size();
    const double decode = Ms(t);
    t.restart();
    Form1->Memo1->Lines()->LoadFromFile(file);
    const double load = Ms(t);
    std::printf("read_and_decode_ms=%.0f open_ms=%.0f\n", decode, load);
    std::fflush(stdout);
    return decoded == Form1->Memo1->Editor()->document()->characterCount() - 1 ? 0 : 1;
}

int ChildType(const QString& file)
{
    Ravenfold app;
    app.Open(file);
    Settle();
    QPlainTextEdit* editor = Form1->Memo1->Editor();
    Form1->Memo1->SetFocus();
    const double before = StatusMb("VmRSS:");
    double worst = 0;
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
        worst = std::max(worst, times.back());
        std::printf("%s_median_ms=%.2f %s_max_ms=%.2f ", where, times[times.size() / 2], where, times.back());
    };
    const int size = editor->document()->characterCount() - 1;
    // a long line typed at the end wraps many times; Backspace narrows the widest line
    typeAt("end", size, 300, Qt::Key_A, QStringLiteral("a"));
    typeAt("middle", size / 2, 300, Qt::Key_A, QStringLiteral("a"));
    typeAt("start", 0, 100, Qt::Key_A, QStringLiteral("a"));
    typeAt("return", size / 2, 50, Qt::Key_Return, QStringLiteral("\r"));
    typeAt("backspace", size / 2, 100, Qt::Key_Backspace, QString());
    std::printf("worst_ms=%.1f rss_growth_mb=%.0f\n", worst, StatusMb("VmRSS:") - before);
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
    if (rest.size() < 13 || rest[0] == "Z")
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

// Starts `argv` (with HOME set to `home` when given) and waits until it has ended, or has been
// idle for a second, then kills it.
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
    const auto now = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    struct Sample {
        double at, cpu;
    };
    std::vector<Sample> samples{{0, 0}};
    Watched w;
    double busyUntil = 0;
    char buffer[4096];
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            w.output.append(buffer, n);
        const std::optional<double> cpu = CpuSeconds(pid);
        if (!cpu) {
            w.idleSeconds = now();
            break;
        }
        w.peakMb = std::max(w.peakMb, PeakMb(pid));
        w.cpuSeconds = *cpu;
        samples.push_back({now(), *cpu});
        if (samples.back().cpu - samples[samples.size() - 2].cpu >= 0.03)
            busyUntil = samples.back().at;
        const auto second = std::find_if(samples.begin(), samples.end(),
                                         [&](const Sample& s) { return s.at >= samples.back().at - 1.0; });
        if (samples.back().at - second->at >= 0.9 && samples.back().cpu - second->cpu < 0.05) {
            w.idleSeconds = busyUntil;
            ::kill(-pid, SIGKILL);
            break;
        }
    }
    ::waitpid(pid, nullptr, 0);
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        w.output.append(buffer, n);
    ::close(out[0]);
    return w;
}

QByteArray Field(const QByteArray& output, const QByteArray& name)
{
    for (const QByteArray& word : output.simplified().split(' '))
        if (word.startsWith(name + '='))
            return word.mid(name.size() + 1);
    return "-";
}

void Row(const char* name, const Watched& w)
{
    std::printf("  %-30s %9.2f %9.2f %9.0f\n", name, w.idleSeconds, w.cpuSeconds, w.peakMb);
    std::fflush(stdout);
}

int Run(int mb, bool featherpad)
{
    QTemporaryDir dir;
    const QString self = QCoreApplication::applicationFilePath();
    const auto file = [&](int size) { return dir.filePath(QStringLiteral("text%1.txt").arg(size)); };
    const QString big = file(mb);
    Generate(big, mb * kLinesPerMb);
    std::printf("Text: %lld lines of 48 characters and CR LF, %d MB\n\n", static_cast<long long>(mb * kLinesPerMb), mb);

    std::printf("Start, open the text, show it and become idle (each in a process of its own)\n");
    std::printf("  %-30s %9s %9s %9s\n", "program", "idle s", "cpu s", "peak MB");
    const Watched ours = Watch({self, QStringLiteral("open"), big});
    Row("Ravenfold", ours);
    std::optional<Watched> theirs;
    if (featherpad) {
        QDir(dir.path()).mkpath(QStringLiteral("home/.config"));
        theirs = Watch({QStringLiteral("featherpad"), QStringLiteral("--standalone"), big},
                       dir.filePath(QStringLiteral("home")));
        Row("FeatherPad 1.3.5", *theirs);
        std::printf("  Ravenfold is %.1fx as fast and uses %.0f%% of FeatherPad's memory\n",
                    theirs->idleSeconds / ours.idleSeconds, 100.0 * ours.peakMb / theirs->peakMb);
    }
    const Watched phases = Watch({self, QStringLiteral("phases"), big});
    std::printf("  inside Ravenfold: the Open command %s ms; reading and decoding the file alone %s ms\n\n",
                Field(phases.output, "open_ms").constData(), Field(phases.output, "read_and_decode_ms").constData());

    std::printf("Growth: the Open command by size\n");
    std::printf("  %8s %10s %10s %10s\n", "MB", "open ms", "ms per MB", "peak MB");
    for (int size : {mb / 10, mb / 4, mb / 2, mb}) {
        if (size != mb)
            Generate(file(size), size * kLinesPerMb);
        const Watched w = Watch({self, QStringLiteral("open"), file(size)});
        const double ms = Field(w.output, "open_ms").toDouble();
        std::printf("  %8d %10.0f %10.1f %10.0f\n", size, ms, ms / size, w.peakMb);
        std::fflush(stdout);
    }

    const Watched save = Watch({self, QStringLiteral("save"), big, dir.filePath(QStringLiteral("saved.txt"))});
    std::printf("\nSave %d MB: %s ms (peak %.0f MB for open and save)\n", mb, Field(save.output, "save_ms").constData(),
                save.peakMb);

    const Watched typing = Watch({self, QStringLiteral("type"), big});
    std::printf("\nTyping in the %d MB text, ms per keystroke including the repaint (median / worst)\n", mb);
    for (const char* where : {"end", "middle", "start", "return", "backspace"})
        std::printf("  %-10s %8s / %s\n", where, Field(typing.output, QByteArray(where) + "_median_ms").constData(),
                    Field(typing.output, QByteArray(where) + "_max_ms").constData());
    std::printf("  memory grown while typing: %s MB\n", Field(typing.output, "rss_growth_mb").constData());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("open") || mode == QLatin1String("phases") || mode == QLatin1String("type") ||
        mode == QLatin1String("save")) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
        QApplication qapp(argc, argv);
        const QStringList args = QCoreApplication::arguments().mid(2);
        if (mode == QLatin1String("open"))
            return ChildOpen(args.value(0));
        if (mode == QLatin1String("phases"))
            return ChildPhases(args.value(0));
        if (mode == QLatin1String("type"))
            return ChildType(args.value(0));
        return ChildSave(args.value(0), args.value(1));
    }
    QCoreApplication qapp(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    int mb = 100;
    if (const qsizetype at = args.indexOf(QStringLiteral("--mb")); at >= 0)
        mb = std::max(10, args.value(at + 1).toInt());
    return Run(mb, args.contains(QStringLiteral("--featherpad")));
}
