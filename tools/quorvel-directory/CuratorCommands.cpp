// verify and diff: the commands that tell a curator what became of the sites, and what changed
// between two editions of the directory.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DirectoryDiff.h"
#include "DirectoryInput.h"
#include "SiteChecker.h"
#include "ToolCommands.h"
#include "VerifyReport.h"
#include "common/RegularFile.h"
#include "directory/DirectorySource.h"
#include "platform/AtomicFile.h"

namespace quorvel {
namespace {

// Exit statuses of verify. Findings are a result and not an error, so a script can tell 1 from the
// 2 of a run that could not be done. diff uses the same numbers for same, different and trouble.
constexpr int kAllOk = 0;
constexpr int kFindings = 1;
constexpr int kTrouble = 2;  // a directory that cannot be read, or bad options

constexpr const char* kVerifyUsage =
    "Usage: quorvel-directory verify DIR|SOURCE [--jobs N] [--timeout SECONDS] [--json]\n"
    "                                [--rewrite-moved SOURCE OUT]\n";
constexpr const char* kDiffUsage = "Usage: quorvel-directory diff OLD NEW   (each a folder or a source file)\n";

// Hands back kTrouble so that a caller can report and leave in one return statement. The usage is
// added for bad options only.
int Trouble(const std::string& message, const char* usage = nullptr) {
    std::cerr << "quorvel-directory: " << message << "\n";
    if (usage) std::cerr << usage;
    return kTrouble;
}

// The whole text must be a number: strtol stops at the first foreign character, so "8x" leaves end
// at the x and is refused. A number too big for long comes back as the largest long and then fails
// the upper bound.
std::optional<long> WholeNumber(const std::string& text, long least, long most) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || n < least || n > most) return std::nullopt;
    return n;
}

std::optional<double> Duration(const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // Written as !(seconds > 0) so that NaN, which strtod accepts, is refused too; infinity fails
    // the upper bound.
    if (text.empty() || *end || !(seconds > 0) || seconds > 86400) return std::nullopt;
    return seconds;
}

// The bar on a terminal: redrawn at most ten times a second, and cleared at the end.
class ProgressBar {
public:
    void Show(std::size_t done, std::size_t total, const SiteOutcome& outcome) {
        // Counted before the early return, or findings that arrive between two redraws would be
        // lost.
        if (IsFinding(outcome.verdict)) ++findings_;
        const auto now = std::chrono::steady_clock::now();
        // The last call gets past the time limit, so the bar ends on the full count.
        if (done < total && now - drawn_ < std::chrono::milliseconds(100)) return;
        drawn_ = now;
        constexpr std::size_t kWidth = 30;
        // Rounded down to whole cells: 45 of 100 gives 45 * 30 / 100 = 13 marks and 17 dots. A
        // total of 0 counts as full, which avoids a division by zero.
        const std::size_t filled = total ? done * kWidth / total : kWidth;
        std::string line = "\r[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "] " +
                           std::to_string(done) + "/" + std::to_string(total) + " checked, " +
                           std::to_string(findings_) + (findings_ == 1 ? " finding " : " findings ");
        std::fputs(line.c_str(), stderr);
        width_ = line.size();
        std::fflush(stderr);
    }
    void Clear() {
        // A width of 0 means that no bar was drawn, as when standard error is no terminal, so
        // nothing is written.
        if (width_ == 0) return;
        std::fputs(("\r" + std::string(width_, ' ') + "\r").c_str(), stderr);
        std::fflush(stderr);
    }

private:
    std::size_t findings_ = 0;
    std::size_t width_ = 0;
    std::chrono::steady_clock::time_point drawn_{};
};

// Goes through options, loading, the trial packing of the source to rewrite, the requests, the
// report and last the rewritten file. Trouble before the report ends the run with nothing on
// standard output.
int Verify(const std::vector<std::string>& args) {
    CheckOptions options;
    bool json = false;
    std::optional<std::pair<std::string, std::string>> rewrite;
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--json") {
            json = true;
        } else if (a == "--jobs") {
            // ++i steps over the value, so that the loop does not take it for a path.
            const auto n = hasValue ? WholeNumber(args[++i], 1, 1024) : std::nullopt;
            if (!n) return Trouble("--jobs needs a number of requests from 1 to 1024", kVerifyUsage);
            options.jobs = static_cast<unsigned>(*n);
        } else if (a == "--timeout") {
            const auto seconds = hasValue ? Duration(args[++i]) : std::nullopt;
            if (!seconds) return Trouble("--timeout needs a number of seconds above 0", kVerifyUsage);
            options.timeoutSeconds = *seconds;
        } else if (a == "--rewrite-moved") {
            // Both values must be there: with the option at i = 2, args[3] and args[4] need a size
            // of at least 5.
            if (i + 2 >= args.size()) return Trouble("--rewrite-moved needs SOURCE and OUT", kVerifyUsage);
            rewrite.emplace(args[i + 1], args[i + 2]);
            i += 2;
        } else if (a.starts_with("--")) {
            return Trouble("unknown option " + a, kVerifyUsage);
        } else {
            paths.push_back(a);
        }
    }
    if (paths.size() != 1) return Trouble("verify takes one directory or source file", kVerifyUsage);

    auto loaded = LoadDirectoryOrSource(paths[0]);
    if (!loaded) {
        std::cerr << loaded.error().description << "\n";
        return kTrouble;
    }
    // The source to rewrite is read, and must pack, before the sites are checked: a run of
    // minutes is not to end in "cannot read".
    std::string rewriteSource;
    if (rewrite) {
        auto source = ReadRegularFile(rewrite->first);
        if (!source) return Trouble(source.error().description);
        if (auto packed = PackSource(source.value()); !packed) {
            return Trouble(rewrite->first + ": " + packed.error().description);
        }
        rewriteSource = std::move(source).value();
    }

    const LoadedDirectory& directory = loaded.value();
    const DirectoryTree& tree = directory.tree;
    std::vector<SiteReport> sites;
    std::vector<std::string> addresses;
    // Entries are numbered from 1. sites and addresses grow together, so one index means the same
    // site in both, and later in outcomes.
    for (std::size_t i = 1; i <= tree.Count(); ++i) {
        if (tree.IsCategory(i)) continue;
        SiteReport site;
        site.entry = i;
        // 0 stands for no known line, as for a packed folder, whose sourceLines is empty.
        site.sourceLine = i <= directory.sourceLines.size() ? directory.sourceLines[i - 1] : 0;
        site.category = directory.CategoryOf(i);
        site.title = tree.Text(i);
        site.address = tree.Tag(i);
        addresses.push_back(site.address);
        sites.push_back(std::move(site));
    }

    // Progress only for a person watching: a pipe or a CI log gets the result alone.
    ProgressBar bar;
    // Stays empty without a terminal, and the checker then makes no calls. The lambda holds bar by
    // reference, so bar has to live until CheckSites returns.
    CheckProgress progress;
    if (isatty(STDERR_FILENO)) {
        progress = [&bar](std::size_t done, std::size_t total, const SiteOutcome& outcome) {
            bar.Show(done, total, outcome);
        };
    }
    std::vector<SiteOutcome> outcomes = CheckSites(addresses, options, progress);
    bar.Clear();
    bool findings = false;
    // Keyed by address, so a site listed several times has one entry. Only permanent moves get in;
    // other verdicts leave the source's address as it is.
    std::map<std::string, std::string> moved;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        sites[i].outcome = std::move(outcomes[i]);
        findings = findings || IsFinding(sites[i].outcome.verdict);
        if (sites[i].outcome.verdict == Verdict::MovedPermanently) {
            moved[sites[i].address] = sites[i].outcome.newAddress;
        }
    }
    // Printed before the rewriting, so that a failure to write OUT does not cost the results of
    // the check.
    std::cout << (json ? VerifyJson(sites) : VerifyTable(sites)) << std::flush;

    if (rewrite) {
        std::size_t replaced = 0;
        // Works on the text read before the check, so edits made to SOURCE in the meantime do not
        // reach OUT. With no moved address the file is still written, and the count is 0.
        auto rewritten = ReplaceSiteAddresses(rewriteSource, moved, &replaced);
        if (!rewritten) return Trouble(rewrite->first + ": " + rewritten.error().description);
        if (Status written = ReplaceFileAtomically(rewrite->second, rewritten.value()); !written) {
            return Trouble(written.error().description);
        }
        std::cerr << "quorvel-directory: " << rewrite->second << ": " << replaced
                  << (replaced == 1 ? " moved address replaced.\n" : " moved addresses replaced.\n");
    }
    return findings ? kFindings : kAllOk;
}

int Diff(const std::vector<std::string>& args) {
    if (args.size() != 3) return Trouble("diff takes two directories or source files", kDiffUsage);
    auto before = LoadDirectoryOrSource(args[1]);
    if (!before) {
        std::cerr << before.error().description << "\n";
        return kTrouble;
    }
    auto after = LoadDirectoryOrSource(args[2]);
    if (!after) {
        std::cerr << after.error().description << "\n";
        return kTrouble;
    }
    const DirectoryDiff diff = DiffDirectories(before.value().tree, after.value().tree);
    std::cout << diff.listing;
    return diff.same ? 0 : 1;
}

}  // namespace

// -1 tells the caller that the command is neither of these two; it is no exit status.
int RunCuratorCommand(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "verify") return Verify(args);
    if (!args.empty() && args[0] == "diff") return Diff(args);
    return -1;
}

}  // namespace quorvel
