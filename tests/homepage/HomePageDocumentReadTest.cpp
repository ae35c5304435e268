/*
 * Checks how the JSON snapshot of a home page becomes a GrabResult and how that result changes an
 * existing model. Snapshot() builds the JSON from headings and link cells, and Read() parses it
 * and applies it over the model from Previous(), whose old values show what was replaced and what
 * was kept. Two tests also look at the GrabResult itself, before it is applied. The last two tests
 * use JSON written by hand, for malformed elements inside a snapshot and for text that must be
 * refused as a whole.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "homepage/HomePageReading.h"

namespace quorvel {
namespace {

// Escapes only the quote and the backslash, so s must hold no control characters: JSON does not
// allow them raw inside a string.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

using Cell = std::optional<HomeSite>;  // nullopt: a cell without any child element

// A snapshot as kSnapshotScript returns it: a heading row, then data rows of link cells.
std::string Snapshot(const std::vector<std::string>& headings, const std::vector<std::vector<Cell>>& rows,
                     const std::string& colours = R"("bgColor":"#FFFFCC","linkColor":"blue","vlinkColor":"")") {
    std::string json = R"({"title":"My page",)" + colours + R"(,"rows":[{"cells":[)";
    for (std::size_t i = 0; i < headings.size(); ++i) json += (i ? "," : "") + Quote(headings[i]);
    json += R"(],"children":[]})";
    for (const auto& row : rows) {
        json += R"(,{"cells":[],"children":[)";
        for (std::size_t j = 0; j < row.size(); ++j) {
            if (j) json += ",";
            if (!row[j]) {
                // An empty object keeps the cell's place in the array. Leaving it out would shift
                // the later cells one column to the left.
                json += "{}";
            } else {
                json += R"({"link":{"outerText":)" + Quote(row[j]->Name) + R"(,"innerText":)" + Quote(row[j]->Name) +
                        R"(,"href":)" + Quote(row[j]->Address) + "}}";
            }
        }
        json += "]}";
    }
    return json + "]}";
}

HomeSite Site(const std::string& name) { return {"file:///opt/q/" + name, name}; }
const HomeSite kEmptyLink{"file:///opt/q/home.htm", ""};  // href="" reports the page itself

// Fields hold values that the snapshots do not contain, so a test can tell a kept value from one
// that was read. Column 1 has a site and a count of 1, to show that a reading clears old entries.
HomePageModel Previous() {
    HomePageModel m;
    m.PageTitle = "old";
    m.BackgroundColor = "#000000";
    m.LinkColor = "#111111";
    m.VisitedLinkColor = "#222222";
    m.Headings = {"A", "B", "C", "D"};
    m.Sites[1][0] = {"x", "stale"};
    m.SiteCounts[1] = 1;
    return m;
}

HomePageModel Read(const std::string& json) {
    Result<GrabResult> g = GrabFromSnapshotJson(json);
    EXPECT_TRUE(g.ok()) << (g.ok() ? "" : g.error().text());
    HomePageModel m = Previous();
    // EXPECT_TRUE does not end the function, so a failed parse gets this far. The guard keeps
    // value() from being called on an error, and the previous model is returned unchanged.
    if (g) g.value().ApplyTo(m);
    return m;
}

TEST(HomePageReading, GapsAreClosedAndColoursNormalised) {
    const HomePageModel m =
        Read(Snapshot({"Search", "News", "Ref", "Shop"}, {{Site("a"), kEmptyLink, Site("c1"), kEmptyLink},
                                                          {kEmptyLink, kEmptyLink, kEmptyLink, kEmptyLink},
                                                          {kEmptyLink, kEmptyLink, Site("c2"), std::nullopt}}));
    EXPECT_EQ(m.PageTitle, "My page");
    EXPECT_EQ(m.Headings, (std::array<std::string, 4>{"Search", "News", "Ref", "Shop"}));
    // Links are packed upwards per column. Column 2 holds c1, a blank and c2, so c2 moves from the
    // third row to index 1 and the count is 2. Column 3 has only blanks and a missing cell, which
    // gives 0.
    EXPECT_EQ(m.SiteCounts, (std::array<int, 4>{1, 0, 2, 0}));
    EXPECT_EQ(m.Sites[2][0], Site("c1"));
    EXPECT_EQ(m.Sites[2][1], Site("c2"));
    EXPECT_EQ(m.Sites[2][2], HomeSite{});
    EXPECT_EQ(m.Sites[1][0], HomeSite{});  // the stale entry is gone
    EXPECT_EQ(m.BackgroundColor, "#ffffcc");
    EXPECT_EQ(m.LinkColor, "#0000ff");
    EXPECT_EQ(m.VisitedLinkColor, "#222222");  // absent: the model keeps its colour
}

TEST(HomePageReading, TakesTwentyFiveLinksAndFourColumnsAtMost) {
    std::vector<std::vector<Cell>> rows;
    // Thirty rows exceed the 25 places of a column, so s0 to s24 stay in page order and s25 to s29
    // are dropped. The fifth cell and the heading "5" lie beyond the four columns.
    for (int r = 0; r < 30; ++r)
        rows.push_back({Site("s" + std::to_string(r)), kEmptyLink, kEmptyLink, kEmptyLink, Site("fifth")});
    const std::string json = Snapshot({"1", "2", "3", "4", "5"}, rows);
    const HomePageModel m = Read(json);
    EXPECT_EQ(m.SiteCounts, (std::array<int, 4>{25, 0, 0, 0}));
    EXPECT_EQ(m.Sites[0][24], Site("s24"));
    EXPECT_EQ(m.Headings[3], "4");
    const GrabResult g = GrabFromSnapshotJson(json).value();
    ASSERT_EQ(g.ListItems(0).size(), 25u);
    EXPECT_EQ(g.ListItems(0)[3], "s3");
}

TEST(HomePageReading, APageWithoutRowsEmptiesTheColumnsAndKeepsHeadings) {
    // An empty title is a value and replaces "old", whereas an empty or unknown colour leaves the
    // model's own. The short form #FFF is widened by doubling each digit.
    const HomePageModel m = Read(R"({"title":"","bgColor":"","linkColor":"x","vlinkColor":"#FFF","rows":[]})");
    EXPECT_EQ(m.Headings, Previous().Headings);
    EXPECT_EQ(m.SiteCounts, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(m.PageTitle, "");
    EXPECT_EQ(m.BackgroundColor, "#000000");
    EXPECT_EQ(m.LinkColor, "#111111");
    EXPECT_EQ(m.VisitedLinkColor, "#ffffff");
}

TEST(HomePageReading, AShortHeadingRowKeepsTheOtherHeadings) {
    const GrabResult g = GrabFromSnapshotJson(Snapshot({"One", "Two"}, {})).value();
    EXPECT_EQ(g.headings[1], "Two");
    // A heading that the page lacks stays nullopt rather than "", which lets ApplyTo tell "not
    // there" from "empty" and leave "C" and "D" alone.
    EXPECT_FALSE(g.headings[2].has_value());
    const HomePageModel m = Read(Snapshot({"One", "Two"}, {}));
    EXPECT_EQ(m.Headings, (std::array<std::string, 4>{"One", "Two", "C", "D"}));
}

TEST(HomePageReading, OddElementsAreSkippedOneByOne) {
    // A non-link first child (href null) still adds its text; missing properties skip the cell.
    const std::string json = R"({"title":"t","rows":[{"cells":["H\u00e9 \ud83d\ude00",7]},
        {"children":[{"link":{"outerText":"b","innerText":"bold","href":null}},
                     {"link":{"innerText":"no outer text"}}, 5, {"link":{"outerText":"x","innerText":"x","href":"h"}}]},
        {"cells":[]}, "not a row"]})";
    const HomePageModel m = Read(json);
    EXPECT_EQ(m.Headings[0], "H\u00e9 \U0001F600");
    EXPECT_EQ(m.Headings[1], "B");
    // A skipped child still uses up its column: the link without outerText and the number 5 stand
    // in columns 1 and 2, so the last link lands in column 3.
    EXPECT_EQ(m.SiteCounts, (std::array<int, 4>{1, 0, 0, 1}));
    EXPECT_EQ(m.Sites[0][0], (HomeSite{"", "bold"}));
    EXPECT_EQ(m.Sites[3][0], (HomeSite{"h", "x"}));
}

TEST(HomePageReading, RefusesTextThatIsNoSnapshot) {
    // In order: nothing at all, an array, an object cut off in the middle, a complete object with
    // text after it, and a bare string.
    for (const char* bad : {"", "[]", "{\"title\":", "{\"a\":1} x", "\"just text\""}) {
        EXPECT_FALSE(GrabFromSnapshotJson(bad).ok()) << bad;
    }
}

}  // namespace
}  // namespace quorvel
