#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "SiteTrace.h"

// What verify prints: a plain table grouped by verdict for people, JSON for scripts and CI.
namespace quorvel {

struct SiteReport {
    std::size_t entry = 0;
    std::size_t sourceLine = 0;  // 0 for a packed folder
    std::string category;
    std::string title;
    std::string address;
    SiteOutcome outcome;
};

// One group per verdict that occurs, in the order of kAllVerdicts and the sites in directory
// order within it, each with its category, title, address and what was found; then one line
// that counts the verdicts.
[[nodiscard]] std::string VerifyTable(const std::vector<SiteReport>& sites);

// {"sites": [...], "counts": {...}, "total": N}: every site in directory order with its verdict,
// status, detail, new and final address and each redirect.
[[nodiscard]] std::string VerifyJson(const std::vector<SiteReport>& sites);

// "153 sites: 150 ok, 2 moved permanently, 1 unreachable."
[[nodiscard]] std::string VerifySummary(const std::vector<SiteReport>& sites);

}  // namespace quorvel
