// search_bench: the directory search against grep over the same text, and the search window's
// full search, on a synthetic directory of 200,000 entries.
//
//   search_bench [RUNS]        best of RUNS runs (default 5), in milliseconds
//
// The results are sorted in the collation of a language, as Quorvel sorts them for most users: the
// user's locale's, or, where that collates by code point (C.UTF-8, say), en_US.UTF-8's when it can
// be had (LOCPATH may name a folder that holds it; scripts/bench.sh makes one); the engine is timed
// in the user's locale too. The last line reads "search/grep ratio: X (collated in LOCALE)", the
// engine's time over grep's in that language's collation.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "directory/DirectoryTree.h"
#include "platform/SettingsStore.h"
#include "search/CollationKey.h"
#include "search/SearchEngine.h"
#include "search/frmSearch.h"

// Handed to posix_spawnp so that grep runs with this program's environment, including the locale
// that governs how -i compares letters.
extern char** environ;

namespace {

using namespace quorvel;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kCategories = 10000;
constexpr std::size_t kSitesPerCategory = 19;
constexpr const char* kText = "garden";

// Every tenth site carries the text, half of them in the title (in varying letter case), half in
// the address; no other word contains it.
DirectoryTree MakeDirectory() {
    static const char* words[] = {"Alpha",   "Books",   "Cars",   "Dining", "Energy", "Fashion", "Games",
                                  "Health",  "Insure",  "Jobs",   "Kids",   "Loans",  "Music",   "News",
                                  "Outdoor", "Pets",    "Quilts", "Radio",  "Sports", "Travel",  "Usenet",
                                  "Video",   "Weather", "Xylos",  "Yachts", "Zoos"};
    constexpr std::size_t kWords = sizeof words / sizeof *words;
    static const char* gardens[] = {"Garden", "GARDEN", "garden", "GarDen"};
    DirectoryTree tree;
    // Room for 10000 x (19 + 1) = 200,000 entries; the second figure allows 80 for each site,
    // 15,200,000 in all.
    tree.Reserve(kCategories * (kSitesPerCategory + 1), kCategories * kSitesPerCategory * 80);
    // Counts on across categories and is never reset, so the site numbers in titles and addresses
    // are unique and the matches spread over the whole directory.
    std::size_t site = 0;
    char title[128], address[160], category[64];
    for (std::size_t c = 0; c < kCategories; ++c) {
        std::snprintf(category, sizeof category, "Category %05zu %s", c + 1, words[c % kWords]);
        tree.AddCategory(category);
        for (std::size_t s = 0; s < kSitesPerCategory; ++s, ++site) {
            // 7 shares no factor with the 26 words, so w1 passes through all of them. w2
            // alternates between two: index 5 for an even site, 18 for an odd one.
            const char* w1 = words[(site * 7) % kWords];
            const char* w2 = words[(site * 13 + 5) % kWords];
            // Site 3 matches in the title (3 / 10 = 0, even) as "Garden", site 13 in the address
            // (1, odd), site 23 in the title again as "GARDEN". The 190,000 sites thus hold 19,000
            // matches, 9,500 of each kind.
            const bool match = site % 10 == 3;
            const bool inTitle = match && (site / 10) % 2 == 0;
            const bool inAddress = match && !inTitle;
            std::snprintf(title, sizeof title, "%s%s %s %s Online %06zu", (site % 97 == 0) ? "*P:" : "", w1,
                          inTitle ? gardens[(site / 20) % 4] : w2, words[site % kWords], site);
            std::snprintf(address, sizeof address, "https://www.%s%zu.example.com/%s/index.html", w2, site,
                          inAddress ? "garden-supplies" : w1);
            tree.AddSite(title, address);
        }
    }
    return tree;
}

// The continue question is answered Yes, as a user who wants everything would.
class BenchProgress : public UnattendedSearchProgress {
public:
    // The column arithmetic runs as in the window.
    int ResultListWidthTwips() override { return 5685; }
    // A flat 100 per byte stands in for measuring a font: 56 bytes give 5600, within the list
    // width of 5685, and 57 give 5700, beyond it.
    int TitleWidthTwips(std::string_view title) override { return static_cast<int>(title.size()) * 100; }
};

class YesDialogs : public Dialogs {
public:
    // Counts every message box, not just the Yes/No ones; main divides the total by the number of
    // runs.
    MsgResult MsgBox(const std::string&, MsgButtons buttons, MsgIcon, const std::string&, int) override {
        ++asked;
        return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::OK;
    }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    int asked = 0;
};

// The search window keeps no settings: nothing is read or kept.
class NoSettings : public SettingsStore {
public:
    // Returning the caller's default makes the window start from the same state whatever the user
    // has saved.
    std::string GetSetting(const std::string&, const std::string&, const std::string&,
                           const std::string& defaultValue) override {
        return defaultValue;
    }
    Status SaveSetting(const std::string&, const std::string&, const std::string&, const std::string&) override {
        return Ok();
    }
};

// The minimum is the run least disturbed by other work. main passes at least 1 run, so the
// starting value is always replaced.
double BestOf(int runs, const std::function<void()>& run) {
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

// grep -c -F -i TEXT FILE, started with an argument vector; returns its count or -1.
long RunGrep(const std::string& file) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // grep's standard output becomes the pipe's write end; the read end is of no use to it and is
    // closed in the child.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The argument vector takes pointers to writable characters, hence the local copies, which
    // must live until the spawn call has returned.
    std::string text = kText;
    std::string path = file;
    char arg0[] = "grep", c[] = "-c", f[] = "-F", i[] = "-i";
    char* argv[] = {arg0, c, f, i, text.data(), path.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "grep", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go before the read loop: while it stays open, read would never
    // report the end of the output and the loop would hang.
    close(out[1]);
    std::string count;
    if (spawned == 0) {
        char buffer[64];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) count.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // grep exits with 0 when lines matched and 1 when none did, so both count as success; a higher
    // status or a death by signal gives -1.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? std::strtol(count.c_str(), nullptr, 10) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::setlocale(LC_ALL, "");
    const std::string collation = std::setlocale(LC_COLLATE, nullptr);
    const DirectoryTree tree = MakeDirectory();
    std::printf("directory: %zu entries (%zu categories, %zu sites); text \"%s\"; best of %d runs\n", tree.Count(),
                tree.Roots().size(), tree.Count() - tree.Roots().size(), kText, runs);

    // (a) the engine, in the user's locale and in a language's
    SearchCriteria criteria{kText, false, false, SearchScope::AllCategoriesAndSites};
    ResultList results;
    BenchProgress progress;
    const auto search = [&] { RunSearch(criteria, tree, results, progress); };
    const bool userCollatesByCodePoint = CollationKeys().CodePointOrder();
    // The first search in a language's locale learns its collation of ASCII titles.
    double first = userCollatesByCodePoint ? 0 : BestOf(1, search);
    const double engine = BestOf(runs, search);
    std::string language = collation;
    double engineInLanguage = engine;
    if (userCollatesByCodePoint && std::setlocale(LC_COLLATE, "en_US.UTF-8")) {
        language = "en_US.UTF-8";
        first = BestOf(1, search);
        engineInLanguage = BestOf(runs, search);
    }
    const std::size_t count = results.Count();

    // (b) grep over the same titles and addresses
    const std::string file =
        (std::filesystem::temp_directory_path() / ("quorvel-search-bench-" + std::to_string(getpid()) + ".txt"))
            .string();
    {
        std::string text;
        for (std::size_t n = 1; n <= tree.Count(); ++n) {
            text += tree.Text(n);
            text += '\n';
            text += tree.Tag(n);
            text += '\n';
        }
        std::ofstream(file, std::ios::binary) << text;
    }
    long lines = -1;
    const double grep = BestOf(runs, [&] { lines = RunGrep(file); });
    std::remove(file.c_str());
    if (lines < 0) {
        std::printf("grep: could not be run\n");
        return 1;
    }
    std::printf("grep -c -F -i: %.1f ms (%ld lines)\n", grep, lines);
    std::printf("engine full search: %.1f ms (%zu results, collated in %s); its ratio to grep: %.2f\n", engine, count,
                collation.c_str(), engine / grep);
    if (language != collation) {
        std::printf("engine full search: %.1f ms (%zu results, collated in %s); its ratio to grep: %.2f\n",
                    engineInLanguage, count, language.c_str(), engineInLanguage / grep);
    }
    if (first > 0) std::printf("the first search in %s: %.1f ms\n", language.c_str(), first);
    if (userCollatesByCodePoint && language == collation)
        std::printf("(no language's collation to be had: en_US.UTF-8 is missing; LOCPATH may name a folder with it)\n");

    // (c) the search window
    if (gtk_init_check(&argc, &argv)) {
        Gtk::Main::init_gtkmm_internals();
        std::setlocale(LC_COLLATE, language.c_str());  // GTK took the user's locale again
        YesDialogs dialogs;
        NoSettings settings;
        DesktopLauncher launcher;  // the search window starts no program
        Services services{dialogs, settings, "/nonexistent/", launcher};
        SearchWindowSlot slot;
        frmSearch& form = slot.ShowFor(nullptr, services, tree, {});
        while (Glib::MainContext::get_default()->iteration(false)) {
        }
        form.parts().txtSearch.set_text(kText);
        auto loop = Glib::MainLoop::create();
        form.signal_search_finished().connect([&] { loop->quit(); });
        // Paints of the scan label while the search runs: the progress the user sees.
        int paints = 0;
        form.parts().lblScan.signal_draw().connect(
            [&](const Cairo::RefPtr<Cairo::Context>&) {
                if (form.Searching()) ++paints;
                return false;
            },
            false);
        const double window = BestOf(runs, [&] {
            form.RunSearchCommand();
            if (form.Searching()) loop->run();
            // Until the view has caught up with its rows and painted them.
            while (Glib::MainContext::get_default()->iteration(false)) {
            }
        });
        std::printf(
            "window full search: %.1f ms (%zu rows, %d questions, %d label paints per run, collated in %s); "
            "window/grep ratio: %.2f\n",
            window, form.Results().Count(), dialogs.asked / runs, paints / runs, language.c_str(), window / grep);
        slot.Unload();
    } else {
        std::printf("window full search: skipped (no display)\n");
    }
    std::printf("search/grep ratio: %.2f (collated in %s)\n", engineInLanguage / grep, language.c_str());
    return 0;
}
