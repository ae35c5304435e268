#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "search/CollationKey.h"
#include "search/SearchEngine.h"
#include "support/LocaleScope.h"
#include "support/ScriptedDialogs.h"

namespace quorvel {
namespace {

using test::LoadFixture;

// Records every notification; the question and the messages go to ScriptedDialogs.
class RecordingProgress : public DialogsSearchProgress {
public:
    // The base class gets the dialogs, so a test must keep its ScriptedDialogs alive for as long
    // as this recorder is in use.
    explicit RecordingProgress(ScriptedDialogs& dialogs) : DialogsSearchProgress(dialogs) {}

    // The parameter hides the vector of the same name, so this-> is needed to reach the member.
    void SetBusy(bool busy) override { this->busy.push_back(busy); }
    // Found labels are kept as the text a user would read. Scan labels are kept whole instead, so
    // that tests can compare their kind and site number.
    void SetFoundLabel(const FoundLabel& label) override { found.push_back(label.Text()); }
    void SetScanLabel(const ScanLabel& label) override { scan.push_back(label); }
    void SetWithinResultsAvailable(bool available) override { within.push_back(available); }
    void SelectFullScope() override { ++fullScopeSelected; }
    void SetResultColumnWidth(int twips) override { columnWidth.push_back(twips); }
    int ResultListWidthTwips() override { return listWidth; }
    // A stand-in font: 100 twips per byte.
    int TitleWidthTwips(std::string_view title) override { return static_cast<int>(title.size()) * 100; }

    // Set this before RunSearch to try another list width; the column width the engine reports
    // depends on it.
    int listWidth = 1500;
    std::vector<bool> busy;
    std::vector<std::string> found;
    std::vector<ScanLabel> scan;
    // An empty vector means the engine said nothing about availability, which is a different
    // outcome from a recorded false.
    std::vector<bool> within;
    int fullScopeSelected = 0;
    std::vector<int> columnWidth;
};

// Reads by index and so gives the titles in sorted order, not in the order of adding. The copies
// stay valid when the list changes later.
std::vector<std::string> Titles(const ResultList& results) {
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < results.Count(); ++i) titles.emplace_back(results[i].title);
    return titles;
}

std::vector<std::string> MessageTitles(const ScriptedDialogs& dialogs) {
    std::vector<std::string> titles;
    for (const auto& shown : dialogs.shown()) titles.push_back(shown.title);
    return titles;
}

// Criteria for a search of the whole directory. Both marks default to off, so Full("") is the
// request the engine refuses.
SearchCriteria Full(std::string text, bool preferred = false, bool sponsored = false) {
    return SearchCriteria{std::move(text), preferred, sponsored, SearchScope::AllCategoriesAndSites};
}
SearchCriteria Within(std::string text, bool preferred = false, bool sponsored = false) {
    return SearchCriteria{std::move(text), preferred, sponsored, SearchScope::WithinResults};
}

TEST(TextFinder, MatchesContiguousTextIgnoringCase) {
    struct Case {
        const char* needle;
        const char* haystack;
        bool found;
    };
    const Case cases[] = {
        {"bbc", "https://www.BBC.co.uk/", true},
        {"BBC", "bbc news", true},
        {"news", "BBC News", true},
        {"aab", "aaab", true},        // a false start right before the match
        {"n ew", "BBC News", false},  // contiguous only
        {"longer than", "long", false},
        {"", "x", true},  // an empty text is in every non-empty text...
        {"", "", false},  // ...and in no empty one
        {"  ", "Two  Spaces", true},
        {"  ", "One Space", false},
        {"caf\xC3\xA9", "CAF\xC3\x89 Archive", true},        // é / É
        {"\xC3\x89T\xC3\x89", "l'\xC3\xA9t\xC3\xA9", true},  // ÉTÉ in l'été
        {"\xC5\xA0", "\xC5\xA1koda", true},                  // Š / š
        {"\xC3\xBF",
         "x\xC5\xB8"
         "es",
         true},  // ÿ finds Ÿ
        {"X\xC5\xB8",
         "ax\xC3\xBF"
         "es",
         true},  // and Ÿ finds ÿ, after ASCII
        {"\xC5\x93",
         "\xC5\x92"
         "uvre",
         true},  // œ / Œ
        {"\xC5\xBE",
         "\xC5\xBD"
         "agreb",
         true},                           // ž / Ž
        {"\xC3\xBF", "\xC5\xB9", false},  // Ź is no Ÿ
        {"\xC3\xBF", "\xC5", false},      // a cut-off lead byte
        {"\xC3\x97", "\xC3\xB7", false},  // × is no letter: not ÷
        {"*p:", "*P:CNN", true},
        {"z", "", false},
        // Long texts go eight bytes at a time: matches in any place of a word, at the very end,
        // across two words; only letters have a second case.
        {"zzz", "aaaaaaaaaaaaaaaaaaaaZZZ", true},
        {"zzz", "aaaaaaaaaaaaaaaaaaaaZZ", false},
        {"gar", "https://www.example.org/GaRdens", true},
        {"den.", "https://www.gardens.example/garden.html", true},
        {"zz", "abcdefgzhijklmnopqrstuvwxyz", false},
        {"{x", "aaaaaaaaaaaaaaaa[x", false},  // '{' and '[' differ in the letters' case bit
        {"`x", "aaaaaaaaaaaaaaaa@x", false},
        {"\xC3\xA9t\xC3\xA9", "aaaaaaaaaaaaaaaaL'\xC3\x89T\xC3\x89", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFinder(c.needle).FoundIn(c.haystack), c.found) << c.needle << " in " << c.haystack;
    }
}

// Runs each row as a full search and checks the list together with the notifications, since a hit
// and a miss must end differently.
TEST(SearchDirectory, FindsByTextAndMarks) {
    struct Case {
        SearchCriteria criteria;
        std::vector<std::string> titles;  // in list order
    };
    // Titles are expected in sorted order, so *P: comes before *S: and both before unmarked
    // titles, wherever the sites stand in the tree. With both marks checked a site needs only one
    // of them.
    const Case cases[] = {
        // title or address; the first "BBC News" of the tree wins over "bbc news" and the later one
        {Full("bbc"), {"BBC News", "Bitesize"}},
        {Full("BBC"), {"BBC News", "Bitesize"}},
        // a category without sites is examined like a site; categories with sites never are
        {Full("news"), {"BBC News", "Empty News Corner"}},
        // the text test ignores case, the marks do not
        {Full("*p:"), {"*p:Britannica", "*P:CNN", "*P:Wikipedia"}},
        {Full("", true, false), {"*P:CNN", "*P:Wikipedia"}},
        {Full("", false, true), {"*S:Acme Tools", "*S:Reuters"}},
        {Full("", true, true), {"*P:CNN", "*P:Wikipedia", "*S:Acme Tools", "*S:Reuters"}},
        {Full("wiki", true, false), {"*P:Wikipedia"}},
        {Full("CAF\xC3\x89"), {"Caf\xC3\xA9 Archive"}},
        // spaces are searched as they stand
        {Full("  "), {"Two  Spaces"}},
        {Full("wiki", false, true), {}},
        {Full("no such text"), {}},
    };
    // One tree serves all rows, as a search only reads it. The count guards the expected titles: a
    // changed fixture stops the test here instead of failing row after row.
    const DirectoryTree tree = LoadFixture();
    ASSERT_EQ(tree.Count(), 15u);
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.criteria.text + "\" P=" + std::to_string(c.criteria.preferred) +
                     " S=" + std::to_string(c.criteria.sponsored));
        ScriptedDialogs dialogs;
        RecordingProgress progress(dialogs);
        ResultList results;
        // This entry matches no row, so it would show up in the title comparison if a full search
        // did not empty the list first.
        results.Add("Left over", "from before");
        RunSearch(c.criteria, tree, results, progress);

        EXPECT_EQ(Titles(results), c.titles);
        // Busy is switched on once and off once, whether or not something was found.
        EXPECT_EQ(progress.busy, (std::vector<bool>{true, false}));
        ASSERT_FALSE(progress.found.empty());
        EXPECT_EQ(progress.found.front(), "Matches Found: 0");
        EXPECT_EQ(progress.found.back(), "Sites Found: " + std::to_string(c.titles.size()));
        // A default ScanLabel is the blank one, so the scan text must be cleared by the end.
        EXPECT_EQ(progress.scan.back(), ScanLabel{});
        // A miss shows one message, makes the narrowing scope unavailable and selects the full
        // scope again, because an empty list leaves nothing to narrow.
        if (c.titles.empty()) {
            EXPECT_EQ(MessageTitles(dialogs), std::vector<std::string>{"Try again"});
            EXPECT_EQ(dialogs.shown()[0].text, "No matches found");
            EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Information);
            EXPECT_EQ(progress.within, std::vector<bool>{false});
            EXPECT_EQ(progress.fullScopeSelected, 1);
        } else {
            EXPECT_TRUE(dialogs.shown().empty());
            // Only the last value is checked here, so this row does not fix how often availability
            // is reported.
            EXPECT_EQ(progress.within.back(), true);
            EXPECT_EQ(progress.fullScopeSelected, 0);
        }
    }
}

// Three sites carry this title: nodes 2, 5 and 15. Only node 2 may enter the list, so its address
// is the one that must survive.
TEST(SearchDirectory, KeepsTheFirstAddressAndReportsEverySiteScanned) {
    const DirectoryTree tree = LoadFixture();
    ScriptedDialogs dialogs;
    RecordingProgress progress(dialogs);
    ResultList results;
    RunSearch(Full("bbc news"), tree, results, progress);

    ASSERT_EQ(results.Count(), 1u);
    EXPECT_EQ(results[0].address, "https://www.bbc.co.uk/news");

    // Every node without children, in tree order; categories with sites are jumped over.
    std::vector<std::size_t> scanned;
    // The recorder also holds scan labels of other kinds, such as the closing blank one, so only
    // the per-site labels are collected.
    for (const ScanLabel& label : progress.scan) {
        if (label.kind == ScanLabel::Kind::ScanningSite) {
            EXPECT_EQ(label.of, 15u);
            scanned.push_back(label.site);
        }
    }
    // Nodes 1, 7 and 14 are missing because they have sites below them. Node 6 is a category too,
    // but it is empty and therefore scanned.
    EXPECT_EQ(scanned, (std::vector<std::size_t>{2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15}));
    EXPECT_EQ((ScanLabel{ScanLabel::Kind::ScanningSite, 15, 15}.Text()), "Scanning Site 15 of 15");
    // The label moves only when the list grows. The refused duplicates at nodes 5 and 15 add no
    // "Matches Found" step.
    EXPECT_EQ(progress.found, (std::vector<std::string>{"Matches Found: 0", "Matches Found: 1", "Sites Found: 1"}));
}

// The expected width is the larger of the list width and the longest title plus 400 twips. With
// 1200 needed, a list of 1500 keeps 1500 and a list of 1000 gets 1200.
TEST(SearchDirectory, WidensTheColumnToTheLongestTitleButNeverBelowTheList) {
    const DirectoryTree tree = LoadFixture();
    struct Case {
        int listWidth;
        int expected;
    };
    // "Bitesize" is 8 bytes, "BBC News" 8 too: 800 + 400 twips.
    for (const Case c : {Case{1500, 1500}, Case{1000, 1200}}) {
        ScriptedDialogs dialogs;
        RecordingProgress progress(dialogs);
        progress.listWidth = c.listWidth;
        ResultList results;
        RunSearch(Full("bbc"), tree, results, progress);
        // Comparing the whole vector also requires that the width is set exactly once per search.
        EXPECT_EQ(progress.columnWidth, std::vector<int>{c.expected});
    }
}

// A refused full search still empties the list and resets the label. A refused narrowing pass
// keeps its list, as a NarrowResults test below shows.
TEST(SearchDirectory, EmptyTextWithoutMarksIsRefusedAndEmptiesTheList) {
    const DirectoryTree tree = LoadFixture();
    ScriptedDialogs dialogs;
    RecordingProgress progress(dialogs);
    ResultList results;
    results.Add("Old", "https://old.example/");
    RunSearch(Full(""), tree, results, progress);

    EXPECT_TRUE(results.Empty());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Invalid Search Request");
    EXPECT_EQ(dialogs.shown()[0].text,
              "Search Text can only be blank if a \"Sponsored\" and/or \"Preferred Site\" option is selected below.");
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Information);
    EXPECT_EQ(dialogs.shown()[0].buttons, MsgButtons::OK);
    // The refusal ends the search before the total is written, so the label stays at its starting
    // text and never reaches "Sites Found".
    EXPECT_EQ(progress.found, std::vector<std::string>{"Matches Found: 0"});
    EXPECT_EQ(progress.busy, (std::vector<bool>{true, false}));
    // With no titles to measure, the column falls back to the plain list width.
    EXPECT_EQ(progress.columnWidth, std::vector<int>{1500});
    EXPECT_TRUE(progress.within.empty());  // availability stays as it was
    EXPECT_TRUE(progress.scan.empty());

    // The list is gone, so a narrowing pass now has nothing to search.
    dialogs.clear();
    // The same recorder is used again, so its vectors now hold both runs and only the last label
    // is compared. The title "Try Again" has a capital A here, unlike the "Try again" shown when
    // nothing matches.
    RunSearch(Within("bbc"), tree, results, progress);
    EXPECT_EQ(MessageTitles(dialogs), std::vector<std::string>{"Try Again"});
    EXPECT_EQ(dialogs.shown()[0].text, "No results to search");
    EXPECT_EQ(progress.found.back(), "Sites Found: 0");
}

// A thousand sites reach the limit at 300, 600 and 900 matches. Answering No at the second
// question keeps 600; answering Yes three times lets the search run to the end with 1000.
TEST(SearchDirectory, AsksToContinueEveryThreeHundredResults) {
    const DirectoryTree tree = LoadFixture(test::ManySitesSource(1000));
    struct Case {
        std::vector<MsgResult> answers;
        std::size_t questions;
        std::size_t kept;
    };
    const Case cases[] = {
        {{MsgResult::No}, 1, 300},
        {{MsgResult::Yes, MsgResult::No}, 2, 600},
        {{MsgResult::Yes, MsgResult::Yes, MsgResult::Yes}, 3, 1000},
    };
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        // The question is asked and answered inside RunSearch, so the answers have to be waiting
        // before the call.
        for (MsgResult answer : c.answers) dialogs.AnswerMsgBox(answer);
        RecordingProgress progress(dialogs);
        ResultList results;
        // The text occurs in the address of each site, so the match count rises by one per site.
        // The category itself is not examined because it has sites.
        RunSearch(Full("many.example"), tree, results, progress);

        ASSERT_EQ(dialogs.shown().size(), c.questions);
        for (std::size_t q = 0; q < c.questions; ++q) {
            const auto& shown = dialogs.shown()[q];
            EXPECT_EQ(shown.title, "Continue Search?");
            EXPECT_EQ(shown.text,
                      "This search has returned many results.  Continuing with this search may take a while longer.  "
                      "Do you wish to continue with this search?");
            EXPECT_EQ(shown.buttons, MsgButtons::YesNo);
            EXPECT_EQ(shown.icon, MsgIcon::Exclamation);
        }
        // The question comes right after the label shows the 300th (600th, ...) match.
        const std::size_t atQuestion = 300 * c.questions;
        // For two questions this looks for "Matches Found: 600" among the labels, so the label was
        // updated for that match too.
        EXPECT_NE(
            std::find(progress.found.begin(), progress.found.end(), "Matches Found: " + std::to_string(atQuestion)),
            progress.found.end());
        // Answering No stops the scan but keeps what was found; the closing labels and the busy
        // state are then handled as after a complete search.
        EXPECT_EQ(results.Count(), c.kept);
        EXPECT_EQ(results[0].title, "Site 00001");
        EXPECT_EQ(progress.found.back(), "Sites Found: " + std::to_string(c.kept));
        EXPECT_EQ(progress.scan.back(), ScanLabel{});
        EXPECT_EQ(progress.busy.back(), false);
    }
}

// Each row fills a fresh list with a full search and then narrows it, so no row depends on what
// another one removed.
TEST(NarrowResults, RemovesByTheTable) {
    const DirectoryTree tree = LoadFixture();
    struct Case {
        SearchCriteria criteria;
        std::vector<std::string> titles;
    };
    // Every case starts from the nine results of "." (every site address has a dot).
    const Case cases[] = {
        {Within("cnn"), {"*P:CNN"}},
        {Within("CNN", true, false), {"*P:CNN"}},
        // a box checked and a text of spaces: the marks alone decide
        {Within("   ", true, false), {"*P:CNN", "*P:Wikipedia"}},
        {Within(" ", false, true), {"*S:Acme Tools", "*S:Reuters"}},
        {Within("", true, true), {"*P:CNN", "*P:Wikipedia", "*S:Acme Tools", "*S:Reuters"}},
        // a box checked and a real text: both must pass (the text as typed, not trimmed)
        {Within("wiki", true, true), {"*P:Wikipedia"}},
        {Within(" wiki", true, true), {}},
        // no box: the text as typed, spaces included
        {Within("  "), {"Two  Spaces"}},
        {Within("nothing like this"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.criteria.text + "\" P=" + std::to_string(c.criteria.preferred) +
                     " S=" + std::to_string(c.criteria.sponsored));
        ScriptedDialogs dialogs;
        RecordingProgress first(dialogs);
        ResultList results;
        RunSearch(Full("."), tree, results, first);
        // Saved now because the second search shrinks the list. The nine leave out the duplicates
        // at nodes 5 and 15 and the empty category, whose title has no dot.
        const std::size_t before = results.Count();
        ASSERT_EQ(before, 9u);
        // A second recorder keeps the notifications of the narrowing pass apart from those of the
        // first search. The dialogs can be shared because the first search shows no message.
        RecordingProgress progress(dialogs);

        RunSearch(c.criteria, tree, results, progress);
        EXPECT_EQ(Titles(results), c.titles);
        EXPECT_EQ(progress.scan.front(), (ScanLabel{ScanLabel::Kind::Scanning, 0, 0}));
        EXPECT_EQ(progress.scan.back(), ScanLabel{});
        // "Matches Found: 0", one "Matches Remaining" per entry, counting down, then the total.
        ASSERT_EQ(progress.found.size(), before + 2);
        // Index 0 holds "Matches Found: 0" and indexes 1 to 9 hold one label per entry. So
        // found[9] is the last "Matches Remaining" and must already equal the number of titles
        // kept.
        EXPECT_EQ(progress.found[before], "Matches Remaining: " + std::to_string(c.titles.size()));
        EXPECT_EQ(progress.found.back(), "Sites Found: " + std::to_string(c.titles.size()));
        // Narrowing only removes titles, and the column keeps the width set by the full search.
        EXPECT_TRUE(progress.columnWidth.empty());
        if (c.titles.empty()) {
            EXPECT_EQ(MessageTitles(dialogs), std::vector<std::string>{"Try again"});
            EXPECT_EQ(progress.within, std::vector<bool>{false});
            EXPECT_EQ(progress.fullScopeSelected, 1);
        } else {
            EXPECT_TRUE(dialogs.shown().empty());
            EXPECT_EQ(progress.fullScopeSelected, 0);
        }
    }
}

// Unlike a refused full search, this one must keep the two entries, and the closing label counts
// them again.
TEST(NarrowResults, EmptyTextWithoutMarksLeavesTheListAlone) {
    const DirectoryTree tree = LoadFixture();
    ScriptedDialogs dialogs;
    RecordingProgress first(dialogs);
    ResultList results;
    RunSearch(Full("bbc"), tree, results, first);
    RecordingProgress progress(dialogs);

    RunSearch(Within(""), tree, results, progress);
    EXPECT_EQ(Titles(results), (std::vector<std::string>{"BBC News", "Bitesize"}));
    EXPECT_EQ(MessageTitles(dialogs), std::vector<std::string>{"Invalid Search Request"});
    EXPECT_EQ(progress.found.back(), "Sites Found: 2");
    EXPECT_EQ(progress.scan.back(), ScanLabel{});
    EXPECT_EQ(progress.busy, (std::vector<bool>{true, false}));
}

TEST(ResultList, OrdersByTitleAndRefusesTitlesEqualIgnoringCase) {
    ResultList list;
    EXPECT_TRUE(list.Add("beta", "b"));
    EXPECT_TRUE(list.Add("Alpha", "a"));
    EXPECT_EQ(list[0].title, "Alpha");  // reading sorts; adding goes on from there
    EXPECT_FALSE(list.Add("ALPHA", "other"));
    EXPECT_FALSE(list.Add("BETA", "other"));
    EXPECT_TRUE(list.Add("*S:Zed", "z"));
    EXPECT_TRUE(list.Add("\xC3\x89t\xC3\xA9", "e"));  // Été
    EXPECT_FALSE(list.Add("\xC3\xA9T\xC3\x89", "e2"));
    EXPECT_TRUE(
        list.Add("x\xC5\xB8"
                 "es",
                 "y"));  // xŸes
    EXPECT_FALSE(
        list.Add("X\xC3\xBF"
                 "es",
                 "y2"));  // Xÿes is the same title
    EXPECT_TRUE(
        list.ContainsTitle("X\xC5\xB8"
                           "ES"));
    EXPECT_EQ(FoldCase("\xC5\xB8\xC5\x92\xC5\xA0\xC5\xBD"), "\xC3\xBF\xC5\x93\xC5\xA1\xC5\xBE");
    EXPECT_TRUE(list.ContainsTitle("BeTa"));
    ASSERT_EQ(list.Count(), 5u);
    const char* titles[] = {"*S:Zed", "Alpha", "beta",
                            "x\xC5\xB8"
                            "es",
                            "\xC3\x89t\xC3\xA9"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(list[i].title, titles[i]);
    EXPECT_EQ(list[1].address, "a");
    EXPECT_EQ(list[1].address.data()[1], '\0');

    list.Retain({true, false, true, false, true});
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_FALSE(list.ContainsTitle("alpha"));
    EXPECT_TRUE(list.ContainsTitle("beta"));
    EXPECT_TRUE(list.Add("alpha", "again"));  // a removed title may come back
    EXPECT_EQ(list[1].address, "again");
    EXPECT_EQ(list[2].title, "beta");

    // Titles past eight bytes, alike but for case in every word, or for their last character.
    ResultList longer;
    EXPECT_TRUE(longer.Add("A Long Title Of Many Words 000123", "l1"));
    EXPECT_FALSE(longer.Add("a long title of MANY words 000123", "l2"));
    EXPECT_TRUE(longer.Add("A Long Title Of Many Words 000124", "l3"));
    EXPECT_FALSE(longer.Add("A LONG TITLE OF MANY WORDS 000124", "l4"));
    EXPECT_EQ(longer.Count(), 2u);
}

// The order comes from the collation in force, so each row names its locale.
TEST(ResultList, SortsByTheLocalesCollationWithMarkedTitlesFirst) {
    struct Case {
        const char* locale;
        std::vector<std::string> added;  // in this order
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        // Accented letters among their base letters, letter case aside.
        {"en_US.UTF-8",
         {"Zebra",
          "\xC3\x89"
          "cole",
          "apple", "Eagle", "eve"},
         {"apple", "Eagle",
          "\xC3\x89"
          "cole",
          "eve", "Zebra"}},
        // Preferred titles, then Sponsored ones, each in collation order after the mark.
        {"en_US.UTF-8",
         {"Alpha", "*S:Beta", "*P:Zed",
          "*P:\xC3\xA9"
          "cole",
          "*S:alpha"},
         {"*P:\xC3\xA9"
          "cole",
          "*P:Zed", "*S:alpha", "*S:Beta", "Alpha"}},
        // One entry per title ignoring case; a title without the accent is another title.
        {"en_US.UTF-8",
         {"\xC3\x89"
          "cole",
          "\xC3\xA9"
          "COLE",
          "ecole"},
         {"ecole",
          "\xC3\x89"
          "cole"}},
        // Without a collation of its own the locale orders code points: É after Z.
        {"C.UTF-8",
         {"Zebra",
          "\xC3\x89"
          "cole",
          "apple", "Eagle"},
         {"apple", "Eagle", "Zebra",
          "\xC3\x89"
          "cole"}},
    };
    for (const Case& c : cases) {
        // Must be in place before the list is first read, since reading is what sorts it. Only the
        // collation category is named; other locale settings are not the subject here.
        test::LocaleScope locale(LC_COLLATE, c.locale);
        // Needs the locale to be installed on the machine. Without this stop the row would compare
        // its titles under some other collation.
        ASSERT_TRUE(locale.ok()) << c.locale;
        ResultList list;
        // The result of Add is ignored because one row adds a duplicate on purpose. Building the
        // address from the title lets the loop below check that sorting moves both together.
        for (const std::string& title : c.added) list.Add(title, "address of " + title);
        std::vector<std::string> listed;
        for (std::size_t i = 0; i < list.Count(); ++i) {
            listed.emplace_back(list[i].title);
            EXPECT_EQ(list[i].address, "address of " + listed.back());
        }
        EXPECT_EQ(listed, c.listed) << c.locale << ", first added " << c.added.front();
    }
}

// Every locale of the tests: languages whose ASCII letters the keys' table learns, one where
// two letters collate as one ("ch" in Czech, after "h"), where the table must not be trusted, and
// those that collate by code point.
struct CollationLocale {
    const char* name;
    bool learnt;  // ASCII titles get the beginning of their key from the table
};
constexpr CollationLocale kCollationLocales[] = {{"en_US.UTF-8", true}, {"de_DE.UTF-8", true},  {"fr_FR.UTF-8", true},
                                                 {"sv_SE.UTF-8", true}, {"cs_CZ.UTF-8", false}, {"C.UTF-8", false},
                                                 {"C", false}};

// GLib's collation key of the folded text, repaired where it is not UTF-8.
std::string GLibKeyOfFolded(std::string_view text) {
    const std::string folded = FoldCase(text);
    g_autofree gchar* valid = g_utf8_make_valid(folded.data(), static_cast<gssize>(folded.size()));
    g_autofree gchar* key = g_utf8_collate_key(valid, -1);
    return key;
}

// Titles made of a few pieces each: letters, Czech's "ch", digits, blanks and marks that the
// first level of a key passes over (so that many titles are alike there), capitals, and accented
// letters that take GLib's way.
std::vector<std::string> GeneratedTitles(unsigned count) {
    static const char* pieces[] = {"a",        "b",        "c",  "h",        "ch", "CH",       "z", "Z",
                                   "0",        "9",        " ",  "-",        ".",  "'",        "&", "\xC3\x89",
                                   "\xC3\xA9", "\xC3\x9F", "ae", "\xC3\xA4", "o",  "\xC3\xB6", "i"};
    std::vector<std::string> titles;
    for (unsigned n = 0; n < count; ++n) {
        std::string title;
        for (unsigned v = n * 2654435761u + 7, length = 1 + n % 6; length-- > 0; v = v * 1103515245u + 12345u)
            title += pieces[(v >> 16) % std::size(pieces)];
        titles.push_back(std::move(title));
    }
    return titles;
}

// The keys are GLib's collation keys of the folded text, whole or their beginnings, in locales
// that collate by language and in those that collate by code point: ASCII titles of every sort
// (the quick path), accented ones, and damaged ones (a NUL, a cut-off character).
TEST(CollationKeys, AreTheKeysGLibMakesOfTheFoldedTextOrTheirBeginnings) {
    std::vector<std::string> texts = {"",
                                      "Apple",
                                      "apple pie",
                                      "Apple-Pie",
                                      "apple_pie 2",
                                      "APPLE PIE 10",
                                      "  leading blanks",
                                      "tab\there",
                                      "\x01control\x7f",
                                      "a.b,c;d:e!f?g(h)i[j]k{l}m<n>o/p\\q|r~s`t^u'v\"w#x$y%z&+=*@",
                                      "Chata a hrad",
                                      "\xC3\x89"
                                      "cole",
                                      "caf\xC3\xA9 au lait",
                                      "\xC5\xB8"
                                      "es",
                                      "\xEF\xAC\x81"
                                      "ne print",  // the ligature fi, which normalising takes apart
                                      std::string("nul\0inside", 10),
                                      "cut \xC3"};
    // And a spread of ASCII titles from a small alphabet of letters, digits, blanks and marks.
    const std::string alphabet = "aAbZz09 -.'&/cCh";
    for (unsigned n = 0; n < 600; ++n) {
        std::string text;
        for (unsigned v = n * 2654435761u, length = 1 + n % 9; length-- > 0; v = v * 1103515245u + 12345u)
            text += alphabet[(v >> 16) % alphabet.size()];
        texts.push_back(text);
    }
    for (const CollationLocale& locale : kCollationLocales) {
        test::LocaleScope scope(LC_COLLATE, locale.name);
        ASSERT_TRUE(scope.ok()) << locale.name;
        CollationKeys keys;
        EXPECT_EQ(keys.CodePointOrder(), std::string_view(locale.name).starts_with("C"));
        EXPECT_EQ(keys.LearntFirstLevel(), locale.learnt) << locale.name;
        for (const std::string& text : texts) {
            const std::string expected = GLibKeyOfFolded(text);
            std::string whole = "before";
            keys.AppendWhole(text, whole);
            EXPECT_EQ(whole, "before" + expected) << locale.name << ": \"" << text << "\"";
            std::string key = "before";
            if (keys.Append(text, key)) {
                EXPECT_EQ(key, "before" + expected) << locale.name << ": \"" << text << "\"";
            } else {
                EXPECT_LT(key.size(), whole.size()) << locale.name << ": \"" << text << "\"";
                EXPECT_TRUE(whole.starts_with(key)) << locale.name << ": \"" << text << "\"";
            }
        }
    }
}

// The list orders thousands of titles, many of them alike on the first level of their keys, as
// GLib's collation keys of the folded titles do, in every locale.
TEST(ResultList, OrdersAsGLibsKeysOfTheFoldedTitlesDo) {
    const std::vector<std::string> titles = GeneratedTitles(3000);
    for (const CollationLocale& locale : kCollationLocales) {
        test::LocaleScope scope(LC_COLLATE, locale.name);
        ASSERT_TRUE(scope.ok()) << locale.name;
        ResultList list;
        std::vector<std::pair<std::string, std::string>> expected;  // key, title
        for (const std::string& title : titles) {
            if (list.Add(title, "")) expected.emplace_back(GLibKeyOfFolded(title), title);
        }
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            if (const int c = a.first.compare(b.first); c != 0) return c < 0;
            return FoldedCompare(a.second, b.second) < 0;
        });
        ASSERT_EQ(list.Count(), expected.size()) << locale.name;
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (list[i].title != expected[i].second && wrong++ < 5)
                ADD_FAILURE() << locale.name << " at " << i << ": \"" << list[i].title << "\", expected \""
                              << expected[i].second << "\"";
        }
        EXPECT_EQ(wrong, 0u) << locale.name;
    }
}

}  // namespace
}  // namespace quorvel
