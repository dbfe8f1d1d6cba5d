// Start-up time of the real Velmora program against a bare Qt program with as
// many widgets of the same kinds (the stand-in):
//
//     startup_bench VELMORA BARE_WINDOW WIDGET_CENSUS      (STARTUP_RUNS, default 21)
//
// Both run on a private Xvfb, alternately and in alternating order. One run
// is measured from fork() to the first frame of the 1041 x 621 main window:
// the window is mapped (MapNotify on the root) and a pixel of its background
// has turned from the black root to the painted window colour. The program
// is then stopped, the shared libraries it has mapped are read from
// /proc/PID/maps, and it is killed; its peak RSS up to then comes from
// wait4(). The program binaries are the real ones, unchanged:
// nothing in them knows it is being measured.

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kWidth = 1041;
constexpr int kHeight = 621;
// Right end of the tab row in both programs: window colour once painted.
constexpr int kProbeX = kWidth - 6;
constexpr int kProbeY = 4;

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "startup_bench: %s\n", message.c_str());
    std::exit(1);
}

pid_t spawn(const std::vector<std::string>& argv)
{
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork failed");
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

std::string readCommand(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        fail("cannot run " + command);
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

// A private X server; removed again when the bench ends. It counts as
// started once a client has connected to it: while other servers start and
// stop on the machine, a display that looked free may be taken meanwhile
// (this server then ends) or not answer; then the next display is tried.
class PrivateXvfb
{
public:
    PrivateXvfb()
    {
        for (int display = 90; display < 100; ++display) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
            const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
            if (std::filesystem::exists(socket) || std::filesystem::exists(lock))
                continue;
            name_ = ":" + std::to_string(display);
            // -br: a black root, so an unpainted window reads black.
            pid_ = spawn({"/usr/bin/Xvfb", name_, "-nolisten", "tcp", "-br", "-screen", "0",
                          "1280x1024x24"});
            if (answers())
                return;
            stop();
        }
        fail("no private X server answered on :90 to :99");
    }
    ~PrivateXvfb() { stop(); }
    const std::string& name() const { return name_; }

private:
    // Whether a client reaches this server within ten seconds: the server
    // at the other end of the connection must be this one, not another that
    // holds the display's name.
    bool answers()
    {
        for (auto until = Clock::now() + 10s; Clock::now() < until;
             std::this_thread::sleep_for(20ms)) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1; // ended: the display was taken
                return false;
            }
            xcb_connection_t* connection = xcb_connect(name_.c_str(), nullptr);
            ucred peer{};
            socklen_t size = sizeof peer;
            const bool ours = xcb_connection_has_error(connection) == 0 &&
                              getsockopt(xcb_get_file_descriptor(connection), SOL_SOCKET,
                                         SO_PEERCRED, &peer, &size) == 0 &&
                              peer.pid == pid_;
            xcb_disconnect(connection);
            if (ours)
                return true;
        }
        return false;
    }
    void stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    std::string name_;
    pid_t pid_ = -1;
};

struct Run {
    double milliseconds;
    long peakRssKiB;
    std::set<std::string> libraries; // paths of the mapped shared objects
};

// The shared objects (programs' libraries, Qt's plugins, ld.so) a process
// has mapped now: files whose name has ".so" at its end or before a version.
std::set<std::string> mappedLibraries(pid_t pid)
{
    std::set<std::string> libraries;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        const std::string name = path.substr(path.rfind('/') + 1);
        const auto so = name.find(".so");
        if (so != std::string::npos && (so + 3 == name.size() || name[so + 3] == '.'))
            libraries.insert(path);
    }
    return libraries;
}

class Stopwatch
{
public:
    explicit Stopwatch(const std::string& display)
    {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_))
            fail("cannot connect to " + display);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    ~Stopwatch() { xcb_disconnect(connection_); }

    Run measure(const std::vector<std::string>& argv)
    {
        drainEvents();
        const Clock::time_point start = Clock::now();
        const pid_t pid = spawn(argv);
        const xcb_window_t window = waitForMainWindow(pid, start);
        waitForFirstFrame(window, pid, start);
        const double elapsed =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Held where it is while its libraries are read.
        kill(pid, SIGSTOP);
        std::set<std::string> libraries = mappedLibraries(pid);

        kill(pid, SIGKILL);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        return {elapsed, usage.ru_maxrss, std::move(libraries)};
    }

private:
    void drainEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    void checkAlive(pid_t pid, Clock::time_point start)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            fail("the program ended before showing its window");
        if (Clock::now() - start > 30s)
            fail("no window after 30 s");
    }

    xcb_window_t waitForMainWindow(pid_t pid, Clock::time_point start)
    {
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window =
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                std::free(event);
                if (mapped && isMainWindow(window))
                    return window;
            }
            checkAlive(pid, start);
            poll(&fd, 1, 1);
        }
    }

    bool isMainWindow(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr),
            &std::free);
        return geometry && geometry->width == kWidth && geometry->height == kHeight;
    }

    void waitForFirstFrame(xcb_window_t window, pid_t pid, Clock::time_point start)
    {
        for (;;) {
            std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
                xcb_get_image_reply(connection_,
                                    xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                                  kProbeX, kProbeY, 1, 1, 0xffffffff),
                                    nullptr),
                &std::free);
            if (image && xcb_get_image_data_length(image.get()) >= 3) {
                const uint8_t* pixel = xcb_get_image_data(image.get());
                if (pixel[0] | pixel[1] | pixel[2])
                    return;
            }
            checkAlive(pid, start);
            std::this_thread::sleep_for(500us);
        }
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

template <typename T, typename Key> T median(std::vector<T> values, Key key)
{
    std::sort(values.begin(), values.end(),
              [&](const T& a, const T& b) { return key(a) < key(b); });
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: startup_bench VELMORA BARE_WINDOW WIDGET_CENSUS\n");
        return 2;
    }
    const std::string velmora = argv[1], bare = argv[2], census = argv[3];
    const int runs =
        std::max(1, std::atoi(std::getenv("STARTUP_RUNS") ? std::getenv("STARTUP_RUNS") : "21"));

    // The same environment for both programs: German locale, no desktop
    // settings, a private runtime directory.
    const std::string runtime = std::filesystem::temp_directory_path() / "velmora-startup-bench";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("QT_STYLE_OVERRIDE");
    unsetenv("SESSION_MANAGER");

    std::string counts = readCommand("QT_QPA_PLATFORM=offscreen '" + census + "' 2>/dev/null");
    counts.erase(counts.find_last_not_of(" \n") + 1);
    if (counts.empty())
        fail("widget census printed nothing");

    PrivateXvfb xvfb;
    setenv("DISPLAY", xvfb.name().c_str(), 1);
    Stopwatch stopwatch(xvfb.name());

    std::vector<std::string> bareArgv{bare};
    std::istringstream words(counts);
    for (std::string word; words >> word;)
        bareArgv.push_back(word);
    const std::vector<std::string> velmoraArgv{velmora};

    // Two unmeasured rounds fill the file cache and the font cache.
    for (int i = 0; i < 2; ++i) {
        stopwatch.measure(velmoraArgv);
        stopwatch.measure(bareArgv);
    }
    std::vector<Run> real, yardstick;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            real.push_back(stopwatch.measure(velmoraArgv));
            yardstick.push_back(stopwatch.measure(bareArgv));
        } else {
            yardstick.push_back(stopwatch.measure(bareArgv));
            real.push_back(stopwatch.measure(velmoraArgv));
        }
    }

    const auto time = [](const Run& r) { return r.milliseconds; };
    const auto rss = [](const Run& r) { return r.peakRssKiB; };
    const auto libraries = [](const Run& r) { return r.libraries.size(); };
    const auto line = [&](const char* name, const std::vector<Run>& v) {
        std::printf(
            "  %-12s %8.1f ms  (min %6.1f, max %6.1f)   peak RSS %6.1f MiB   %3zu libraries\n",
            name, median(v, time).milliseconds,
            std::min_element(v.begin(), v.end(),
                             [&](auto& a, auto& b) { return time(a) < time(b); })
                ->milliseconds,
            std::max_element(v.begin(), v.end(),
                             [&](auto& a, auto& b) { return time(a) < time(b); })
                ->milliseconds,
            static_cast<double>(median(v, rss).peakRssKiB) / 1024.0,
            median(v, libraries).libraries.size());
    };
    std::printf("== start-up to the main window's first frame, Xvfb, %d runs each, interleaved\n",
                runs);
    std::printf("  widgets: %s\n", counts.c_str());
    line("Velmora", real);
    line("stand-in", yardstick);
    std::printf("  ratio of medians %.2f (target <= 1.00); peak RSS ratio %.2f (target <= 1.02)\n",
                median(real, time).milliseconds / median(yardstick, time).milliseconds,
                static_cast<double>(median(real, rss).peakRssKiB) /
                    static_cast<double>(median(yardstick, rss).peakRssKiB));

    // Which libraries make the difference, by file name (a run of each with
    // the median count).
    const auto names = [](const std::set<std::string>& paths) {
        std::set<std::string> result;
        for (const std::string& path : paths)
            result.insert(path.substr(path.rfind('/') + 1));
        return result;
    };
    const std::set<std::string> ours = names(median(real, libraries).libraries);
    const std::set<std::string> theirs = names(median(yardstick, libraries).libraries);
    const auto list = [](const char* what, const std::set<std::string>& in,
                         const std::set<std::string>& notIn) {
        std::string found;
        for (const std::string& name : in)
            if (!notIn.count(name))
                found += (found.empty() ? "" : ", ") + name;
        std::printf("  %s: %s\n", what, found.empty() ? "none" : found.c_str());
    };
    list("libraries only Velmora maps", ours, theirs);
    list("libraries only the stand-in maps", theirs, ours);
    return 0;
}
