#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "directory/DirectoryTree.h"
#include "platform/Dialogs.h"
#include "search/ResultList.h"
#include "search/TextMatch.h"

// The directory search: a full search over the loaded tree, which rebuilds the result list, and a
// narrowing pass over the current result list. Both report to their window through
// SearchProgress and never touch a widget.
namespace quorvel {

inline constexpr std::size_t ResultBatchSize = 300;  // results between two continue questions
inline constexpr int ColumnMargin = 400;             // twips added to a title's width

enum class SearchScope { AllCategoriesAndSites, WithinResults };

struct SearchCriteria {
    std::string text;  // as typed: neither trimmed nor folded
    bool preferred = false;
    bool sponsored = false;
    SearchScope scope = SearchScope::AllCategoriesAndSites;
};

// The found label: "Matches Found: n", "Matches Remaining: n" or "Sites Found: n".
struct FoundLabel {
    enum class Kind { MatchesFound, MatchesRemaining, SitesFound };
    Kind kind = Kind::MatchesFound;
    std::size_t count = 0;
    [[nodiscard]] std::string Text() const;
    bool operator==(const FoundLabel&) const = default;
};

// The scan label: "Scanning Site i of N", "Scanning..." or empty. It changes for every site of a
// search, so it travels as numbers and becomes text only when a window paints it.
struct ScanLabel {
    enum class Kind { Empty, ScanningSite, Scanning };
    Kind kind = Kind::Empty;
    std::size_t site = 0;
    std::size_t of = 0;
    [[nodiscard]] std::string Text() const;
    bool operator==(const ScanLabel&) const = default;
};

enum class SearchMessage { InvalidSearchRequest, NoResultsToSearch, NoMatchesFound };

struct MessageText {
    std::string title;
    std::string text;
    MsgIcon icon;
};
[[nodiscard]] MessageText TextOf(SearchMessage message);
[[nodiscard]] MessageText ContinueQuestion();

// What the engine asks of its window.
class SearchProgress {
public:
    virtual ~SearchProgress() = default;
    virtual void SetBusy(bool busy) = 0;
    virtual void SetFoundLabel(const FoundLabel& label) = 0;
    virtual void SetScanLabel(const ScanLabel& label) = 0;
    virtual void SetWithinResultsAvailable(bool available) = 0;
    virtual void SelectFullScope() = 0;
    virtual void SetResultColumnWidth(int twips) = 0;
    // The result list's current width, in twips.
    [[nodiscard]] virtual int ResultListWidthTwips() = 0;
    // A title's width in the window's font, in whole twips.
    [[nodiscard]] virtual int TitleWidthTwips(std::string_view title) = 0;
    // The continue question after every ResultBatchSize results; false stops the search.
    virtual bool AskContinue() = 0;
    virtual void ShowMessage(SearchMessage message) = 0;
};

// A search with nobody watching (scripts, benchmarks): labels go nowhere, every continue
// question is answered Yes, messages are dropped unless a subclass shows them.
class UnattendedSearchProgress : public SearchProgress {
public:
    void SetBusy(bool) override {}
    void SetFoundLabel(const FoundLabel&) override {}
    void SetScanLabel(const ScanLabel&) override {}
    void SetWithinResultsAvailable(bool) override {}
    void SelectFullScope() override {}
    void SetResultColumnWidth(int) override {}
    int ResultListWidthTwips() override { return 0; }
    int TitleWidthTwips(std::string_view) override { return 0; }
    bool AskContinue() override { return true; }
    void ShowMessage(SearchMessage) override {}
};

// Asks the question and shows the messages through the dialogs service with their titles, texts
// and icons; the rest is left to the window.
class DialogsSearchProgress : public SearchProgress {
public:
    explicit DialogsSearchProgress(Dialogs& dialogs) : dialogs_(dialogs) {}
    bool AskContinue() override;
    void ShowMessage(SearchMessage message) override;

private:
    Dialogs& dialogs_;
};

// True when title passes the Preferred/Sponsored filter of the two boxes.
[[nodiscard]] bool PassesMarkFilter(std::string_view title, bool preferred, bool sponsored);

// A full search that runs in steps, so that a window can return to its main loop between two
// steps and repaint its labels; the tree and the list must stay unchanged until it is done.
class DirectorySearch {
public:
    DirectorySearch(const SearchCriteria& criteria, const DirectoryTree& tree, ResultList& results,
                    SearchProgress& progress);

    // Empties the list and checks the request. Returns true when the search has already ended.
    bool Start();
    // Examines up to maxNodes further nodes. Returns true once the search has ended.
    bool Step(std::size_t maxNodes);
    [[nodiscard]] bool Done() const { return done_; }

private:
    void Finish();

    const SearchCriteria& criteria_;
    const DirectoryTree& tree_;
    ResultList& results_;
    SearchProgress& progress_;
    TextFinder finder_;
    std::size_t next_ = 1;
    std::size_t count_ = 0;
    std::size_t k_ = 1;
    int width_ = 0;
    bool done_ = false;
};

// The full search in one call.
void SearchDirectory(const SearchCriteria& criteria, const DirectoryTree& tree, ResultList& results,
                     SearchProgress& progress);

// The within-results pass: only removes entries from results.
void NarrowResults(const SearchCriteria& criteria, ResultList& results, SearchProgress& progress);

// One Search command: busy cursor, "Matches Found: 0", then the pass that the scope names.
void RunSearch(const SearchCriteria& criteria, const DirectoryTree& tree, ResultList& results,
               SearchProgress& progress);

// The opening common to every Search command (busy cursor, "Matches Found: 0"), for a window
// that then drives a DirectorySearch or calls NarrowResults itself.
void BeginSearchCommand(SearchProgress& progress);

}  // namespace quorvel
