/*
 * Runs a search command as one of two passes: a scan of the directory tree that refills the result
 * list, or a thinning of the list as it stands. An entry passes when its title carries a wanted
 * mark and the search text occurs in its title or address. The scan keeps its position between
 * Step calls, so Start comes first and Step is repeated until it returns true; the thinning runs
 * in one go. Both report through SearchProgress, whose busy state BeginSearchCommand switches on
 * and the end of either pass switches off.
 */
#include "search/SearchEngine.h"

#include <cstdint>
#include <vector>

#include "common/Compose.h"
#include "common/I18n.h"

namespace quorvel {
namespace {

constexpr std::string_view kPreferredMark = "*P:";
constexpr std::string_view kSponsoredMark = "*S:";

// Compares bytes exactly, so a mark counts in upper case only. A text shorter than the prefix
// yields a shorter substr and compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool PassesText(const TextFinder& finder, std::string_view title, std::string_view address) {
    return finder.FoundIn(title) || finder.FoundIn(address);
}

// Ends a pass whose list came out empty, or reports what it kept.
void EndPass(ResultList& results, SearchProgress& progress) {
    if (results.Empty()) {
        progress.ShowMessage(SearchMessage::NoMatchesFound);
        progress.SetWithinResultsAvailable(false);
        progress.SelectFullScope();
    }
}

}  // namespace

std::string FoundLabel::Text() const {
    switch (kind) {
        case Kind::MatchesFound: return Compose(_("Matches Found: %1"), {std::to_string(count)});
        case Kind::MatchesRemaining: return Compose(_("Matches Remaining: %1"), {std::to_string(count)});
        case Kind::SitesFound: return Compose(_("Sites Found: %1"), {std::to_string(count)});
    }
    // Reached only when kind holds a value outside its enumerators, as each case above returns.
    return {};
}

std::string ScanLabel::Text() const {
    switch (kind) {
        case Kind::Empty: return {};
        case Kind::ScanningSite:
            return Compose(_("Scanning Site %1 of %2"), {std::to_string(site), std::to_string(of)});
        case Kind::Scanning: return _("Scanning...");
    }
    return {};
}

MessageText TextOf(SearchMessage message) {
    switch (message) {
        case SearchMessage::InvalidSearchRequest:
            return {_("Invalid Search Request"),
                    _("Search Text can only be blank if a \"Sponsored\" and/or \"Preferred Site\" option is selected "
                      "below."),
                    MsgIcon::Information};
        case SearchMessage::NoResultsToSearch: return {_("Try Again"), _("No results to search"), MsgIcon::Information};
        case SearchMessage::NoMatchesFound: return {_("Try again"), _("No matches found"), MsgIcon::Information};
    }
    return {};
}

MessageText ContinueQuestion() {
    return {_("Continue Search?"),
            _("This search has returned many results.  Continuing with this search may take a while longer.  Do you "
              "wish to continue with this search?"),
            MsgIcon::Exclamation};
}

bool DialogsSearchProgress::AskContinue() {
    const MessageText q = ContinueQuestion();
    return dialogs_.MsgBox(q.text, MsgButtons::YesNo, q.icon, q.title) == MsgResult::Yes;
}

void DialogsSearchProgress::ShowMessage(SearchMessage message) {
    const MessageText m = TextOf(message);
    dialogs_.MsgBox(m.text, MsgButtons::OK, m.icon, m.title);
}

// With both boxes checked either mark is enough; with neither, every title passes.
bool PassesMarkFilter(std::string_view title, bool preferred, bool sponsored) {
    if (preferred && sponsored) return StartsWith(title, kPreferredMark) || StartsWith(title, kSponsoredMark);
    if (sponsored) return StartsWith(title, kSponsoredMark);
    if (preferred) return StartsWith(title, kPreferredMark);
    return true;
}

// Keeps references, so all four arguments must outlive the search. The text is folded into finder_
// once, here, while the two boxes are read again at each Step.
DirectorySearch::DirectorySearch(const SearchCriteria& criteria, const DirectoryTree& tree, ResultList& results,
                                 SearchProgress& progress)
    : criteria_(criteria),
      tree_(tree),
      results_(results),
      progress_(progress),
      finder_(criteria.text) {}

bool DirectorySearch::Start() {
    results_.Clear();
    // Starting from the list's own width keeps the column at least that wide: from 5685, a title
    // of 5400 twips gives 5800 with the margin and widens it, one of 5000 does not.
    width_ = progress_.ResultListWidthTwips();
    next_ = 1;
    count_ = tree_.Count();
    k_ = 1;
    done_ = false;
    if (!criteria_.preferred && !criteria_.sponsored && criteria_.text.empty()) {
        // The list stays empty and "Matches Found: 0" stays up; availability is left as it was.
        progress_.ShowMessage(SearchMessage::InvalidSearchRequest);
        // Finish is bypassed: the list is empty, so EndPass would show a second message and
        // withdraw the within-results option.
        progress_.SetBusy(false);
        progress_.SetResultColumnWidth(width_);
        done_ = true;
    }
    return done_;
}

bool DirectorySearch::Step(std::size_t maxNodes) {
    if (done_) return true;
    const bool preferred = criteria_.preferred;
    const bool sponsored = criteria_.sponsored;
    for (; maxNodes > 0 && next_ <= count_; --maxNodes) {
        // Moves on before the node is examined, so that the continue below cannot meet the same
        // node again. Skipped categories use up maxNodes too.
        const std::size_t i = next_++;
        // Categories with sites are skipped without a word; an empty category is examined like
        // a site, its name being both title and address.
        if (tree_.Children(i) > 0) continue;
        const std::string_view title = tree_.Text(i);
        // Add comes last because it changes the list; a duplicate title makes it return false and
        // is neither counted nor measured.
        if (PassesMarkFilter(title, preferred, sponsored) && PassesText(finder_, title, tree_.Tag(i)) &&
            results_.Add(title, tree_.Tag(i))) {
            const int width = progress_.TitleWidthTwips(title) + ColumnMargin;
            if (width > width_) width_ = width;
            const std::size_t found = results_.Count();
            progress_.SetFoundLabel({FoundLabel::Kind::MatchesFound, found});
            // Each successful Add raises the count by one, so equality cannot be jumped over: the
            // question comes at 300, then with k_ at 2 at 600. Answering No ends the search but
            // keeps the entries found.
            if (found == ResultBatchSize * k_) {
                if (!progress_.AskContinue()) {
                    Finish();
                    return true;
                }
                ++k_;
            }
            progress_.SetWithinResultsAvailable(true);
        }
        progress_.SetScanLabel({ScanLabel::Kind::ScanningSite, i, count_});
    }
    // Tested after the loop, so the call that examines the last node also ends the search. An
    // empty tree ends at the first Step.
    if (next_ > count_) {
        Finish();
        return true;
    }
    return false;
}

void DirectorySearch::Finish() {
    // Set before EndPass may show a message, so a Step made while that message is up returns at
    // once.
    done_ = true;
    EndPass(results_, progress_);
    progress_.SetBusy(false);
    progress_.SetResultColumnWidth(width_);
    progress_.SetFoundLabel({FoundLabel::Kind::SitesFound, results_.Count()});
    progress_.SetScanLabel({});
}

void SearchDirectory(const SearchCriteria& criteria, const DirectoryTree& tree, ResultList& results,
                     SearchProgress& progress) {
    DirectorySearch search(criteria, tree, results, progress);
    if (search.Start()) return;
    while (!search.Step(SIZE_MAX)) {
    }
}

void NarrowResults(const SearchCriteria& criteria, ResultList& results, SearchProgress& progress) {
    auto stop = [&](std::size_t count) {
        progress.SetBusy(false);
        progress.SetFoundLabel({FoundLabel::Kind::SitesFound, count});
        progress.SetScanLabel({});
    };
    if (results.Empty()) {
        progress.ShowMessage(SearchMessage::NoResultsToSearch);
        stop(0);
        return;
    }
    progress.SetScanLabel({ScanLabel::Kind::Scanning, 0, 0});
    const bool preferred = criteria.preferred;
    const bool sponsored = criteria.sponsored;
    if (!preferred && !sponsored && criteria.text.empty()) {
        // Decided at the first entry examined, so the list is left as it was.
        progress.ShowMessage(SearchMessage::InvalidSearchRequest);
        stop(results.Count());
        return;
    }
    // With a box checked, a text of spaces alone means "the marks only"; the test itself still
    // uses the text as typed.
    const std::string_view typed = criteria.text;
    const bool trimmedEmpty = typed.find_first_not_of(' ') == std::string_view::npos;
    // Two spaces with a box checked skip the text test; with no box checked they are searched for
    // as they stand.
    const bool testText = (!preferred && !sponsored) || !trimmedEmpty;
    const TextFinder finder(typed);

    // Entries are examined from the last to the first; the count reported after each one is the
    // count that a removal in place would leave, and the list is compacted once at the end.
    std::vector<bool> keep(results.Count(), true);
    std::size_t remaining = results.Count();
    // Entries are only marked here, which keeps indexes and views valid throughout. If entries 4
    // and 1 of five fail, the reported counts run 4, 4, 4, 3, 3.
    for (std::size_t i = results.Count(); i-- > 0;) {
        const ResultEntry entry = results[i];
        const bool removed = !PassesMarkFilter(entry.title, preferred, sponsored) ||
                             (testText && !PassesText(finder, entry.title, entry.address));
        if (removed) {
            keep[i] = false;
            --remaining;
        }
        progress.SetFoundLabel({FoundLabel::Kind::MatchesRemaining, remaining});
    }
    // Must precede EndPass, which looks at the list itself to tell whether anything is left.
    results.Retain(keep);
    EndPass(results, progress);
    stop(results.Count());
}

void BeginSearchCommand(SearchProgress& progress) {
    progress.SetBusy(true);
    progress.SetFoundLabel({FoundLabel::Kind::MatchesFound, 0});
}

void RunSearch(const SearchCriteria& criteria, const DirectoryTree& tree, ResultList& results,
               SearchProgress& progress) {
    // Comes before either pass, since the passes themselves only switch the busy state off.
    BeginSearchCommand(progress);
    if (criteria.scope == SearchScope::WithinResults) {
        NarrowResults(criteria, results, progress);
    } else {
        SearchDirectory(criteria, tree, results, progress);
    }
}

}  // namespace quorvel
