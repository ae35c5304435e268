// history_bench: suggestions from a history of 100,000 visited addresses, next to a plain SQLite
// LIKE query on the same table, for texts typed letter by letter (addresses and words that are
// in the history, and an address that is not).
//
//   history_bench [RUNS] [--each]   best of RUNS runs of each text (default 5); --each prints
//                                   every text's two times
//
// "history suggest ms" is the suggestions' time for one typed text: the median over the texts and
// the worst. The last line reads "history/LIKE ratio: X", the suggestions' worst time over the
// LIKE query's worst.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "history/HistoryDatabase.h"
#include "history/HistoryFiles.h"
#include "history/HistoryRules.h"

namespace {

using namespace quorvel;
using Clock = std::chrono::steady_clock;

constexpr int kAddresses = 100000;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sites of a few thousand hosts, a few of them much visited (as a browser's history is), pages
// named and titled from a small vocabulary, visits spread over a year.
void Fill(HistoryDatabase& db) {
    static const char* words[] = {"python",  "debian", "manual",  "library",  "tutorial", "reference", "news",
                                  "weather", "sport",  "guide",   "index",    "download", "release",   "notes",
                                  "package", "kernel", "module",  "function", "class",    "string",    "München",
                                  "straße",  "école",  "install", "security", "wiki",     "forum",     "blog"};
    constexpr std::size_t kWords = sizeof words / sizeof *words;
    static const char* popular[] = {"docs.python.org",       "www.debian.org",    "en.wikipedia.org",     "github.com",
                                    "developer.mozilla.org", "stackoverflow.com", "news.ycombinator.com", "lwn.net"};
    std::mt19937 random(2024);
    std::geometric_distribution<int> extraVisits(0.6);
    const std::int64_t now = 1'800'000'000'000'000;
    const std::int64_t year = 365LL * 24 * 3600 * 1'000'000;
    for (int i = 0; i < kAddresses; ++i) {
        const bool isPopular = random() % 3 == 0;
        const std::string host = isPopular ? popular[random() % (sizeof popular / sizeof *popular)]
                                           : "site" + std::to_string(random() % 4000) + ".example.net";
        const std::string address = "https://" + host + "/" + words[random() % kWords] + "/" +
                                    words[random() % kWords] + "-" + std::to_string(i) + ".html";
        std::string title;
        const int titleWords = 2 + static_cast<int>(random() % 6);
        for (int w = 0; w < titleWords; ++w) {
            std::string word = words[random() % kWords];
            if (w == 0) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            title += (w ? " " : "") + word;
        }
        const int visits = 1 + extraVisits(random);
        for (int v = 0; v < visits; ++v) {
            if (!db.RecordVisit(address, title, now - static_cast<std::int64_t>(random() % year)).ok()) {
                std::fprintf(stderr, "history_bench: recording failed: %s\n", db.failure().message.c_str());
                std::exit(1);
            }
        }
    }
}

// Every beginning of each text, one letter more each time, as the address box asks while typing.
std::vector<std::string> Typed() {
    const char* texts[] = {
        "docs.python.org/3/library", "debian manual", "https://www.debian.org/release", "München", "kernel module",
        "site1234.example.net",      "wikipedia",     "never-visited-before.org",       "zq"};
    std::vector<std::string> typed;
    for (const char* text : texts) {
        const std::string whole = text;
        for (std::size_t n = 1; n <= whole.size(); ++n) {
            // Whole characters only.
            if (n < whole.size() && (static_cast<unsigned char>(whole[n]) & 0xC0) == 0x80) continue;
            typed.push_back(whole.substr(0, n));
        }
    }
    return typed;
}

// The plain query: LIKE over the title and the address, most visited and most recent first.
class LikeQuery {
public:
    explicit LikeQuery(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_,
                           "SELECT id, url, title, visit_count, last_visit FROM places"
                           " WHERE title LIKE ?1 ESCAPE '\\' OR url LIKE ?1 ESCAPE '\\'"
                           " ORDER BY visit_count DESC, last_visit DESC LIMIT 10",
                           -1, &stmt_, nullptr);
    }
    ~LikeQuery() {
        sqlite3_finalize(stmt_);
        sqlite3_close_v2(db_);
    }
    std::size_t Run(const std::string& text) {
        std::string pattern = "%";
        for (char c : text) {
            if (c == '%' || c == '_' || c == '\\') pattern += '\\';
            pattern += c;
        }
        pattern += '%';
        sqlite3_bind_text(stmt_, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
        std::size_t rows = 0;
        while (sqlite3_step(stmt_) == SQLITE_ROW) {
            std::string url = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, 1));
            std::string title = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, 2));
            ++rows;
        }
        sqlite3_reset(stmt_);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

template <typename F>
double Best(int runs, F&& f) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        const auto start = Clock::now();
        f();
        best = std::min(best, MsSince(start));
    }
    return best;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    bool each = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--each") {
            each = true;
        } else {
            runs = std::max(1, std::atoi(argv[i]));
        }
    }
    char pattern[] = "/tmp/history-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string folder = std::string(pattern) + "/";

    auto fillStart = Clock::now();
    std::size_t visits = 0;
    {
        HistoryDatabase db;
        if (db.Open(folder).state != HistoryOpening::State::Opened) return 1;
        Fill(db);
        const std::vector<HistoryEntry> all = db.List().value();
        for (const HistoryEntry& e : all) visits += static_cast<std::size_t>(e.visitCount);
    }
    const double fillMs = MsSince(fillStart);
    struct stat info {};
    stat(HistoryFile(folder).c_str(), &info);

    HistoryDatabase writer;
    auto openStart = Clock::now();
    if (writer.Open(folder).state != HistoryOpening::State::Opened) return 1;
    const double openMs = MsSince(openStart);
    double listMs = Best(runs, [&] { (void)writer.List(); });

    HistoryDatabase reader;
    if (!reader.OpenToRead(folder)) return 1;
    LikeQuery like(HistoryFile(folder));
    const std::vector<std::string> typed = Typed();
    std::vector<double> suggest, plain;
    std::string worstText;
    double worst = 0;
    for (const std::string& text : typed) {
        suggest.push_back(Best(runs, [&] { (void)reader.Suggest(text); }));
        plain.push_back(Best(runs, [&] { like.Run(text); }));
        if (each) std::printf("  %-32s %8.3f %8.3f\n", text.c_str(), suggest.back(), plain.back());
        if (suggest.back() > worst) {
            worst = suggest.back();
            worstText = text;
        }
    }
    const double plainWorst = *std::max_element(plain.begin(), plain.end());

    std::printf("history: %d addresses, %zu visits, file %.1f MB; %zu texts typed letter by letter; best of %d runs\n",
                kAddresses, visits, static_cast<double>(info.st_size) / 1e6, typed.size(), runs);
    std::printf("history record: %.1f us a visit (each its own transaction)\n", fillMs * 1000.0 / visits);
    std::printf("history open (with its integrity check): %.1f ms\n", openMs);
    std::printf("history list all: %.1f ms\n", listMs);
    std::printf("history suggest ms: median %.3f, worst %.3f (\"%s\")\n", Median(suggest), worst, worstText.c_str());
    std::printf("plain LIKE ms: median %.3f, worst %.3f\n", Median(plain), plainWorst);
    std::printf("history/LIKE ratio: %.3f\n", worst / plainWorst);
    std::filesystem::remove_all(folder);
    return 0;
}
