#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SiteTrace.h"

// What verify prints: a plain table grouped by verdict for people, JSON, JSON lines and CSV for
// scripts, CI and spreadsheets; and the JSON lines of an earlier run read back.
namespace quorvel {

struct SiteReport {
    std::size_t entry = 0;
    std::size_t sourceLine = 0;  // 0 for a packed folder
    std::string category;
    std::string title;
    std::string address;
    SiteOutcome outcome;
};

// The sites a run has no verdict for.
struct Unreported {
    std::size_t notChecked = 0;  // the run was stopped before them
    std::size_t ignored = 0;     // left out by --ignore
};

// One group per verdict that occurs, in the order of kAllVerdicts and the sites in directory
// order within it, each with its category, title, address and what was found; then one line
// that counts the verdicts. Without all, only the findings (errors and warnings) are listed.
[[nodiscard]] std::string VerifyTable(const std::vector<SiteReport>& sites, bool all = true,
                                      const Unreported& unreported = {});

// {"sites": [...], "counts": {...}, "total": N, "errors": N, "warnings": N, "not_checked": N,
// "ignored": N}: every site in directory order with its verdict, severity, kind, status, detail,
// new and final address and each redirect.
[[nodiscard]] std::string VerifyJson(const std::vector<SiteReport>& sites, const Unreported& unreported = {});

// One site as VerifyJson lists it, on one line with its line feed.
[[nodiscard]] std::string VerifyJsonLine(const SiteReport& site);

// A header row and one row per site (RFC 4180: CR LF line ends, a field with a comma, a quote or
// a line break quoted, quotes doubled).
[[nodiscard]] std::string VerifyCsv(const std::vector<SiteReport>& sites);

// "153 sites: 150 ok, 2 moved permanently, 1 unreachable (1 error, 2 warnings)."
[[nodiscard]] std::string VerifySummary(const std::vector<SiteReport>& sites, const Unreported& unreported = {});

// The sites of an earlier run's JSON lines, by address, in the order of the file; a line that
// is not a site's result (the last line of a run that was killed while writing it) is skipped
// and counted.
struct EarlierResults {
    std::vector<std::pair<std::string, SiteOutcome>> sites;
    std::size_t skipped = 0;
};
[[nodiscard]] EarlierResults ReadJsonLines(std::string_view text);

// The text cut to at most width columns, ending in "…" where it was cut.
[[nodiscard]] std::string CutToColumns(const std::string& text, std::size_t width);

}  // namespace quorvel
