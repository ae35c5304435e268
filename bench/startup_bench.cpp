// How long a user waits from launching Quorvel until its start page is there, next to a bare
// WebKitGTK window (bare_webkit) showing the same local page. Both run alternately, round after
// round, under the one X display, each launch with fresh XDG folders, a fresh home and a session
// bus of its own. The time runs from the launch until a mapped top-level window's title contains
// the page's title; this program is an X client and learns of that from the server's events.
// The first window either program maps is timed too: Quorvel's splash, the bare program's only
// window, which is as early as a GTK program can show anything.
// Meanwhile the launched program's processes (the program and every process it starts) are
// sampled for their summed resident memory and their number.
//
//     startup_bench [--rounds N] [--app DIR] [--verbose]
//
// DIR is the application folder to launch Quorvel from (by default the build's), so that an
// older build can be measured against the same yardstick.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Memory is sampled at this interval; the window's title is not, it comes as an event.
constexpr auto kSampleInterval = std::chrono::milliseconds(20);
// After the title has appeared the program keeps running this long, so that what start-up
// still does right after (a second web process, say) is counted in memory and processes.
constexpr auto kSettle = std::chrono::milliseconds(2000);
constexpr auto kDeadline = std::chrono::seconds(30);

struct Program {
    std::string name;
    // Lays out the fresh folder under root and returns the command line to launch.
    std::vector<std::string> (*prepare)(const fs::path& root, const std::string& page);
};

struct Outcome {
    bool ok = false;
    double seconds = 0;
    double firstWindowSeconds = 0;  // until the first top-level window was mapped
    long peakKb = 0;
    std::size_t processes = 0;
    std::map<std::string, int> names;  // at the moment there were most processes
};

bool verbose = false;
std::string appDir = QUORVEL_APP_DIR;

// Seconds on the system's monotonic clock, to line up with what a launched program logs.
double Monotonic(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string PageTitle(const std::string& page) {
    std::string lower = page;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto open = lower.find("<title>");
    const auto close = lower.find("</title>");
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    return page.substr(open + 7, close - open - 7);
}

// ---------------------------------------------------------------------------------------------
// The two programs

std::vector<std::string> PrepareBare(const fs::path& root, const std::string& page) {
    std::ofstream(root / "page.htm", std::ios::binary) << page;
    return {BARE_WEBKIT, (root / "page.htm").string()};
}

std::vector<std::string> PrepareQuorvel(const fs::path& root, const std::string& page) {
    // The installed layout: the program beside its files, in a folder of its own (the program
    // finds them beside its executable, so it is copied, not linked). The start page goes where
    // the program looks for it: beside the program, and in the user's data folder.
    const fs::path app = root / "app";
    fs::create_directories(app);
    for (const auto& entry : fs::directory_iterator(appDir)) {
        if (!entry.is_regular_file() || entry.path().filename() == "home.htm") continue;
        fs::copy_file(entry.path(), app / entry.path().filename());
    }
    std::ofstream(app / "home.htm", std::ios::binary) << page;
    fs::create_directories(root / "data" / "quorvel");
    std::ofstream(root / "data" / "quorvel" / "home.htm", std::ios::binary) << page;
    return {(app / "quorvel").string()};
}

// ---------------------------------------------------------------------------------------------
// Processes

struct ProcInfo {
    pid_t ppid = 0;
    std::string comm;
    long rssKb = 0;
};

std::map<pid_t, ProcInfo> ReadProcesses() {
    std::map<pid_t, ProcInfo> all;
    for (const auto& entry : fs::directory_iterator("/proc", fs::directory_options::skip_permission_denied)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = ReadFile(entry.path() / "stat");
        const auto open = stat.find('(');
        const auto close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        ProcInfo info;
        info.comm = stat.substr(open + 1, close - open - 1);
        // The kernel's name is cut at 15 characters; the command line's first word is whole.
        if (const std::string cmdline = ReadFile(entry.path() / "cmdline"); !cmdline.empty()) {
            info.comm = fs::path(cmdline.c_str()).filename().string();
        }
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        rest >> state >> info.ppid;
        if (state == 'Z') continue;
        long pages = 0, resident = 0;
        std::istringstream(ReadFile(entry.path() / "statm")) >> pages >> resident;
        info.rssKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
        all[std::stoi(name)] = info;
    }
    return all;
}

// The launched program and everything it started, also what outlived its parent.
class ProcessTree {
public:
    explicit ProcessTree(pid_t root) { members_.insert(root); }

    void Sample(Outcome& outcome) {
        const auto all = ReadProcesses();
        std::set<pid_t> alive;
        for (pid_t pid : members_) {
            if (all.count(pid)) alive.insert(pid);
        }
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [pid, info] : all) {
                if (!alive.count(pid) && alive.count(info.ppid)) grew = alive.insert(pid).second || grew;
            }
        }
        members_.insert(alive.begin(), alive.end());
        long sum = 0;
        std::map<std::string, int> names;
        for (pid_t pid : alive) {
            sum += all.at(pid).rssKb;
            ++names[all.at(pid).comm];
        }
        outcome.peakKb = std::max(outcome.peakKb, sum);
        if (alive.size() > outcome.processes) {
            outcome.processes = alive.size();
            outcome.names = names;
        }
    }

    const std::set<pid_t>& members() const { return members_; }

private:
    std::set<pid_t> members_;
};

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int stdoutFd = -1) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
        if (!verbose) {
            const int null = open("/dev/null", O_WRONLY);
            if (stdoutFd < 0) dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

bool Alive(pid_t pid) { return kill(pid, 0) == 0; }

// Ends the given processes (TERM, then KILL after a while) and reaps whatever ended. As a child
// subreaper this program inherits the orphans, so none is left behind between rounds.
void EndAll(const std::set<pid_t>& pids) {
    for (pid_t pid : pids) kill(pid, SIGTERM);
    const auto hard = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        bool any = false;
        for (pid_t pid : pids) any = any || Alive(pid);
        if (!any) return;
        if (Clock::now() > hard) {
            for (pid_t pid : pids) kill(pid, SIGKILL);
        }
        usleep(10000);  // tearing down, not measuring
    }
}

// A session bus of the launch's own, without service activation: no service files are named,
// so nothing the desktop has installed (an accessibility bus, say) is started through it.
std::optional<std::pair<pid_t, std::string>> StartBus(const fs::path& root, const std::vector<std::string>& env) {
    const fs::path config = root / "session-bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:tmpdir="
                          << root.string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                             "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t pid = Spawn(
        {"/usr/bin/dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address=1"}, env, fds[1]);
    close(fds[1]);
    std::string address;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') address += c;
    close(fds[0]);
    if (address.empty()) return std::nullopt;
    return std::make_pair(pid, address);
}

// ---------------------------------------------------------------------------------------------
// The X side: top-level windows, whether mapped, and their titles

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }  // a window may go before we ask about it

class TitleWatch {
public:
    explicit TitleWatch(Display* display) : display_(display) {
        root_ = DefaultRootWindow(display_);
        netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        XSetErrorHandler(IgnoreXErrors);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XFlush(display_);
    }

    // Starts watching for title, after what the previous program did last (its shut-down
    // notice maps a window) has been taken off the queue: the round trip of XSync brings in
    // every event that the server made before it.
    void Expect(const std::string& title) {
        XSync(display_, False);
        title_.clear();
        Drain();
        title_ = title;
        found_.reset();
        firstMapped_.reset();
    }

    // Handles every pending event; the time the title was first seen, if it was.
    std::optional<Clock::time_point> Drain() {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            switch (event.type) {
                case CreateNotify:
                    if (event.xcreatewindow.parent == root_) Watch(event.xcreatewindow.window);
                    break;
                case MapNotify:
                    if (!firstMapped_ && event.xmap.event == root_ && !event.xmap.override_redirect)
                        firstMapped_ = Clock::now();
                    Check(event.xmap.window);
                    break;
                case PropertyNotify:
                    if (event.xproperty.atom == netWmName_ || event.xproperty.atom == XA_WM_NAME) {
                        Check(event.xproperty.window);
                    }
                    break;
                default: break;
            }
        }
        return found_;
    }

    // When the first top-level window was mapped since Expect, if one was.
    std::optional<Clock::time_point> FirstMapped() const { return firstMapped_; }

    int fd() const { return ConnectionNumber(display_); }

private:
    void Watch(Window window) {
        XSelectInput(display_, window, PropertyChangeMask | StructureNotifyMask);
        // It may have been named and mapped before it was watched.
        Check(window);
    }

    void Check(Window window) {
        if (found_ || title_.empty()) return;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable) return;
        if (Title(window).find(title_) != std::string::npos) found_ = Clock::now();
    }

    std::string Title(Window window) {
        for (Atom property : {netWmName_, static_cast<Atom>(XA_WM_NAME)}) {
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, window, property, 0, 4096, False, AnyPropertyType, &type, &format, &items,
                                   &after, &data) == Success &&
                data) {
                std::string text(reinterpret_cast<char*>(data), items);
                XFree(data);
                if (!text.empty()) return text;
            }
        }
        return "";
    }

    Display* display_;
    Window root_;
    Atom netWmName_;
    std::string title_;
    std::optional<Clock::time_point> found_;
    std::optional<Clock::time_point> firstMapped_;
};

// ---------------------------------------------------------------------------------------------

Outcome RunOnce(const Program& program, const std::string& page, const std::string& title, TitleWatch& watch) {
    Outcome outcome;
    char pattern[] = "/tmp/quorvel-startup-XXXXXX";
    if (!mkdtemp(pattern)) return outcome;
    const fs::path root = pattern;
    for (const char* dir : {"config", "data", "cache", "runtime", "home/Desktop"}) fs::create_directories(root / dir);
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    const auto command = program.prepare(root, page);

    std::vector<std::string> env;
    for (const char* keep :
         {"DISPLAY", "XAUTHORITY", "PATH", "LANG", "LC_ALL", "NO_AT_BRIDGE", "LIBGL_ALWAYS_SOFTWARE"}) {
        if (const char* value = getenv(keep)) env.push_back(std::string(keep) + "=" + value);
    }
    env.push_back("HOME=" + (root / "home").string());
    env.push_back("XDG_CONFIG_HOME=" + (root / "config").string());
    env.push_back("XDG_DATA_HOME=" + (root / "data").string());
    env.push_back("XDG_CACHE_HOME=" + (root / "cache").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
    const auto bus = StartBus(root, env);
    if (!bus) {
        std::fprintf(stderr, "startup_bench: cannot start a session bus\n");
        return outcome;
    }
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus->second);

    watch.Expect(title);
    const auto start = Clock::now();
    const pid_t pid = Spawn(command, env);
    if (verbose) std::fprintf(stderr, "%s launched at %.3f\n", program.name.c_str(), Monotonic(start));
    ProcessTree tree(pid);
    auto nextSample = start;
    std::optional<Clock::time_point> seen;
    for (;;) {
        if (!seen) seen = watch.Drain();
        const auto now = Clock::now();
        if (now >= nextSample) {
            tree.Sample(outcome);
            nextSample = now + kSampleInterval;
        }
        const auto end = seen ? *seen + kSettle : start + kDeadline;
        if (now >= end) break;
        if (!Alive(pid)) {
            waitpid(pid, nullptr, WNOHANG);
            if (!seen) break;
        }
        const auto wake = std::min(nextSample, end);
        const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(wake - now);
        timeval timeout{static_cast<time_t>(wait.count() / 1000000), static_cast<suseconds_t>(wait.count() % 1000000)};
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(watch.fd(), &readable);
        select(watch.fd() + 1, &readable, nullptr, nullptr, &timeout);
    }
    if (seen && watch.FirstMapped()) {
        if (verbose) {
            std::fprintf(stderr, "%s mapped its first window at %.3f\n", program.name.c_str(),
                         Monotonic(*watch.FirstMapped()));
            std::fprintf(stderr, "%s showed the title at %.3f\n", program.name.c_str(), Monotonic(*seen));
        }
        outcome.ok = true;
        outcome.seconds = std::chrono::duration<double>(*seen - start).count();
        outcome.firstWindowSeconds = std::chrono::duration<double>(*watch.FirstMapped() - start).count();
    }
    tree.Sample(outcome);
    EndAll(tree.members());
    EndAll({bus->first});
    std::error_code ec;
    fs::remove_all(root, ec);
    return outcome;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The processes by name; the sandbox's helpers (bwrap, its D-Bus proxy) are counted apart.
std::string Processes(const Outcome& outcome) {
    std::string text;
    int helpers = 0;
    for (const auto& [name, count] : outcome.names) {
        if (name == "bwrap" || name == "xdg-dbus-proxy") helpers += count;
        if (!text.empty()) text += ", ";
        text += (count > 1 ? std::to_string(count) + " " : "") + name;
    }
    return std::to_string(outcome.processes - helpers) + " without the sandbox's helpers, " +
           std::to_string(outcome.processes) + " in all (" + text + ")";
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--app") == 0 && i + 1 < argc) {
            appDir = argv[++i];
        } else if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
        } else {
            std::fprintf(stderr, "usage: startup_bench [--rounds N] [--app DIR] [--verbose]\n");
            return 2;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_bench: no X display\n");
        return 1;
    }
    // Orphaned engine processes come to us, so each round ends with nothing left running.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const std::string page = ReadFile(QUORVEL_HOME_PAGE);
    const std::string title = PageTitle(page);
    if (title.empty()) {
        std::fprintf(stderr, "startup_bench: no title in %s\n", QUORVEL_HOME_PAGE);
        return 1;
    }
    TitleWatch watch(display);
    const Program bare{"bare WebKitGTK", &PrepareBare};
    const Program quorvel{"Quorvel", &PrepareQuorvel};

    std::printf("Quorvel from %s; start page %s (title \"%s\"); %d rounds after one warm-up launch of each\n",
                appDir.c_str(), QUORVEL_HOME_PAGE, title.c_str(), rounds);
    RunOnce(bare, page, title, watch);
    RunOnce(quorvel, page, title, watch);

    std::vector<Outcome> bares, quorvels;
    std::vector<double> ratios, firstWindowRatios;
    for (int round = 0; round < rounds; ++round) {
        // The order alternates, so neither program always runs on the other's warm caches.
        Outcome b, q;
        if (round % 2 == 0) {
            b = RunOnce(bare, page, title, watch);
            q = RunOnce(quorvel, page, title, watch);
        } else {
            q = RunOnce(quorvel, page, title, watch);
            b = RunOnce(bare, page, title, watch);
        }
        if (!b.ok || !q.ok) {
            std::fprintf(stderr, "startup_bench: round %d: %s never showed \"%s\"\n", round + 1,
                         !b.ok ? bare.name.c_str() : quorvel.name.c_str(), title.c_str());
            return 1;
        }
        std::printf(
            "round %d: bare %.3f s, Quorvel %.3f s, ratio %.2f; first window: bare %.3f s, Quorvel's splash %.3f s, "
            "ratio %.2f\n",
            round + 1, b.seconds, q.seconds, q.seconds / b.seconds, b.firstWindowSeconds, q.firstWindowSeconds,
            q.firstWindowSeconds / b.firstWindowSeconds);
        std::fflush(stdout);
        bares.push_back(b);
        quorvels.push_back(q);
        ratios.push_back(q.seconds / b.seconds);
        firstWindowRatios.push_back(q.firstWindowSeconds / b.firstWindowSeconds);
    }
    for (const auto* runs : {&bares, &quorvels}) {
        std::vector<double> seconds, memory;
        const Outcome* most = &runs->front();
        for (const Outcome& o : *runs) {
            seconds.push_back(o.seconds);
            memory.push_back(o.peakKb / 1024.0);
            if (o.processes > most->processes) most = &o;
        }
        std::printf(
            "%-15s median %.3f s to the page's title; peak memory %.0f MB (median, summed over its "
            "processes); processes %s\n",
            runs == &bares ? bare.name.c_str() : quorvel.name.c_str(), Median(seconds), Median(memory),
            Processes(*most).c_str());
    }
    // Quorvel shows its splash for this long before its main window can appear, whatever else
    // start-up does meanwhile: the least its ratio can be on this machine.
    constexpr double kSplashPause = 0.5;
    std::vector<double> bareSeconds;
    for (const Outcome& o : bares) bareSeconds.push_back(o.seconds);
    std::printf("the splash's pause alone (%.3f s) is %.2f x the bare program's median\n", kSplashPause,
                kSplashPause / Median(bareSeconds));
    std::vector<double> bareFirst, splash;
    for (const Outcome& o : bares) bareFirst.push_back(o.firstWindowSeconds);
    for (const Outcome& o : quorvels) splash.push_back(o.firstWindowSeconds);
    std::printf("first window mapped: bare WebKitGTK median %.3f s, Quorvel's splash median %.3f s\n",
                Median(bareFirst), Median(splash));
    std::printf("splash/bare-first-window ratio: %.2f\n", Median(firstWindowRatios));
    std::printf("startup/bare ratio: %.2f\n", Median(ratios));
    XCloseDisplay(display);
    return 0;
}
