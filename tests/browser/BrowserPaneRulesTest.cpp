/*
 * Checks BrowserPaneRules without a real browser or window: a fake control holds the location and
 * title that the rules read and logs the commands they send, and a fake view holds what they
 * display. Tests describe browsing as short text scripts, which a small driver turns into user
 * actions and control events on the rules, in the order given. Expectations are then read from the
 * fakes and from the rules' own accessors. What the control shows is set separately from the
 * events, so a script must put its page step before the event that is to read it. The address list
 * is tested by a table of scripts, while captions, status, progress, focus and commands have tests
 * of their own.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "QuorvelConfig.h"
#include "browser/BrowserPaneRules.h"
#include "support/FakePane.h"

namespace quorvel {
namespace {

using test::FakeControl;
using test::FakeView;

// One browser window's pane with a fake control and view, driven by a script of steps:
//   type <text>        the user puts text into the address box (no key events)
//   key <c>            a character typed into the box ("enter" for Enter)
//   go                 the "Go" button         choose <text>   a list entry is chosen
//   suggest <url>      a suggestion from the history is opened
//   before <url>       BeforeNavigate2         commit <url>    NavigateComplete2
//   done <url>         DocumentComplete        status <text>   StatusTextChange ("" allowed)
//   page <url> [<title words>]                 what the control shows from now on
//   progress <p> <max>                         csc <command> <0|1>
//   load <url> [<title>]   the control's full sequence for one page: before, page, commit, done, status Done
//   focus <in|out>     the address box gains or loses the focus     navigate <url>  tree, Home
struct Pane {
    // The rules get the two fakes that live beside them in this struct, so what a script does can
    // be read back from control and view afterwards.
    explicit Pane(PaneKind kind) : rules(kind, control, view) {}

    void Run(const std::vector<std::string>& script) {
        for (const auto& line : script) Step(line);
    }

    // Splits a line into its first word and the remainder. A verb followed by nothing, such as
    // "type " or "status ", leaves arg empty, which is how scripts express an empty address box or
    // an empty status text.
    void Step(const std::string& line) {
        std::istringstream in(line);
        std::string verb, arg;
        in >> verb;
        std::getline(in >> std::ws, arg);
        auto first = [&arg] { return arg.substr(0, arg.find(' ')); };
        auto rest = [&arg] {
            const auto space = arg.find(' ');
            return space == std::string::npos ? std::string() : arg.substr(space + 1);
        };
        if (verb == "type") {
            view.address = arg;
        } else if (verb == "key") {
            // Only the exact word "enter" means the Enter key; otherwise the first character of
            // the argument is sent. A key step with no argument makes at(0) throw.
            rules.AddressKeyPress(arg == "enter" ? kEnterKey : static_cast<char32_t>(arg.at(0)));
        } else if (verb == "go") {
            rules.Go();
        } else if (verb == "choose") {
            // The text is put into the box before the rules are told, because AddressEntryChosen
            // takes no argument.
            view.address = arg;
            rules.AddressEntryChosen();
        } else if (verb == "suggest") {
            view.address = arg;
            rules.SuggestionChosen(arg);
        } else if (verb == "before") {
            rules.BeforeNavigate2(arg);
        } else if (verb == "commit") {
            rules.NavigateComplete2(arg);
        } else if (verb == "done") {
            rules.DocumentComplete(arg);
        } else if (verb == "status") {
            rules.StatusTextChange(arg);
        } else if (verb == "page") {
            // Changes only what the fake control reports. No rule runs here, so the view keeps its
            // old content until a later event makes the rules look at the control.
            control.location = first();
            control.title = rest();
        } else if (verb == "progress") {
            std::istringstream numbers(arg);
            std::int32_t p = 0, max = 0;
            numbers >> p >> max;
            rules.ProgressChange(p, max);
        } else if (verb == "csc") {
            std::istringstream numbers(arg);
            int command = 0, enable = 0;
            numbers >> command >> enable;
            rules.CommandStateChange(command, enable != 0);
        } else if (verb == "focus") {
            rules.AddressFocusChanged(arg == "in");
        } else if (verb == "navigate") {
            rules.Navigate(arg);
        } else if (verb == "load") {
            Run({"before " + first(), "page " + arg, "commit " + first(), "done " + first(), "status Done"});
        } else {
            // A misspelt verb fails the test instead of being skipped, which could let a script
            // pass without doing what it says.
            ADD_FAILURE() << "unknown step " << line;
        }
    }

    // Members are constructed in the order of declaration, so both fakes must stay above rules,
    // whose constructor is handed them.
    FakeControl control;
    FakeView view;
    BrowserPaneRules rules;
};

// Counts downwards to match a list with the newest entry first: Entries(16, 2) gives site16 to
// site2, fifteen addresses. It is empty when from is less than to.
std::vector<std::string> Entries(int from, int to) {
    std::vector<std::string> entries;
    for (int i = from; i >= to; --i) entries.push_back("http://site" + std::to_string(i) + "/");
    return entries;
}

struct ListCase {
    const char* name;
    PaneKind kind;
    std::vector<std::string> script;
    std::vector<std::string> list;       // the address list afterwards, newest first
    std::vector<std::string> navigated;  // the Navigate calls made
};

// GoogleTest finds this overload through the namespace of ListCase and prints the case name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class AddressListTest : public testing::TestWithParam<ListCase> {};

// The list is checked twice, as shown by the view and as kept by the rules, so that the two cannot
// drift apart. The record flag must be down at the end, so a case's script has to finish with any
// requested recording used up.
TEST_P(AddressListTest, EntersOnlyThroughTypedNavigation) {
    const ListCase& c = GetParam();
    Pane pane(c.kind);
    pane.Run(c.script);
    EXPECT_EQ(pane.view.list, c.list);
    EXPECT_EQ(std::vector<std::string>(pane.rules.AddressList().begin(), pane.rules.AddressList().end()), c.list);
    std::vector<std::string> navigated;
    // Cuts the nine characters of "Navigate " off each logged call. This relies on scripts that
    // cause Navigate calls only: a shorter entry such as "Stop" would make substr throw.
    for (const auto& call : pane.control.calls) navigated.push_back(call.substr(std::string("Navigate ").size()));
    EXPECT_EQ(navigated, c.navigated);
    EXPECT_FALSE(pane.rules.RecordNavigation());
}

// The typed text and the address that the control reports are separate arguments, because the list
// is expected to hold the second while the Navigate call carries the first.
std::vector<std::string> Typed(const std::string& text, const std::string& normalised) {
    return {"type " + text, "key enter", "load " + normalised + " Title"};
}

std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Visits site1 first and site<count> last, so after FillList(15) the newest address is site15, and
// one more recorded address pushes out site1.
std::vector<std::string> FillList(int count) {
    std::vector<std::vector<std::string>> parts;
    for (int i = 1; i <= count; ++i) {
        const std::string url = "http://site" + std::to_string(i) + "/";
        parts.push_back(Typed(url, url));
    }
    return Concat(parts);
}

// Oldest first, in the order in which the calls are made, which is the reverse of the order
// Entries uses for the list.
std::vector<std::string> NavigatedFill(int count) {
    std::vector<std::string> urls;
    for (int i = 1; i <= count; ++i) urls.push_back("http://site" + std::to_string(i) + "/");
    return urls;
}

// Each case gives name, window kind, script, expected list and expected Navigate calls. The last
// two can differ: when a keystroke in a secondary window records a followed link, the list grows
// without a Navigate call, so the limit case ends with site16 in the list but only fifteen calls.
// The case names become test names through the lambda at the end, so they must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddressListTest,
    testing::Values(
        ListCase{"EnterRecordsTheReportedAddressNotTheTypedText",
                 PaneKind::Main,
                 Typed("example.com", "http://example.com/"),
                 {"http://example.com/"},
                 {"example.com"}},
        ListCase{"GoButtonRecordsToo",
                 PaneKind::Main,
                 {"type a.test", "go", "load http://a.test/ A"},
                 {"http://a.test/"},
                 {"a.test"}},
        ListCase{
            "EmptyBoxEnterOrGoDoesNothing", PaneKind::Main, {"type ", "key enter", "go", "load http://x/ X"}, {}, {}},
        ListCase{"SameAddressTwiceIsListedTwice",
                 PaneKind::Main,
                 Concat({Typed("http://a/", "http://a/"), Typed("http://a/", "http://a/")}),
                 {"http://a/", "http://a/"},
                 {"http://a/", "http://a/"}},
        ListCase{"LinksTreeAndListAddNothing",
                 PaneKind::Main,
                 {"load http://link/ L", "choose http://old/", "load http://old/ O"},
                 {},
                 {"http://old/"}},
        ListCase{"FifteenStayFifteenNewestFirst", PaneKind::Main,
                 Concat({FillList(15), Typed("http://site16/", "http://site16/")}), Entries(16, 2), NavigatedFill(16)},
        ListCase{"OtherKeysDoNotRecordInTheMainWindow",
                 PaneKind::Main,
                 {"type abc", "key d", "load http://link/ L"},
                 {},
                 {}},
        ListCase{"SecondaryKeystrokeRecordsTheNextNavigation",
                 PaneKind::Secondary,
                 {"type abc", "key d", "load http://link/ L"},
                 {"http://link/"},
                 {}},
        // What was typed to find a suggestion is no typed address, in either window.
        ListCase{"SuggestionsAddNothing",
                 PaneKind::Main,
                 {"type deb", "key i", "suggest http://debian/", "load http://debian/ D"},
                 {},
                 {"http://debian/"}},
        ListCase{"SuggestionsAddNothingInTheSecondaryWindow",
                 PaneKind::Secondary,
                 {"type deb", "key i", "suggest http://debian/", "load http://debian/ D"},
                 {},
                 {"http://debian/"}},
        ListCase{"SecondaryKeystrokeInEmptyBoxRecordsNothing",
                 PaneKind::Secondary,
                 {"type ", "key a", "load http://link/ L"},
                 {},
                 {}},
        // A keystroke-recorded navigation made no room first; the list still keeps its limit.
        ListCase{"SecondaryListNeverExceedsTheLimit", PaneKind::Secondary,
                 Concat({FillList(15), {"type x", "key y", "load http://site16/ L"}}), Entries(16, 2),
                 NavigatedFill(15)},
        // A recorded navigation that never completes: the next completion of any navigation
        // inserts the address reported at the start.
        ListCase{"UnfinishedRecordedNavigationInsertsAtNextCompletion",
                 PaneKind::Main,
                 {"type typed", "key enter", "before http://typed/", "load http://other/ O"},
                 {"http://other/"},
                 {"typed"}},
        // Frames: each frame's start replaces PendingURL, but recording happened at the page's commit.
        ListCase{"FramesAfterCommitDoNotChangeTheRecordedAddress",
                 PaneKind::Main,
                 {"type http://f/", "key enter", "before http://f/", "page http://f/ F", "commit http://f/",
                  "before http://f/a.htm", "commit http://f/a.htm", "done http://f/"},
                 {"http://f/"},
                 {"http://f/"}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// The caption, the address box and the progress bar through one navigation's events.
TEST(BrowserPaneEvents, CaptionNamesTheAddressWhileLoadingAndTheTitleAfter) {
    Pane pane(PaneKind::Main);
    // Only the start event has been sent and the control has no page yet, so the address shown and
    // the caption can come from nowhere but the event's argument.
    pane.Run({"before http://a.test/start"});
    EXPECT_EQ(pane.view.caption, "Quorvel - http://a.test/start");
    EXPECT_EQ(pane.view.address, "http://a.test/start");
    EXPECT_EQ(pane.rules.PendingURL(), "http://a.test/start");
    EXPECT_TRUE(pane.view.progressVisible);
    EXPECT_EQ(pane.view.progress, 0);

    // A redirect: the control reports the final address at completion.
    pane.Run({"page http://a.test/final A Page", "commit http://a.test/final"});
    EXPECT_EQ(pane.view.address, "http://a.test/final");
    EXPECT_EQ(pane.view.caption, "Quorvel - A Page");
    EXPECT_TRUE(pane.view.progressVisible);

    // Completion puts the title into the status panel and hides the progress bar; the "Done" text
    // that follows then replaces the title with the main window's idle line. The fitting timer
    // stays at zero starts because this is a main window.
    pane.Run({"done http://a.test/final"});
    EXPECT_EQ(pane.view.status, "A Page");
    EXPECT_FALSE(pane.view.progressVisible);
    EXPECT_EQ(pane.view.fittingStarts, 0);
    pane.Run({"status Done"});
    EXPECT_EQ(pane.view.status, kAdvertisingLine);
}

// A title that begins with "Quorvel" in exactly this case is replaced as a whole by "Orvantis".
// "Quorve" is one letter short and "QUORVEL home" differs in case, so both pass through unchanged,
// and an empty title leaves the bare prefix.
TEST(BrowserPaneEvents, CaptionFromTitleTable) {
    const struct {
        const char* title;
        const char* caption;
    } cases[] = {
        {"Quorvel Home", "Quorvel - Orvantis"},
        {"Quorvel", "Quorvel - Orvantis"},
        {"QUORVEL home", "Quorvel - QUORVEL home"},
        {"quorvel", "Quorvel - quorvel"},
        {"Quorve", "Quorvel - Quorve"},
        {"", "Quorvel - "},
        {"News", "Quorvel - News"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptionFromTitle(c.title), c.caption) << c.title;
        Pane pane(PaneKind::Main);
        // The same table is run through a full load as well, to show that the rules use this
        // function for the caption of a real navigation. With an empty title the line ends in a
        // space and the page gets no title.
        pane.Run({"load http://t/ " + std::string(c.title)});
        EXPECT_EQ(pane.view.caption, c.caption) << c.title;
    }
}

TEST(BrowserPaneEvents, InternalPagesLeaveAddressCaptionAndProgressAlone) {
    for (PaneKind kind : {PaneKind::Main, PaneKind::Secondary}) {
        Pane pane(kind);
        // A normal page is loaded first so that there is an address, a caption and a pending URL
        // which the start of the internal page could wrongly overwrite.
        pane.Run({"load http://a/ A", "before res://ieframe.dll/dnserror.htm"});
        EXPECT_EQ(pane.view.address, "http://a/");
        EXPECT_EQ(pane.view.caption, "Quorvel - A");
        EXPECT_FALSE(pane.view.progressVisible);
        EXPECT_EQ(pane.rules.PendingURL(), "http://a/");

        pane.Run({"page res://ieframe.dll/dnserror.htm Cannot find server", "commit res://ieframe.dll/dnserror.htm"});
        // The caption still follows the document at completion.
        EXPECT_EQ(pane.view.caption, "Quorvel - Cannot find server");
        // The caption already matches the document's title, so a second write of the same text
        // would go unnoticed. The marker makes any write by the completion event visible.
        pane.view.caption = "unchanged";
        pane.Run({"done res://ieframe.dll/dnserror.htm"});
        EXPECT_EQ(pane.view.address, "http://a/");
        EXPECT_EQ(pane.view.caption, "unchanged");
        EXPECT_EQ(pane.view.status, "Cannot find server");  // status panel is set regardless
    }
    // The test is case-sensitive and only on the first three characters.
    EXPECT_TRUE(IsInternalAddress("res://x"));
    EXPECT_TRUE(IsInternalAddress("resource:///x"));
    EXPECT_FALSE(IsInternalAddress("RES://x"));
    EXPECT_FALSE(IsInternalAddress("http://res/"));
}

TEST(BrowserPaneEvents, SecondaryWindowTestsTheLocationForInternalPages) {
    // The main window tests the event's address, the secondary window the control's location.
    Pane main(PaneKind::Main), secondary(PaneKind::Secondary);
    for (Pane* pane : {&main, &secondary}) {
        pane->Run({"type kept", "page res://error/ E", "commit http://a/"});
    }
    EXPECT_EQ(main.view.address, "res://error/");
    EXPECT_EQ(secondary.view.address, "kept");
    for (Pane* pane : {&main, &secondary}) {
        pane->Run({"type kept", "page http://a/ A", "commit res://x/"});
    }
    EXPECT_EQ(main.view.address, "kept");
    EXPECT_EQ(secondary.view.address, "http://a/");
}

// The alternative address is swapped for the site address only when the whole string matches,
// including its final slash and letter case. The near misses are shown as they came.
TEST(BrowserPaneEvents, DirectoryAltAddressIsShownAsTheSiteAddress) {
    const std::string alt = config::kDirectoryAltURL;
    std::string upper = alt;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const struct {
        std::string url;
        std::string shown;
    } cases[] = {
        {alt, config::kDirectorySiteURL},
        {alt.substr(0, alt.size() - 1), alt.substr(0, alt.size() - 1)},  // without its trailing slash
        {upper, upper},                                                  // another letter case
    };
    // These two checks guard the table itself: if the configured address had no final slash or no
    // lower-case letter, the second or third case would no longer test what it is there for.
    ASSERT_EQ(alt.back(), '/');
    ASSERT_NE(upper, alt);
    for (const auto& c : cases) {
        for (PaneKind kind : {PaneKind::Main, PaneKind::Secondary}) {
            Pane pane(kind);
            pane.Run({"before " + c.url, "page " + c.url + " Directory", "commit " + c.url});
            EXPECT_EQ(pane.view.address, c.shown) << c.url;
            EXPECT_EQ(pane.view.caption, "Quorvel - Directory");
        }
    }
}

// "Done" and the empty text both count as having nothing to say, and the window falls back to its
// idle text: a fixed line in the main window, the page's title in a secondary one. The comparison
// respects case, so "done" is shown as it is.
TEST(BrowserPaneEvents, StatusTextTable) {
    const struct {
        PaneKind kind;
        const char* text;
        const char* shown;
    } cases[] = {
        {PaneKind::Main, "http://hovered/link", "http://hovered/link"},
        {PaneKind::Main, "Done", kAdvertisingLine},
        {PaneKind::Main, "", kAdvertisingLine},
        {PaneKind::Secondary, "http://hovered/link", "http://hovered/link"},
        {PaneKind::Secondary, "Done", "Page Name"},
        {PaneKind::Secondary, "", "Page Name"},
        {PaneKind::Main, "done", "done"},
    };
    for (const auto& c : cases) {
        Pane pane(c.kind);
        pane.Run({"page http://p/ Page Name"});
        pane.rules.StatusTextChange(c.text);
        EXPECT_EQ(pane.view.status, c.shown) << c.text;
    }
    // A page without a title is named by its address.
    Pane untitled(PaneKind::Secondary);
    untitled.Run({"page http://untitled/", "status Done"});
    EXPECT_EQ(untitled.view.status, "http://untitled/");
}

TEST(BrowserPaneEvents, ADownloadsEndStaysUntilThereIsNews) {
    for (PaneKind kind : {PaneKind::Main, PaneKind::Secondary}) {
        Pane pane(kind);
        // The load that became the download may end after the download itself.
        pane.Run({"load http://a/ A", "before http://a/file.zip"});
        pane.rules.DownloadEnded("Download complete: /d/file.zip");
        // None of these events counts as news: the commit and completion of the interrupted load,
        // the "Done" text and the empty status text must all leave the download's message in
        // place.
        pane.Run({"commit http://a/", "done http://a/", "status Done", "status "});
        EXPECT_EQ(pane.view.status, "Download complete: /d/file.zip");
        pane.rules.TitleArrivedLate();
        EXPECT_EQ(pane.view.status, "Download complete: /d/file.zip");
        // A link pointed at is news, and so is a new navigation.
        pane.Run({"status http://a/link"});
        EXPECT_EQ(pane.view.status, "http://a/link");
        pane.rules.DownloadEnded("Download of f.bin cancelled");
        // The start of this load releases the message, so the later "Done" brings back the usual
        // idle text: the fixed line in the main window, the title "B" in the secondary one.
        pane.Run({"load http://b/ B"});
        EXPECT_EQ(pane.view.status, kind == PaneKind::Main ? kAdvertisingLine : "B");
    }
}

// Values out of range are rejected, as is a progress too large to be multiplied by 100 in 32 bits:
// 21474836 * 100 is 2147483600 and fits, while 21474837 * 100 is 2147483700 and exceeds
// 2147483647. The 3 of 7 case expects a quotient of floats, because one computed in double would
// differ by more than EXPECT_DOUBLE_EQ tolerates.
TEST(BrowserPaneEvents, ProgressTable) {
    const struct {
        std::int32_t progress, max;
        double percent;  // negative: the bar keeps its value
    } cases[] = {
        {50, 200, 25},       {0, 100, 0},           {100, 100, 100},           {101, 100, -1},
        {1, 0, -1},          {-1, 100, -1},         {21474836, 21474836, 100}, {21474837, 21474837, -1},
        {-21474837, -1, -1}, {3, 7, 300.0f / 7.0f}, {10000, 10000, 100},
    };
    for (const auto& c : cases) {
        // Any negative result means "no value", so both sides are reduced to -1 before they are
        // compared; the exact negative number is not part of the contract.
        EXPECT_DOUBLE_EQ(ProgressPercent(c.progress, c.max) < 0 ? -1 : ProgressPercent(c.progress, c.max),
                         c.percent < 0 ? -1 : c.percent)
            << c.progress << "/" << c.max;
        Pane pane(PaneKind::Main);
        // A starting value that no case expects as its result, so a bar left alone can be told
        // from one that was set, even to 0.
        pane.view.progress = 42;
        pane.rules.ProgressChange(c.progress, c.max);
        EXPECT_DOUBLE_EQ(pane.view.progress, c.percent < 0 ? 42 : c.percent) << c.progress << "/" << c.max;
    }
}

// Command 2 drives the Back button and command 1 the Forward button; the two are switched
// independently.
TEST(BrowserPaneEvents, CommandStateEnablesBackAndForwardOnly) {
    Pane pane(PaneKind::Main);
    pane.Run({"csc 2 0"});
    EXPECT_FALSE(pane.view.back);
    EXPECT_TRUE(pane.view.forward);
    pane.Run({"csc 1 0", "csc 2 1"});
    EXPECT_TRUE(pane.view.back);
    EXPECT_FALSE(pane.view.forward);
    // Forward is off at this point, so a rule that mistook one of these other command numbers for
    // Forward would switch it on and be caught.
    pane.Run({"csc -1 1", "csc 3 1", "csc 0 1"});
    EXPECT_FALSE(pane.view.forward);
    pane.Run({"csc 1 1"});
    EXPECT_TRUE(pane.view.forward);
}

TEST(BrowserPaneEvents, SecondaryDocumentCompleteStartsTheFittingTimer) {
    Pane pane(PaneKind::Secondary);
    // The ordinary page starts the timer once. The internal page's completion must not start it
    // again, or the count would be 2.
    pane.Run({"load http://a/ A", "before res://x", "done res://x"});
    EXPECT_EQ(pane.view.fittingStarts, 1);
}

TEST(BrowserPaneEvents, LateTitleRenamesTheFinishedPageOnly) {
    Pane pane(PaneKind::Secondary);
    pane.Run({"load http://a/", "status Done"});
    EXPECT_EQ(pane.view.caption, "Quorvel - ");
    EXPECT_EQ(pane.view.status, "http://a/");
    // The title changes in the control without any event, so the view stays as it was until
    // TitleArrivedLate makes the rules read the title again.
    pane.Run({"page http://a/ Late Title"});
    pane.rules.TitleArrivedLate();
    EXPECT_EQ(pane.view.caption, "Quorvel - Late Title");
    EXPECT_EQ(pane.view.status, "Late Title");

    // While a navigation is under way the caption names its address.
    pane.Run({"before http://b/", "page http://b/ B"});
    pane.rules.TitleArrivedLate();
    EXPECT_EQ(pane.view.caption, "Quorvel - http://b/");
}

TEST(BrowserPaneActions, CommandsGoStraightToTheControl) {
    Pane pane(PaneKind::Main);
    pane.view.address = "unchanged";
    pane.rules.GoBack();
    pane.rules.GoForward();
    pane.rules.Stop();
    pane.rules.Refresh();
    pane.rules.Navigate("/home/user/home.htm");
    EXPECT_EQ(pane.control.calls,
              (std::vector<std::string>{"GoBack", "GoForward", "Stop", "Refresh", "Navigate /home/user/home.htm"}));
    // Navigate does not write to the address box or the caption; both wait for the control's
    // events, and none are sent here.
    EXPECT_EQ(pane.view.address, "unchanged");
    EXPECT_EQ(pane.view.caption, "Quorvel");
}

TEST(BrowserPaneActions, FocusAndRecordFlags) {
    Pane pane(PaneKind::Main);
    EXPECT_FALSE(pane.rules.AddressFocused());
    pane.rules.AddressFocusChanged(true);
    EXPECT_TRUE(pane.rules.AddressFocused());
    pane.rules.AddressFocusChanged(false);
    EXPECT_FALSE(pane.rules.AddressFocused());

    // Enter raises the flag, the start of the navigation leaves it up, and the commit takes it
    // down. The list relies on this order, because the entry is made at the commit.
    pane.Run({"type http://a/", "key enter"});
    EXPECT_TRUE(pane.rules.RecordNavigation());
    pane.Run({"before http://a/"});
    EXPECT_TRUE(pane.rules.RecordNavigation());
    pane.Run({"commit http://a/"});
    EXPECT_FALSE(pane.rules.RecordNavigation());
}

// The page takes the focus once a navigation from the address box has brought it, and only if
// the user has left the focus there meanwhile.
TEST(BrowserPaneActions, ThePageTakesTheFocusFromTheAddressBoxWhenItsNavigationCommits) {
    struct Case {
        const char* name;
        std::vector<std::string> script;
        // A count and not a yes or no, so that the "once only" case can tell one transfer of the
        // focus from two.
        int pageFocused;
    };
    // The request to move the focus is made by Enter, Go or a chosen list entry, ends when the box
    // loses the focus, and is used up by the first commit. In "once only" the second load finds
    // the box focused again but no request open, so the count stays at 1.
    const Case cases[] = {
        {"Enter", {"focus in", "type http://a/", "key enter", "before http://a/", "commit http://a/"}, 1},
        {"Go", {"focus in", "type http://a/", "go", "load http://a/"}, 1},
        {"a list entry", {"focus in", "choose http://a/", "load http://a/"}, 1},
        {"not before the commit", {"focus in", "type http://a/", "key enter", "before http://a/"}, 0},
        {"the focus moved on", {"focus in", "type http://a/", "key enter", "focus out", "load http://a/"}, 0},
        {"an empty box", {"focus in", "type ", "key enter", "load http://b/"}, 0},
        {"the tree", {"focus in", "navigate http://a/", "load http://a/"}, 0},
        {"once only", {"focus in", "type http://a/", "key enter", "load http://a/", "focus in", "load http://b/"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pane pane(PaneKind::Main);
        pane.Run(c.script);
        EXPECT_EQ(pane.view.pageFocused, c.pageFocused);
    }
    Pane secondary(PaneKind::Secondary);
    // Reuses the first script by its position, so the "Enter" case has to stay at the top of the
    // table.
    secondary.Run(cases[0].script);
    EXPECT_EQ(secondary.view.pageFocused, 1);
}

}  // namespace
}  // namespace quorvel
