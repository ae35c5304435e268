// verify: every site of a directory fetched, politely, and the verdicts told in the form asked
// for; a run that is stopped keeps what it found, and the next one can go on from there.
#include <glib-unix.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "DirectoryInput.h"
#include "SiteChecker.h"
#include "ToolCommands.h"
#include "VerifyReport.h"
#include "common/GOwned.h"
#include "common/RegularFile.h"
#include "directory/DirectorySource.h"
#include "platform/AtomicFile.h"

namespace quorvel {
namespace {

// In RunVerifyCommand trouble outranks a stop, and a stop outranks findings: a stopped run that
// had found errors ends with 130, and one whose results file could not be written ends with 2.
constexpr int kClean = 0;
constexpr int kFindings = 1;
constexpr int kTrouble = 2;    // a directory that cannot be read, bad options, a file that cannot be written
// 128 + 2, the number of SIGINT; a run stopped by SIGTERM ends with 130 as well.
constexpr int kStopped = 130;  // as a shell reports a program ended by Ctrl+C

constexpr const char* kVerifyUsage =
    "Usage: quorvel-directory verify DIR|SOURCE [--all] [--format table|json|csv] [--json]\n"
    "           [--jobs N] [--per-host N] [--host-delay MS] [--timeout SECONDS] [--cert-days N]\n"
    "           [--fail-on errors|warnings] [--ignore REGEX]... [--json-lines FILE] [--resume FILE]\n"
    "           [--rewrite-moved SOURCE OUT]\n";

// Hands back the exit status, so that a caller can print and leave in one return; in
// ParseVerifyArgs that int becomes the refusal side of the variant. The usage is added for
// mistakes in the options, not for files that fail.
int Trouble(const std::string& message, const char* usage = nullptr) {
    std::cerr << "quorvel-directory: " << message << "\n";
    if (usage) std::cerr << usage;
    return kTrouble;
}

// The whole text has to be the number: "12x" stops strtol at the x and is refused. Empty text
// needs its own test, because strtol then leaves end on the terminating zero, as after a good
// number. errno is cleared first, since strtol sets it on overflow but does not reset it on
// success.
std::optional<long> WholeNumber(const std::string& text, long least, long most) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || errno || n < least || n > most) return std::nullopt;
    return n;
}

std::optional<double> Duration(const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // Written as !(seconds > 0) so that "nan", which strtod accepts, is refused too; the upper
    // bound of a day also keeps out "inf".
    if (text.empty() || *end || !(seconds > 0) || seconds > 86400) return std::nullopt;
    return seconds;
}

enum class Format { Table, Json, Csv };

struct VerifyArgs {
    // Filled from the options here, except for its stop, which RunVerifyCommand sets just before
    // the check.
    CheckOptions check;
    // --json and --format write the same field, so the last one given wins.
    Format format = Format::Table;
    // Read by the table alone; the JSON and CSV forms list the sites without verdict filtering.
    bool all = false;
    bool failOnWarnings = false;
    // Compiled while the options are parsed. A site is left out when at least one of them matches
    // its address.
    std::vector<GOwned<GRegex, g_regex_unref>> ignore;
    std::string jsonLines;
    std::string resume;
    // SOURCE and OUT, in that order; empty when no rewrite was asked for.
    std::optional<std::pair<std::string, std::string>> rewrite;
    std::string path;
};

// The options, or the exit status of a refusal (its message already on standard error).
std::variant<VerifyArgs, int> ParseVerifyArgs(const std::vector<std::string>& args) {
    VerifyArgs v;
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Empty when the option is the last argument, which lets --format and --fail-on reach
        // their refusal without a test of their own.
        const std::string value = hasValue ? args[i + 1] : "";
        // Takes the option's value by moving the loop's own i past it, so that the value is not
        // read as a path on the next turn. A missing value and one out of range both come back as
        // nullopt and share one message.
        auto number = [&](long least, long most) {
            if (hasValue) ++i;
            return hasValue ? WholeNumber(value, least, most) : std::nullopt;
        };
        if (a == "--json") {
            v.format = Format::Json;
        } else if (a == "--all") {
            v.all = true;
        } else if (a == "--format") {
            if (hasValue) ++i;
            if (value == "table") {
                v.format = Format::Table;
            } else if (value == "json") {
                v.format = Format::Json;
            } else if (value == "csv") {
                v.format = Format::Csv;
            } else {
                return Trouble("--format needs table, json or csv", kVerifyUsage);
            }
        } else if (a == "--jobs") {
            const auto n = number(1, 1024);
            if (!n) return Trouble("--jobs needs a number of requests from 1 to 1024", kVerifyUsage);
            v.check.jobs = static_cast<unsigned>(*n);
        } else if (a == "--per-host") {
            const auto n = number(1, 64);
            if (!n) return Trouble("--per-host needs a number of requests from 1 to 64", kVerifyUsage);
            v.check.perHost = static_cast<unsigned>(*n);
        } else if (a == "--host-delay") {
            const auto n = number(0, 60000);
            if (!n) return Trouble("--host-delay needs a number of milliseconds from 0 to 60000", kVerifyUsage);
            v.check.hostDelay = std::chrono::milliseconds(*n);
        } else if (a == "--cert-days") {
            const auto n = number(0, 3650);
            if (!n) return Trouble("--cert-days needs a number of days from 0 to 3650", kVerifyUsage);
            v.check.certificateDays = static_cast<unsigned>(*n);
        } else if (a == "--timeout") {
            if (hasValue) ++i;
            const auto seconds = hasValue ? Duration(value) : std::nullopt;
            if (!seconds) return Trouble("--timeout needs a number of seconds above 0", kVerifyUsage);
            v.check.timeoutSeconds = *seconds;
        } else if (a == "--fail-on") {
            if (hasValue) ++i;
            if (value != "errors" && value != "warnings") {
                return Trouble("--fail-on needs errors or warnings", kVerifyUsage);
            }
            v.failOnWarnings = value == "warnings";
        } else if (a == "--ignore") {
            if (!hasValue) return Trouble("--ignore needs a regular expression", kVerifyUsage);
            ++i;
            g_autoptr(GError) error = nullptr;
            // Compiling here means that a bad pattern ends the run before a site is fetched. The
            // message is built while error still lives; g_autoptr frees it on return.
            GRegex* regex = g_regex_new(value.c_str(), G_REGEX_OPTIMIZE, static_cast<GRegexMatchFlags>(0), &error);
            if (!regex) return Trouble("--ignore " + value + ": " + error->message, kVerifyUsage);
            v.ignore.emplace_back(regex);
        } else if (a == "--json-lines" || a == "--resume") {
            // An empty name is refused because an empty jsonLines or resume later means that the
            // option was not given.
            if (!hasValue || value.empty()) return Trouble(a + " needs a file", kVerifyUsage);
            ++i;
            (a == "--resume" ? v.resume : v.jsonLines) = value;
        } else if (a == "--rewrite-moved") {
            // Both values must exist: for "verify --rewrite-moved A" i is 1 and the size 3, so 3
            // >= 3 refuses; with B added the size is 4 and it passes.
            if (i + 2 >= args.size()) return Trouble("--rewrite-moved needs SOURCE and OUT", kVerifyUsage);
            v.rewrite.emplace(args[i + 1], args[i + 2]);
            i += 2;
        } else if (a.starts_with("--")) {
            return Trouble("unknown option " + a, kVerifyUsage);
        } else {
            // A word with a single dash ends up here too, as a path.
            paths.push_back(a);
        }
    }
    if (paths.size() != 1) return Trouble("verify takes one directory or source file", kVerifyUsage);
    v.path = paths[0];
    return v;
}

// The bar on a terminal: redrawn at most ten times a second, and cleared at the end.
class ProgressBar {
public:
    void Show(std::size_t done, std::size_t total, const SiteOutcome& outcome) {
        // Counted before the time limit below, so that findings whose redraw is skipped still
        // appear in the next one.
        if (IsFinding(outcome.verdict)) ++findings_;
        const auto now = std::chrono::steady_clock::now();
        // The last result is drawn however soon it comes, so the bar does not end short of its
        // total.
        if (done < total && now - drawn_ < std::chrono::milliseconds(100)) return;
        drawn_ = now;
        constexpr std::size_t kWidth = 30;
        // Whole-number division: 7 of 20 gives 7 * 30 / 20 = 10 marks and 20 dots. A total of 0
        // counts as full and avoids dividing by zero.
        const std::size_t filled = total ? done * kWidth / total : kWidth;
        // The carriage return draws over the previous bar. The singular "finding " carries an
        // extra space to be as long as "findings", so going from 0 to 1 leaves no stray letter.
        std::string line = "\r[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "] " +
                           std::to_string(done) + "/" + std::to_string(total) + " checked, " +
                           std::to_string(findings_) + (findings_ == 1 ? " finding " : " findings ");
        std::fputs(line.c_str(), stderr);
        width_ = line.size();
        std::fflush(stderr);
    }
    void Clear() {
        // Nothing was drawn, as when standard error is no terminal, so nothing is written there.
        // Otherwise a second call merely blanks the line again: StopSignals may have cleared it
        // before RunVerifyCommand does.
        if (width_ == 0) return;
        std::string blank = "\r";
        blank.append(width_, ' ');
        blank += '\r';
        std::fputs(blank.c_str(), stderr);
        std::fflush(stderr);
    }

private:
    std::size_t findings_ = 0;
    std::size_t width_ = 0;
    std::chrono::steady_clock::time_point drawn_{};
};

// The JSON lines file, a line written and flushed for each result as it comes, so that a run
// that ends any way at all leaves every result it had.
class JsonLinesFile {
public:
    // For the early returns of RunVerifyCommand; after Close() file_ is null and there is nothing
    // left to close.
    ~JsonLinesFile() {
        if (file_) std::fclose(file_);
    }
    // Without append an existing file is emptied at once, so whatever is to be read from it must
    // be read before this call.
    bool Open(const std::string& path, bool append) {
        path_ = path;
        file_ = std::fopen(path.c_str(), append ? "ab" : "wb");
        if (!file_) problem_ = std::strerror(errno);
        return file_ != nullptr;
    }
    void Write(const std::string& line) {
        // Does nothing when no file was asked for, so callers need not test. After the first
        // failure no more lines are tried, and that first message is the one kept for Close().
        if (!file_ || !problem_.empty()) return;
        if (std::fputs(line.c_str(), file_) == EOF || std::fflush(file_) != 0) problem_ = std::strerror(errno);
    }
    bool Close() {
        // fclose can itself report a failed write, so its result counts; an earlier problem is not
        // overwritten. With no file opened and no problem the answer is true.
        if (file_ && std::fclose(file_) != 0 && problem_.empty()) problem_ = std::strerror(errno);
        file_ = nullptr;
        return problem_.empty();
    }
    [[nodiscard]] const std::string& Problem() const { return problem_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string problem_;
};

// Compares device and inode rather than names, so "run.jsonl" and "./run.jsonl", or two links to
// one file, are the same. A file that does not exist is the same as none.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Ctrl+C and SIGTERM stop the check in order, through the main loop the check runs; the first
// says so at once, so that no one presses again thinking nothing happened.
class StopSignals {
public:
    // GLib runs OnSignal from the main loop, not inside the signal handler itself, which is why it
    // may write to streams and call into the check. The sources hold a bare pointer to this
    // object, so it must stay where it is; hence no copies.
    StopSignals(CheckStop& stop, ProgressBar& bar) : stop_(stop), bar_(bar) {
        for (int signal : {SIGINT, SIGTERM}) {
            GSource* source = g_unix_signal_source_new(signal);
            g_source_set_callback(source, &StopSignals::OnSignal, this, nullptr);
            g_source_attach(source, g_main_context_get_thread_default());
            sources_.emplace_back(source);
        }
    }
    ~StopSignals() {
        // Destroying takes the source off its context, so no callback comes after this object is
        // gone; the GOwned then drops our own reference.
        for (auto& source : sources_) g_source_destroy(source.get());
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    static gboolean OnSignal(gpointer data) {
        auto* self = static_cast<StopSignals*>(data);
        // Asked before Stop() is called, so that the first signal gets the message. The bar is
        // cleared first, or the message would start in the middle of its line.
        if (self->stop_.Stops() == 0) {
            self->bar_.Clear();
            std::cerr << "quorvel-directory: stopping; the checks under way have a second to end "
                         "(Ctrl+C again ends them now).\n";
        }
        self->stop_.Stop();
        // Keeps the source alive for the second Ctrl+C that the message offers.
        return G_SOURCE_CONTINUE;
    }

    CheckStop& stop_;
    ProgressBar& bar_;
    std::vector<GOwned<GSource, g_source_unref>> sources_;
};

}  // namespace

// Works in phases: options, directory, files needed later, the list of sites, the check, the
// report, the rewrite. The earlier phases return on trouble before a request is made; from the
// check on, what was found is printed before a file error can end the run.
int RunVerifyCommand(const std::vector<std::string>& args) {
    auto parsed = ParseVerifyArgs(args);
    if (const int* refused = std::get_if<int>(&parsed)) return *refused;
    VerifyArgs& v = std::get<VerifyArgs>(parsed);

    auto loaded = LoadDirectoryOrSource(v.path);
    if (!loaded) {
        std::cerr << loaded.error().description << "\n";
        return kTrouble;
    }
    // What a run will need at its end is read, and must be right, before the sites are checked:
    // a run of minutes is not to end in "cannot read".
    std::string rewriteSource;
    if (v.rewrite) {
        auto source = ReadRegularFile(v.rewrite->first);
        if (!source) return Trouble(source.error().description);
        // The packed result is dropped; packing serves to prove that the source is well formed.
        // The text itself is kept, and the rewrite at the end works on it without reading the file
        // again.
        if (auto packed = PackSource(source.value()); !packed) {
            return Trouble(v.rewrite->first + ": " + packed.error().description);
        }
        rewriteSource = std::move(source).value();
    }
    std::map<std::string, SiteOutcome> earlier;
    bool appendToResume = false;
    if (!v.resume.empty()) {
        auto text = ReadRegularFile(v.resume);
        if (!text) return Trouble(text.error().description);
        EarlierResults results = ReadJsonLines(text.value());
        // A later line for the same address replaces an earlier one, so a file that was added to
        // over several runs gives the newest result.
        for (auto& [address, outcome] : results.sites) earlier.insert_or_assign(address, std::move(outcome));
        if (results.skipped) {
            std::cerr << "quorvel-directory: " << v.resume << ": " << results.skipped
                      << (results.skipped == 1 ? " line is not a site's result; skipped.\n"
                                               : " lines are not sites' results; skipped.\n");
        }
        // Must be settled before the file is opened, since opening without append would wipe the
        // very results being resumed. With --resume alone the old file is only read.
        appendToResume = !v.jsonLines.empty() && SameFile(v.resume, v.jsonLines);
        // The results go on after the last whole line; a line cut short by a killed run goes.
        if (appendToResume && !text.value().empty() && text.value().back() != '\n') {
            const std::size_t whole = text.value().rfind('\n');
            if (truncate(v.jsonLines.c_str(), whole == std::string::npos ? 0 : static_cast<off_t>(whole + 1)) != 0) {
                return Trouble("cannot write " + v.jsonLines + ": " + std::strerror(errno));
            }
        }
    }
    JsonLinesFile lines;
    // Opened before the check, so that a name that cannot be written is told at once.
    if (!v.jsonLines.empty() && !lines.Open(v.jsonLines, appendToResume)) {
        return Trouble("cannot write " + v.jsonLines + ": " + lines.Problem());
    }

    const LoadedDirectory& directory = loaded.value();
    const DirectoryTree& tree = directory.tree;
    std::vector<SiteReport> sites;
    // Runs parallel to sites, one flag for each: true once the site has an outcome, from the
    // earlier file or from this run. Ignored sites are in neither.
    std::vector<bool> known;
    Unreported unreported;
    for (std::size_t i = 1; i <= tree.Count(); ++i) {
        if (tree.IsCategory(i)) continue;
        SiteReport site;
        site.entry = i;
        // Entries count from 1 and the vector from 0. An entry without a source line gets 0, which
        // the reports leave out.
        site.sourceLine = i <= directory.sourceLines.size() ? directory.sourceLines[i - 1] : 0;
        site.category = directory.CategoryOf(i);
        site.title = tree.Text(i);
        site.address = tree.Tag(i);
        bool ignored = false;
        for (const auto& regex : v.ignore) {
            // The match is not anchored: a pattern found anywhere in the address is enough.
            // Ignored sites are dropped before the earlier results are looked up, so they add no
            // line to the JSON lines file.
            ignored =
                ignored || g_regex_match(regex.get(), site.address.c_str(), static_cast<GRegexMatchFlags>(0), nullptr);
        }
        if (ignored) {
            ++unreported.ignored;
            continue;
        }
        const auto found = earlier.find(site.address);
        known.push_back(found != earlier.end());
        if (found != earlier.end()) {
            // Copied, not moved, because another entry may have the same address and need the same
            // outcome.
            site.outcome = found->second;
            // A new file holds the whole run; the resumed file has these lines already.
            if (!appendToResume) lines.Write(VerifyJsonLine(site));
        }
        sites.push_back(std::move(site));
    }
    std::vector<std::string> addresses;
    // CheckSites knows positions in addresses only. With four sites of which number 1 is known,
    // siteOf is 0, 2, 3, so index 1 leads back to site 2.
    std::vector<std::size_t> siteOf;  // the site of each address to check
    for (std::size_t s = 0; s < sites.size(); ++s) {
        if (known[s]) continue;
        addresses.push_back(sites[s].address);
        siteOf.push_back(s);
    }

    // Progress only for a person watching: a pipe or a CI log gets the result alone.
    ProgressBar bar;
    const bool watched = isatty(STDERR_FILENO);
    const CheckProgress progress = [&](std::size_t done, std::size_t total, const std::vector<std::size_t>& indexes,
                                       const SiteOutcome& outcome) {
        // One outcome can belong to several entries; each gets its own copy and its own line in
        // the file.
        for (std::size_t index : indexes) {
            SiteReport& site = sites[siteOf[index]];
            site.outcome = outcome;
            known[siteOf[index]] = true;
            lines.Write(VerifyJsonLine(site));
        }
        if (watched) bar.Show(done, total, outcome);
    };
    CheckStop stop;
    v.check.stop = &stop;
    // Held to the end: a signal while the results are written out waits, unanswered, rather
    // than cut the table or the rewrite short.
    const StopSignals signals(stop, bar);
    const CheckResult result = CheckSites(addresses, v.check, progress);
    bar.Clear();

    std::vector<SiteReport> reported;
    std::map<std::string, std::string> moved;
    bool errors = false;
    bool warnings = false;
    // Sites without an outcome are counted and left out. The rest are moved into reported, so the
    // address and verdict have to be read before the move at the end of the loop, and sites is not
    // to be used after it.
    for (std::size_t s = 0; s < sites.size(); ++s) {
        if (!known[s]) {
            ++unreported.notChecked;
            continue;
        }
        const Severity severity = SeverityOf(sites[s].outcome.verdict);
        errors = errors || severity == Severity::Error;
        warnings = warnings || severity == Severity::Warning;
        if (sites[s].outcome.verdict == Verdict::MovedPermanently) {
            moved[sites[s].address] = sites[s].outcome.newAddress;
        }
        reported.push_back(std::move(sites[s]));
    }
    switch (v.format) {
        case Format::Table: std::cout << VerifyTable(reported, v.all, unreported); break;
        case Format::Json: std::cout << VerifyJson(reported, unreported); break;
        case Format::Csv: std::cout << VerifyCsv(reported); break;
    }
    std::cout << std::flush;

    // Warnings alone give 0 unless --fail-on warnings was asked for.
    int status = result.stopped ? kStopped : (errors || (warnings && v.failOnWarnings)) ? kFindings : kClean;
    if (v.rewrite) {
        std::size_t replaced = 0;
        // Also done after a stop, with the moves found until then, and when nothing moved: OUT is
        // then written with 0 replacements.
        auto rewritten = ReplaceSiteAddresses(rewriteSource, moved, &replaced);
        if (!rewritten) return Trouble(v.rewrite->first + ": " + rewritten.error().description);
        if (Status written = ReplaceFileAtomically(v.rewrite->second, rewritten.value()); !written) {
            return Trouble(written.error().description);
        }
        std::cerr << "quorvel-directory: " << v.rewrite->second << ": " << replaced
                  << (replaced == 1 ? " moved address replaced.\n" : " moved addresses replaced.\n");
    }
    // A write that failed during the check comes to light here, and its status replaces the one
    // worked out above, even that of a stop.
    if (!lines.Close()) status = Trouble("cannot write " + v.jsonLines + ": " + lines.Problem());
    if (result.stopped) {
        std::cerr << "quorvel-directory: stopped; " << unreported.notChecked
                  << (unreported.notChecked == 1 ? " site was" : " sites were") << " not checked";
        // The hint holds for a resumed run too, because the earlier results were copied into a new
        // file or were already in the one added to.
        if (!v.jsonLines.empty()) std::cerr << " (--resume " << v.jsonLines << " checks them)";
        std::cerr << ".\n";
    }
    return status;
}

}  // namespace quorvel
