// Starts programs on the X display in $DISPLAY, one after another, and measures each run from
// exec to the first top-level window mapped (the X server's MapNotify, seen by this process
// through substructure events on the root window), the CPU time its threads had used by then
// (less swayed by other work on the machine than the wall time), and its resident memory 5 s
// after exec.
// Runs alternate between the programs, so that the machine's load falls on all of them alike.
//
//   startup_probe RUNS PROGRAM [PROGRAM ...]
//
// Prints one line per run and, per program, the medians; with two programs or more, the
// ratios of the later ones to the first.

#include "benchstats.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto MapTimeout = std::chrono::seconds(60);
constexpr auto RssDelay = std::chrono::seconds(5);

struct Run {
    double MappedMs = 0;
    double CpuMs = 0;
    double RssMiB = 0;
};

std::optional<double> ResidentMiB(pid_t Pid)
{
    const std::optional<double> kib = ResidentKiB(Pid);
    return kib ? std::optional<double>(*kib / 1024) : std::nullopt;
}

// CPU time used so far by all threads of Pid, from the scheduler's nanosecond counts.
double CpuMs(pid_t Pid)
{
    const std::filesystem::path tasks = "/proc/" + std::to_string(Pid) + "/task";
    std::error_code error;
    double ns = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double running = 0;
        if (schedstat >> running)
            ns += running;
    }
    return ns / 1e6;
}

pid_t Start(const std::string& Program)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void Stop(pid_t Pid)
{
    kill(Pid, SIGTERM);
    for (int i = 0; i < 40; ++i) {
        if (waitpid(Pid, nullptr, WNOHANG) == Pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
}

// Waits for the next window mapped on the display; false at the time-out.
bool WaitForMap(xcb_connection_t* Connection, Clock::time_point Deadline)
{
    pollfd fd{xcb_get_file_descriptor(Connection), POLLIN, 0};
    while (Clock::now() < Deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(Connection)) {
            const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now());
        poll(&fd, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    }
    return false;
}

void DropEvents(xcb_connection_t* Connection)
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(Connection))
        std::free(event);
}

std::optional<Run> Measure(xcb_connection_t* Connection, const std::string& Program)
{
    DropEvents(Connection);
    const Clock::time_point start = Clock::now();
    const pid_t pid = Start(Program);
    if (pid < 0)
        return std::nullopt;
    std::optional<Run> run;
    if (WaitForMap(Connection, start + MapTimeout)) {
        const double mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double cpuMs = CpuMs(pid);
        std::this_thread::sleep_until(start + RssDelay);
        if (const auto rss = ResidentMiB(pid))
            run = Run{mappedMs, cpuMs, *rss};
    }
    Stop(pid);
    return run;
}

std::string BaseName(const std::string& Path)
{
    return Path.substr(Path.find_last_of('/') + 1);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: startup_probe RUNS PROGRAM [PROGRAM ...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::vector<std::string> programs(argv + 2, argv + argc);

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startup_probe: cannot open the display in $DISPLAY\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    std::vector<std::vector<double>> mapped(programs.size()), cpu(programs.size()), rss(programs.size());
    for (int r = 0; r < runs; ++r) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const auto run = Measure(connection, programs[p]);
            if (!run) {
                std::fprintf(stderr, "startup_probe: %s mapped no window within %lld s\n", programs[p].c_str(),
                             static_cast<long long>(MapTimeout.count()));
                return 1;
            }
            mapped[p].push_back(run->MappedMs);
            cpu[p].push_back(run->CpuMs);
            rss[p].push_back(run->RssMiB);
            std::printf("run %d  %-16s mapped %7.1f ms  cpu %6.1f ms  rss %6.1f MiB\n", r + 1,
                        BaseName(programs[p]).c_str(), run->MappedMs, run->CpuMs, run->RssMiB);
            std::fflush(stdout);
        }
    }
    std::printf("\nmedians of %d runs\n", runs);
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::printf("%-16s exec to window mapped %7.1f ms  cpu by then %6.1f ms  rss after 5 s %6.1f MiB",
                    BaseName(programs[p]).c_str(), Median(mapped[p]), Median(cpu[p]), Median(rss[p]));
        if (p > 0)
            std::printf("  (%.2fx, %.2fx, %.2fx %s)", Median(mapped[p]) / Median(mapped[0]),
                        Median(cpu[p]) / Median(cpu[0]), Median(rss[p]) / Median(rss[0]),
                        BaseName(programs[0]).c_str());
        std::printf("\n");
    }
    xcb_disconnect(connection);
    return 0;
}
