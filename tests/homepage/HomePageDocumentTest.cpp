/*
 * Compares the home page writer's output byte for byte with a hand-written page, then checks its
 * colour handling, its address comparison and its file handling in temporary folders. SplitCrLf
 * turns output into lines picked by index, which works because the mixed, empty and default models
 * alike give 167 lines. WriteHomePage runs with scripted dialogs and a fake host, so messages,
 * captions and reloads can be counted afterwards. The last test ties the shipped page to the
 * default model and, on request, rewrites that file in the source tree first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HomePageDocumentFakes.h"
#include "homepage/DefaultHomePage.h"
#include "homepage/HomeColour.h"
#include "homepage/HomePageWriter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

// Binary mode keeps CR LF pairs as they are on disk. A file that cannot be opened gives an empty
// string rather than an error, so callers must check for content themselves.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Blank lines in the middle are kept, but a final CR LF adds no empty line: "a\r\nb\r\n" gives two
// entries, as does "a\r\nb". A lone LF does not split and stays inside its line.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t pos; (pos = text.find("\r\n", start)) != std::string::npos; start = pos + 2) {
        lines.push_back(text.substr(start, pos - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));  // text after the last CR LF
    return lines;
}

// Byte comparison that names the first line that differs, so a failure is readable.
::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    const auto e = SplitCrLf(expected);
    const auto a = SplitCrLf(actual);
    for (std::size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
        const std::string el = i < e.size() ? e[i] : "<none>";
        const std::string al = i < a.size() ? a[i] : "<none>";
        if (el != al) {
            return ::testing::AssertionFailure()
                   << "line " << i + 1 << " differs\n expected: " << el << "\n   actual: " << al;
        }
    }
    // Reached when both texts split into equal lines although their bytes differ, as with "a\r\n"
    // and "a", where the final line break is missing from one.
    return ::testing::AssertionFailure() << "same lines, different line breaks (sizes " << expected.size() << " and "
                                         << actual.size() << ")";
}

// The model behind tests/homepage/data/golden-mixed.htm, which was written by hand from the
// page's line table: markup characters, quotes in an address, a character outside
// Windows-1252, counts 3, 0, 25 and 1.
HomePageModel MixedModel() {
    HomePageModel m;
    m.PageTitle = "Tom & Jerry's <Links>";
    m.BackgroundColor = "#FFFFCC";
    m.LinkColor = "#0000FF";
    m.VisitedLinkColor = "#800080";
    m.Headings = {"Search", "News & Views", "Ref <1>", "Caf\u00e9 \u2192 Shop"};
    m.Sites[0][0] = {"https://duckduckgo.com/", "DuckDuckGo"};
    m.Sites[0][1] = {"https://www.google.com/search?q=a&b=\"c\"", "Google \"quoted\" <b>"};
    m.Sites[0][2] = {"https://en.wikipedia.org/", "Wikipedia"};
    // Numbers start at 1 but slots at 0, so "Ref 1" goes to slot 0 and "Ref 25" to slot 24.
    for (int n = 1; n <= 25; ++n) {
        m.Sites[2][n - 1] = {"https://example.org/r/" + std::to_string(n), "Ref " + std::to_string(n)};
    }
    m.Sites[3][0] = {"https://shop.example/\u20ac", "Euro \u20ac and \u2713"};
    // The counts are set by hand and must agree with the slots filled above; category 1 stays
    // empty on purpose to cover a column without sites.
    m.SiteCounts = {3, 0, 25, 1};
    return m;
}

TEST(HomePageWriter, MatchesTheHandWrittenPage) {
    const std::string golden = ReadFile(std::string(HOMEPAGE_TEST_DATA) + "/golden-mixed.htm");
    ASSERT_FALSE(golden.empty());
    const std::string bytes = HomePageBytes(MixedModel(), "12/14/2026 13:00:00");
    EXPECT_TRUE(SameBytes(golden, bytes));
    // 16 lines come before the first row, 25 rows take 6 lines each and one line closes the page:
    // 16 + 150 + 1 = 167.
    EXPECT_EQ(SplitCrLf(bytes).size(), 167u);
    // The closing tags are 30 characters and the CR LF adds 2, hence 32.
    EXPECT_EQ(bytes.substr(bytes.size() - 32), "</TBODY></TABLE></BODY></HTML>\r\n");
}

TEST(HomePageWriter, EmptyModelStillWritesTwentyFiveRowsOfEmptyLinks) {
    HomePageModel m;
    m.BackgroundColor = "#ffffff";
    m.LinkColor = "#0000ff";
    m.VisitedLinkColor = "#800080";
    const auto lines = SplitCrLf(HomePageBytes(m, "x"));
    ASSERT_EQ(lines.size(), 167u);
    EXPECT_EQ(lines[3], "<HEAD><TITLE></TITLE></HEAD>");
    EXPECT_EQ(lines[11], "<TH></TH>");
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(lines[16 + 6 * r], "<TR>");
        for (int c = 0; c < 4; ++c) EXPECT_EQ(lines[17 + 6 * r + c], "<TD><A href=\"\"></A></TD>");
        EXPECT_EQ(lines[21 + 6 * r], "</TR>");
    }
}

// These attributes have no quotes, so a blank in a value would start a new attribute. A six-digit
// colour passes with its letter case kept, names and short forms become six lower-case digits, and
// anything else falls back to that attribute's default, as "#12345" does to #800080.
TEST(HomePageWriter, OnlyPlainColoursReachTheUnquotedAttributes) {
    struct Case {
        std::string bg, link, vlink, expected;
    } cases[] = {
        {"#FFFFCC", "#0000ff", "#800080", "<BODY vLink=#800080 bgColor=#FFFFCC link=#0000ff>"},
        {"red", " #ABC ", "Navy", "<BODY vLink=#000080 bgColor=#ff0000 link=#aabbcc>"},
        {"", "x onload=alert(1)", "#12345", "<BODY vLink=#800080 bgColor=#FFFFFF link=#0000FF>"},
    };
    for (const auto& c : cases) {
        HomePageModel m;
        m.BackgroundColor = c.bg;
        m.LinkColor = c.link;
        m.VisitedLinkColor = c.vlink;
        EXPECT_EQ(SplitCrLf(HomePageHtml(m, "x"))[4], c.expected) << c.bg << " / " << c.link << " / " << c.vlink;
    }
}

// Unlike the writer's attributes, which keep "#FFFFCC" as typed, the result here is in lower case.
// Surrounding blanks and a missing # are accepted, and three digits are doubled, so "#abc" gives
// "#aabbcc". Text that is not wholly a colour gives no value.
TEST(HomeColour, NormalisesWhatWebKitReports) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"#FFFFCC", "#ffffcc"},       {"#abc", "#aabbcc"},
        {"  Red ", "#ff0000"},        {"CornflowerBlue", "#6495ed"},
        {"ffffff", "#ffffff"},        {"grey", "#808080"},
        {"", std::nullopt},           {"transparent", std::nullopt},
        {"#12345", std::nullopt},     {"#gggggg", std::nullopt},
        {"notacolour", std::nullopt}, {"#ffffff\" onload=\"x", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(NormaliseColour(text), expected) << text;
}

// Letter case is ignored and a blank matches both as %20 and as itself, but a fragment such as
// #top makes the address a different one.
TEST(HomePageWriter, ShowingHomePageComparesFileAddresses) {
    const std::string home = "/opt/My Apps/Quorvel/home.htm";
    const std::pair<std::string, bool> cases[] = {
        {"file:///opt/My%20Apps/Quorvel/home.htm", true},
        {"FILE:///OPT/MY%20APPS/QUORVEL/HOME.HTM", true},
        {"file:///opt/My Apps/Quorvel/home.htm", true},
        {"file:///opt/My%20Apps/Quorvel/home.htm#top", false},
        {"file:///opt/My%20Apps/Quorvel/other.htm", false},
        {"https://www.example.com/", false},
        {"", false},
    };
    for (const auto& [address, expected] : cases) EXPECT_EQ(IsShowingHomePage(address, home), expected) << address;
    // Other escapes than %20 appear too when the folder name has them.
    EXPECT_TRUE(IsShowingHomePage("file:///opt/Caf%C3%A9%23/home.htm", "/opt/Caf\u00e9#/home.htm"));
    // The % here is followed by "/h", which is no pair of hex digits, so it has to be taken
    // literally instead of being decoded.
    EXPECT_TRUE(IsShowingHomePage("file:///opt/100%/home.htm", "/opt/100%/home.htm"));
}

TEST(HomePageWriter, WritesThenRenamesItemsAndReloadsOnlyAPaneShowingTheFile) {
    test::TempDir dir;
    ScriptedDialogs dialogs;
    test::FakeHomePageHost host;
    const HomePageModel m = MixedModel();

    host.address = "https://www.example.com/";
    ASSERT_TRUE(WriteHomePage(m, dir.path(), dialogs, host, "12/14/2026 13:00:00").ok());
    EXPECT_EQ(ReadFile(dir.path() + "home.htm"), HomePageBytes(m, "12/14/2026 13:00:00"));
    ASSERT_EQ(host.captions.size(), 1u);
    EXPECT_EQ(host.captions[0], m.Headings);
    EXPECT_EQ(host.reloads, 0);

    host.address = "file://" + dir.path() + "home.htm";
    // The date may vary here because this second write is judged by the reload and not by its
    // bytes.
    ASSERT_TRUE(WriteHomePage(m, dir.path(), dialogs, host, RevisedNow()).ok());
    EXPECT_EQ(host.reloads, 1);
    EXPECT_TRUE(dialogs.shown().empty());
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST(HomePageWriter, AFailedWriteIsReportedAndKeepsTheOldFileWhole) {
    // A missing folder rather than a read-only one: root may write into read-only folders.
    test::TempDir dir;
    const std::string old = dir.Write("home.htm", "old page");
    ScriptedDialogs dialogs;
    test::FakeHomePageHost host;
    // The host shows the page that cannot be written, which is what lets the reload below be seen
    // even after the failure.
    host.address = "file://" + dir.path() + "missing/home.htm";
    const HomePageModel m = MixedModel();

    const Status written = WriteHomePage(m, dir.path() + "missing/", dialogs, host, "x");
    ASSERT_FALSE(written.ok());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_NE(dialogs.shown()[0].text.find(dir.path() + "missing/home.htm"), std::string::npos);
    EXPECT_NE(dialogs.shown()[0].text.find("No such file"), std::string::npos);
    // The steps after writing still happen.
    EXPECT_EQ(host.captions.size(), 1u);
    EXPECT_EQ(host.reloads, 1);
    EXPECT_EQ(ReadFile(old), "old page");
}

// A rename needs write permission on the folder, not on the file it replaces, so the file's own
// mode has to be looked at for the old page to survive.
TEST(HomePageWriter, AReadOnlyPageIsNotWrittenAndTheMessageSaysWhy) {
    test::TempDir dir;
    const std::string path = dir.Write("home.htm", "old page");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ScriptedDialogs dialogs;
    test::FakeHomePageHost host;
    ASSERT_FALSE(WriteHomePage(MixedModel(), dir.path(), dialogs, host, "x").ok());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(dialogs.shown()[0].text.find(path + ": the file is read-only"), std::string::npos);
    EXPECT_EQ(ReadFile(path), "old page");
}

TEST(HomePageWriter, ReplacingKeepsPermissionsAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const std::string path = dir.Write("home.htm", "old");
    // 0640 differs from the 0600 of mkstemp and from the usual 0644 of a new file, so it can
    // hardly come about unless the old mode is carried over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceFileAtomically(path, "new").ok());
    EXPECT_EQ(ReadFile(path), "new");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A folder in the way of the rename: the error names the file, the old content stays.
    const std::string blocked = dir.path() + "blocked";
    std::filesystem::create_directories(blocked + "/inside");
    const Status failed = ReplaceFileAtomically(blocked, "x");
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().description.find(blocked), std::string::npos);
    int files = 0;
    // The iterator does not descend, so "inside" is not counted, while a temporary file left by
    // either call would make three.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2);  // home.htm and the folder
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// data/home.htm is what the writer makes of DefaultHomePageModel(), apart from the date in the
// "Revised" line. QUORVEL_WRITE_SHIPPED_HOME=1 rewrites it after a change of the model.
TEST(ShippedHomePage, IsTheWritersPageForTheDefaultModel) {
    const std::string path = std::string(QUORVEL_SOURCE_DIR) + "/data/home.htm";
    // Being set is enough: even an empty value or 0 triggers the rewrite.
    if (std::getenv("QUORVEL_WRITE_SHIPPED_HOME")) {
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before it is read back below.
        std::ofstream(path, std::ios::binary) << HomePageBytes(DefaultHomePageModel(), "12/14/2026 12:00:00");
    }
    const std::string shipped = ReadFile(path);
    const auto lines = SplitCrLf(shipped);
    ASSERT_EQ(lines.size(), 167u);
    const std::string prefix = "<!Revised: ";
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    ASSERT_EQ(lines[2].rfind(prefix, 0), 0u);
    // Cuts out the date between the prefix and the two characters that end the line: of 32
    // characters, 11 + 2 are dropped and the 19 of the date remain. Passing it back to the writer
    // lets the whole page be compared without masking that line.
    const std::string revised = lines[2].substr(prefix.size(), lines[2].size() - prefix.size() - 2);
    EXPECT_TRUE(SameBytes(HomePageBytes(DefaultHomePageModel(), revised), shipped));
    EXPECT_EQ(DefaultHomePageModel().Headings[0], "Search");
}

}  // namespace
}  // namespace quorvel
