// Measures, under an X server, how long a program takes from its start until its main window is
// mapped, by watching the root window's map notifications. Usage (inside xvfb-run):
//   bench_startup <runs> <title-prefix> <program> [<title-prefix> <program> ...]
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
std::string Title(Display* d, Window w)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

double Once(Display* d, const char* prefix, const char* program)
{
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, True);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program), nullptr};
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return -1;
    double ms = -1;
    while (ms < 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != MapNotify)
            continue;
        const std::string title = Title(d, e.xmap.window);
        if (title.rfind(prefix, 0) == 0)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30))
            break;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return ms;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || (argc - 2) % 2 != 0) {
        std::fprintf(stderr, "usage: %s runs title-prefix program [title-prefix program ...]\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int programs = (argc - 2) / 2;
    for (int p = 0; p < programs; ++p)
        Once(d, argv[2 + 2 * p], argv[3 + 2 * p]);  // warm the file cache
    // Round by round, so that a slow spell of the machine falls on every program alike.
    std::vector<std::vector<double>> times(static_cast<size_t>(programs));
    for (int i = 0; i < runs; ++i)
        for (int p = 0; p < programs; ++p)
            times[size_t(p)].push_back(Once(d, argv[2 + 2 * p], argv[3 + 2 * p]));
    std::vector<double> medians;
    for (int p = 0; p < programs; ++p) {
        std::vector<double>& t = times[size_t(p)];
        std::sort(t.begin(), t.end());
        const double median = t[t.size() / 2];
        medians.push_back(median);
        std::printf("%-40s median %8.1f ms  (min %.1f, max %.1f, %d runs)\n", argv[3 + 2 * p], median, t.front(),
                    t.back(), runs);
    }
    for (size_t i = 1; i < medians.size(); ++i)
        std::printf("ratio %s / %s: %.2f\n", argv[2 + 2 * i + 1], argv[3], medians[i] / medians[0]);
    XCloseDisplay(d);
    return 0;
}
