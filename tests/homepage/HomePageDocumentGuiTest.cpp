#include <gtest/gtest.h>
#include <gtkmm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "HomePageDocumentFakes.h"
#include "ReadPage.h"
#include "homepage/HomePagePopup.h"
#include "homepage/HomePageReader.h"
#include "homepage/HomePageWriter.h"
#include "platform/SettingsStore.h"
#include "support/GuiEnvironment.h"
#include "support/MainLoopWait.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using test::RunUntil;

using test::ReadPage;

class GtkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(test::StartGtk()) << "no display"; }
};
[[maybe_unused]] auto* const kGtk = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

HomePageModel RoundTripModel() {
    HomePageModel m;
    m.PageTitle = "Tom & Jerry's <Links>";
    m.BackgroundColor = "#FFFFCC";
    m.LinkColor = "#0000FF";
    m.VisitedLinkColor = "#800080";
    m.Headings = {"Search", "News & Views", "Ref <1>", "Caf\u00e9 \u2192 Shop"};
    m.Sites[0][0] = {"https://duckduckgo.com/", "DuckDuckGo"};
    m.Sites[0][1] = {"https://www.example.com/search?q=a&b=c", "Example \"quoted\" <b>"};
    m.Sites[0][2] = {"local page.htm", "Local"};
    for (int n = 0; n < 25; ++n)
        m.Sites[2][n] = {"https://example.org/r/" + std::to_string(n), "Ref " + std::to_string(n)};
    m.Sites[3][0] = {"https://shop.example/\u20ac", "Euro \u20ac and \u2713"};
    m.Sites[3][1] = {"javascript:alert('hi & bye')", "A script"};
    m.SiteCounts = {3, 0, 25, 2};
    return m;
}

TEST(HomePageDocumentGui, WrittenPageReadsBackIntoTheSameModel) {
    test::TempDir dir;
    const HomePageModel written = RoundTripModel();
    const std::string path = dir.Write("home.htm", HomePageBytes(written, "now"));
    HomePageReader reader;
    Result<GrabResult> read = ReadPage(reader, path);
    ASSERT_TRUE(read.ok()) << read.error().text();

    HomePageModel m;
    m.Sites[1][0] = {"stale", "stale"};
    m.SiteCounts[1] = 1;
    read.value().ApplyTo(m);
    EXPECT_EQ(m.PageTitle, written.PageTitle);
    EXPECT_EQ(m.Headings, written.Headings);
    EXPECT_EQ(m.SiteCounts, written.SiteCounts);
    EXPECT_EQ(m.BackgroundColor, "#ffffcc");
    EXPECT_EQ(m.LinkColor, "#0000ff");
    EXPECT_EQ(m.VisitedLinkColor, "#800080");
    // Addresses come back exactly as the page holds them: relative, unescaped, javascript:.
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 25; ++i) EXPECT_EQ(m.Sites[c][i], written.Sites[c][i]) << c << "/" << i;
    }
    EXPECT_EQ(read.value().ListItems(0), (std::vector<std::string>{"DuckDuckGo", "Example \"quoted\" <b>", "Local"}));
}

TEST(HomePageDocumentGui, HandMadePagesReadByTheSameRules) {
    // Five columns, a gap in column 2, a bold text instead of a link, 27 links in column 0,
    // a named colour and no link colours, and a comment that the reader must not interpret.
    std::string page =
        "<html><!Revised: anything ><head><title>Hand made</title></head><body bgcolor=Red>\n"
        "<table><tr><th>One</th><th>Two</th><th>Three</th><th>Four</th><th>Five</th></tr>\n"
        "<tr><td><a href='a0.htm'>a0</a></td><td><b>bold</b></td><td><a href='https://c.example/1'>c1</a></td>"
        "<td></td><td><a href='e.htm'>e</a></td></tr>\n"
        "<tr><td><a href='a1.htm'>a1</a></td><td></td><td></td><td><a href=''></a></td></tr>\n"
        "<tr><td></td><td></td><td></td><td><a href=\"javascript:go('x')\">script</a></td></tr>\n"
        "<tr><td><a href='a2.htm'>a2</a></td><td></td><td><a href='https://c.example/2'>c2</a></td></tr>\n";
    for (int r = 3; r < 27; ++r)
        page += "<tr><td><a href='a" + std::to_string(r) + ".htm'>a" + std::to_string(r) + "</a></td></tr>\n";
    page += "</table></body></html>\n";
    test::TempDir dir;
    const std::string path = dir.Write("home.htm", page);
    HomePageReader reader;
    Result<GrabResult> read = ReadPage(reader, path);
    ASSERT_TRUE(read.ok()) << read.error().text();
    const GrabResult& g = read.value();

    HomePageModel m;
    m.LinkColor = "#123456";
    g.ApplyTo(m);
    EXPECT_EQ(m.PageTitle, "Hand made");
    EXPECT_EQ(m.Headings, (std::array<std::string, 4>{"One", "Two", "Three", "Four"}));
    EXPECT_EQ(m.SiteCounts, (std::array<int, 4>{25, 1, 2, 1}));
    EXPECT_EQ(m.Sites[0][24].Name, "a24");
    EXPECT_EQ(m.Sites[0][0].Address, "a0.htm");
    EXPECT_EQ(m.Sites[3][0], (HomeSite{"javascript:go('x')", "script"}));
    EXPECT_EQ(m.Sites[1][0], (HomeSite{"", "bold"}));
    EXPECT_EQ(m.Sites[2][1], (HomeSite{"https://c.example/2", "c2"}));
    EXPECT_EQ(m.BackgroundColor, "#ff0000");
    EXPECT_EQ(m.LinkColor, "#123456");
    EXPECT_EQ(m.VisitedLinkColor, "");
}

// Forms named after what the reading uses shadow the document's own properties and methods;
// the reading must not depend on them, and a step that fails is skipped, not the whole page.
TEST(HomePageDocumentGui, APageCannotShadowWhatTheReadingUses) {
    const std::string page =
        "<html><head><title>Shadowed</title></head><body bgcolor=#102030>\n"
        "<form name='getElementsByTagName'></form><form name='title'></form><form name='bgColor'></form>\n"
        "<table><tr><th>H0</th><th>H1</th><th>H2</th><th>H3</th></tr>\n"
        "<tr><td><a href='one.htm'>one</a></td><td><svg><a href='svg.htm'><text>in svg</text></a></svg></td>"
        "<td><a href='three.htm'>three</a></td></tr>\n"
        "</table>\n"
        // The page's own scripts do not run in the reader: the page is read as the file has it.
        "<script>document.title = 'Rewritten'; document.querySelector('table').remove();</script>\n"
        "</body></html>\n";
    test::TempDir dir;
    HomePageReader reader;
    Result<GrabResult> read = ReadPage(reader, dir.Write("home.htm", page));
    ASSERT_TRUE(read.ok()) << read.error().text();
    const GrabResult& g = read.value();
    EXPECT_EQ(g.title, "Shadowed");
    EXPECT_EQ(g.backgroundColor, "#102030");
    EXPECT_EQ(g.headings[3], "H3");
    ASSERT_EQ(g.sites[0].size(), 1u);
    EXPECT_EQ(g.sites[0][0], (HomeSite{"one.htm", "one"}));
    EXPECT_TRUE(g.sites[1].empty());  // an SVG link has no text to read: that cell alone is skipped
    ASSERT_EQ(g.sites[2].size(), 1u);
    EXPECT_EQ(g.sites[2][0].Name, "three");
}

// Hand-made pages of many megabytes: only the first 25 links of each column count. A page whose
// first rows fill every column is read from them alone; one whose columns never fill, or whose
// rows end before a long tail, is read whole, its last row included. Each within the reader's
// deadline, and the web process lets such a page go afterwards.
TEST(HomePageDocumentGui, HugePagesAreReadWithinTheDeadline) {
    enum class Column3 { EveryRow, LastRowOnly, Never };
    struct Case {
        const char* what;
        int rows;
        Column3 column3;
        std::size_t tail;  // bytes of text after the table
    };
    const std::vector<Case> cases = {
        {"23 MB, every cell a link", 48000, Column3::EveryRow, 0},
        {"half a megabyte, column 3 only at the end", 2000, Column3::LastRowOnly, 0},
        {"10 MB, column 3 only at the end", 26000, Column3::LastRowOnly, 0},
        {"25 full rows, then 23 MB of text", 25, Column3::EveryRow, std::size_t{23} << 20},
        {"50 MB, column 3 empty", 128000, Column3::Never, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string page = "<HTML><HEAD><TITLE>Huge</TITLE></HEAD><BODY>\r\n<TABLE><TBODY>\r\n<TR>\r\n";
        // Windows-1252, as the program writes it: 0x80 is the euro sign.
        for (int col = 0; col < 4; ++col) page += "<TH>Column " + std::to_string(col) + " \x80</TH>\r\n";
        page += "</TR>\r\n";
        page.reserve(static_cast<std::size_t>(c.rows) * 250 + c.tail);
        for (int r = 0; r < c.rows; ++r) {
            page += "<TR>\r\n";
            for (int col = 0; col < 4; ++col) {
                const bool link =
                    col < 3 || c.column3 == Column3::EveryRow || (c.column3 == Column3::LastRowOnly && r == c.rows - 1);
                const std::string n = std::to_string(col) + "-" + std::to_string(r);
                page += link ? "<TD><A href=\"https://www.example.org/a/long/path/to/site/" + n +
                                   "/index.html\">Site " + n + " of the huge page</A></TD>\r\n"
                             : "<TD><A href=\"\"></A></TD>\r\n";
            }
            page += "</TR>\r\n";
        }
        page += "</TBODY></TABLE>\r\n";
        while (page.size() < c.tail) page += "<P>A paragraph of text after the table, as a long page has it.</P>\r\n";
        page += "</BODY></HTML>\r\n";
        test::TempDir dir;
        HomePageReader reader;
        Result<GrabResult> read = ReadPage(reader, dir.Write("home.htm", page));
        ASSERT_TRUE(read.ok()) << read.error().text();
        const GrabResult& g = read.value();
        EXPECT_EQ(g.title, "Huge");
        EXPECT_EQ(g.headings[2], "Column 2 \u20ac");
        for (int col = 0; col < 3; ++col) {
            ASSERT_EQ(g.sites[col].size(), 25u);
            EXPECT_EQ(g.sites[col][24],
                      (HomeSite{"https://www.example.org/a/long/path/to/site/" + std::to_string(col) + "-24/index.html",
                                "Site " + std::to_string(col) + "-24 of the huge page"}));
        }
        switch (c.column3) {
            case Column3::EveryRow:
                ASSERT_EQ(g.sites[3].size(), 25u);
                EXPECT_EQ(g.sites[3].back().Name, "Site 3-24 of the huge page");
                break;
            case Column3::LastRowOnly:
                ASSERT_EQ(g.sites[3].size(), 1u);
                EXPECT_EQ(g.sites[3].back().Name, "Site 3-" + std::to_string(c.rows - 1) + " of the huge page");
                break;
            case Column3::Never: EXPECT_TRUE(g.sites[3].empty()); break;
        }
        EXPECT_TRUE(RunUntil([&] { return !reader.Started(); }));
    }
}

// Read without layout, a page's texts are taken as laying it out shows them: runs of white space
// are one blank, and none stands at either end.
TEST(HomePageDocumentGui, AHugePageReadsItsTextsAsTheyAreShown) {
    std::string page =
        "<HTML><HEAD><TITLE>  Spaced \r\n title </TITLE></HEAD><BODY>\r\n<TABLE>\r\n"
        "<TR><TH>\r\n  First\r\n  heading </TH><TH>B</TH><TH>C</TH><TH>D</TH></TR>\r\n"
        "<TR><TD><A href=\"a.htm\">\r\n Two\r\n\tlines \r\n</A></TD><TD><A href=\"b.htm\"> </A></TD>"
        "<TD><A href=\"c.htm\"><B>bold</B> and <I>italic</I></A></TD></TR>\r\n"
        "</TABLE>\r\n";
    while (page.size() < (std::size_t{1} << 20))
        page += "<P>Text after the table, enough to make the page large.</P>\r\n";
    page += "</BODY></HTML>\r\n";
    test::TempDir dir;
    HomePageReader reader;
    Result<GrabResult> read = ReadPage(reader, dir.Write("home.htm", page));
    ASSERT_TRUE(read.ok()) << read.error().text();
    const GrabResult& g = read.value();
    EXPECT_EQ(g.title, "Spaced title");
    EXPECT_EQ(g.headings[0], "First heading");
    ASSERT_EQ(g.sites[0].size(), 1u);
    EXPECT_EQ(g.sites[0][0], (HomeSite{"a.htm", "Two lines"}));
    EXPECT_TRUE(g.sites[1].empty());  // a link of white space only has no text
    ASSERT_EQ(g.sites[2].size(), 1u);
    EXPECT_EQ(g.sites[2][0].Name, "bold and italic");
}

TEST(HomePageDocumentGui, EveryReadLoadsTheFileAfreshAndAMissingFileIsAnError) {
    test::TempDir dir;
    HomePageReader reader;
    EXPECT_FALSE(reader.Started());  // no web process until a reading is asked for
    HomePageModel m = RoundTripModel();
    const std::string path = dir.Write("home.htm", HomePageBytes(m, "1"));
    ASSERT_TRUE(ReadPage(reader, path).ok());
    EXPECT_TRUE(reader.Started());

    m.PageTitle = "Second";
    m.Headings[1] = "Changed";
    dir.Write("home.htm", HomePageBytes(m, "2"));
    Result<GrabResult> again = ReadPage(reader, path);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value().title, "Second");
    EXPECT_EQ(again.value().headings[1], "Changed");

    Result<GrabResult> missing = ReadPage(reader, dir.path() + "nothing.htm");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().description.find("nothing.htm"), std::string::npos);
    EXPECT_TRUE(ReadPage(reader, path).ok());  // the reader carries on after a failure

    // A FIFO nobody writes to would hold the load until the deadline: refused at once.
    const std::string fifo = dir.path() + "fifo.htm";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    HomePageReader quick(std::chrono::seconds(30));
    Result<GrabResult> special = ReadPage(quick, fifo);
    ASSERT_FALSE(special.ok());
    EXPECT_NE(special.error().description.find("not a regular file"), std::string::npos) << special.error().description;
    EXPECT_TRUE(ReadPage(quick, path).ok());

    // A page larger than any that is read in time is refused at once, before its web process
    // fills its memory with it.
    const std::string huge = dir.path() + "huge.htm";
    ASSERT_EQ(truncate(dir.Write("huge.htm", "<HTML>").c_str(), static_cast<off_t>(kLargestHomePage) + 1), 0);
    const auto asked = std::chrono::steady_clock::now();
    Result<GrabResult> tooLarge = ReadPage(quick, huge);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_NE(tooLarge.error().description.find("larger than"), std::string::npos) << tooLarge.error().description;
}

TEST(HomePageDocumentGui, QueuedReadsAnswerInTurnAndDestroyingTheReaderDropsThem) {
    test::TempDir dir;
    HomePageModel m = RoundTripModel();
    const std::string path = dir.Write("home.htm", HomePageBytes(m, "1"));
    std::vector<std::string> answers;
    {
        HomePageReader reader;
        reader.Read(path, [&](Result<GrabResult> r) { answers.push_back(r ? r.value().title : "error"); });
        reader.Read(dir.path() + "nothing.htm", [&](Result<GrabResult> r) { answers.push_back(r ? "read" : "error"); });
        EXPECT_TRUE(RunUntil([&] { return answers.size() == 2; }));
        EXPECT_EQ(answers, (std::vector<std::string>{m.PageTitle, "error"}));

        reader.Read(path, [&](Result<GrabResult>) { answers.push_back("late"); });
    }
    // The dropped read never answers, and nothing touches the destroyed reader.
    RunUntil([] { return false; }, std::chrono::milliseconds(700));
    EXPECT_EQ(answers.size(), 2u);

    // A read that misses its deadline answers with an error; the reader then starts over.
    HomePageReader hasty(std::chrono::milliseconds(1));
    Result<GrabResult> late = ReadPage(hasty, path);
    ASSERT_FALSE(late.ok());
    EXPECT_NE(late.error().description.find("too long"), std::string::npos);
}

TEST(HomePageDocumentGui, CancellingDropsOnlyTheOwnersReadsRunningOrWaiting) {
    test::TempDir dir;
    HomePageModel m = RoundTripModel();
    const std::string path = dir.Write("home.htm", HomePageBytes(m, "1"));
    HomePageReader reader;
    const int gone = 0, staying = 0;
    std::vector<std::string> answers;
    reader.Read(
        path, [&](Result<GrabResult>) { answers.push_back("gone, running"); }, &gone);
    reader.Read(
        path, [&](Result<GrabResult> r) { answers.push_back(r ? "staying" : "error"); }, &staying);
    reader.Read(
        path, [&](Result<GrabResult>) { answers.push_back("gone, waiting"); }, &gone);
    reader.Cancel(&gone);
    reader.Cancel(nullptr);  // reads without an owner cannot be cancelled
    EXPECT_TRUE(RunUntil([&] { return !answers.empty() && !reader.Busy(); }));
    RunUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(answers, std::vector<std::string>{"staying"});
}

// The add popup over the program's services, its page in dir.
class HomePagePopupGui : public ::testing::Test, protected test::TestServices {};

TEST_F(HomePagePopupGui, PopupReadsThePageThenAddsThePageOnView) {
    HomePageModel fileModel = RoundTripModel();
    dir.Write("home.htm", HomePageBytes(fileModel, "1"));

    HomePageModel model;  // empty, as at start-up
    HomePageReader reader;
    test::FakeHomePageHost host;
    host.address = "https://www.example.net/page";
    host.locationName = "Example net";
    HomePagePopup popup(services, model, reader, host);
    host.onCaptions = [&](const auto& c) { popup.SetCaptions(c); };
    int grabs = 0;
    popup.signal_grabbed().connect([&](const GrabResult&) { ++grabs; });
    std::optional<AddSiteOutcome> added;
    popup.signal_site_added().connect([&](const AddSiteOutcome& o) { added = o; });

    Gtk::Window window;
    window.show();
    popup.Open(window);
    ASSERT_TRUE(RunUntil([&] { return grabs == 1; }));
    EXPECT_EQ(popup.parts().mnuNames[1].get_label(), "News & Views");
    EXPECT_EQ(model.SiteCounts, fileModel.SiteCounts);
    auto* bold = dynamic_cast<Gtk::Label*>(popup.parts().mnuChoose.get_child());
    ASSERT_NE(bold, nullptr);
    EXPECT_NE(std::string(bold->get_label()).find("<b>"), std::string::npos);

    popup.parts().mnuNames[1].activate();
    popup.parts().mnuHeadNames.popdown();
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->category, 1);
    EXPECT_EQ(model.Sites[1][0], (HomeSite{"https://www.example.net/page", "Example net"}));
    std::ifstream in(dir.path() + "home.htm", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<TD><A href=\"https://www.example.net/page\">Example net</A></TD>"), std::string::npos);
    EXPECT_NE(text.str().find("DuckDuckGo"), std::string::npos);  // what the file held is kept

    // A full column refuses, and nothing is written.
    popup.Open(window);
    ASSERT_TRUE(RunUntil([&] { return grabs == 2; }));
    added.reset();
    popup.parts().mnuNames[2].activate();
    popup.parts().mnuHeadNames.popdown();
    EXPECT_FALSE(added.has_value());
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().title, "Maximum Limit");
}

// The popup's reading fails while home.htm is there: the model (empty at start-up) is not the
// file, so the popup stays closed and no add writes it over the user's page.
TEST_F(HomePagePopupGui, PopupWritesNothingWhenThePageCannotBeRead) {
    const std::string bytes = HomePageBytes(RoundTripModel(), "1");
    dir.Write("home.htm", bytes);

    HomePageModel model;
    HomePageReader hasty(std::chrono::milliseconds(1));  // no load meets this deadline
    test::FakeHomePageHost host;
    host.address = "https://www.example.net/page";
    host.locationName = "Example net";
    HomePagePopup popup(services, model, hasty, host);
    popup.SetCaptions({"One", "Two", "Three", "Four"});
    std::optional<AddSiteOutcome> added;
    popup.signal_site_added().connect([&](const AddSiteOutcome& o) { added = o; });

    Gtk::Window window;
    window.show();
    popup.Open(window);
    ASSERT_TRUE(RunUntil([&] { return !dialogs.shown().empty(); }));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Home Page Not Read");
    EXPECT_NE(dialogs.shown()[0].text.find(dir.path() + "home.htm"), std::string::npos);
    EXPECT_FALSE(popup.parts().mnuHeadNames.get_visible());

    popup.parts().mnuNames[1].activate();  // even if an item were chosen somehow
    EXPECT_FALSE(added.has_value());
    EXPECT_EQ(model.SiteCounts[1], 0);
    std::ifstream in(dir.path() + "home.htm", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), bytes);
}

}  // namespace
}  // namespace quorvel
