/*
 * Loads directories from the paired files Links1.dat and Links2.dat and checks the resulting tree
 * or the error number. Line n of both files makes node n, counted from 1: the Links1.dat line is a
 * category name or a site address, and the Links2.dat line is the site's title. A site belongs to
 * the last category before it, so the order of lines is the structure. Tests write the files into
 * a temporary directory, mostly from plain pairs and otherwise by hand with Encrypt where the
 * exact bytes matter. One test drives the loader itself through Open, Load and TakeTree.
 */
#include <gtest/gtest.h>

#include "common/Cp1252.h"
#include "common/ErrorCodes.h"
#include "directory/DirectoryFixture.h"
#include "directory/DirectoryLoader.h"

namespace quorvel {
namespace {

using test::TempDir;
using test::WriteDirectory;

TEST(DirectoryLoader, IndexesNodesInFileOrder) {
    TempDir dir;
    WriteDirectory(dir,
                   {{"News", "x"},
                    {"http://a.example/", "A"},
                    {"https://b.example/", "*P:B"},
                    {"Sport", ""},
                    {"ftp://c.example/", "C"},
                    {"mailto:d@example.org", "*S:D"},
                    {"Music", ""},
                    {"gopher://e", "E"},
                    {"telnet://f", "F"}},
                   /*extraLinks2=*/2);
    auto loaded = LoadDirectory(dir.path());
    // This has to be an ASSERT: the lines below use value(), which is there only after a
    // successful load.
    ASSERT_TRUE(loaded.ok()) << loaded.error().text();
    const DirectoryTree& tree = loaded.value();
    // Links1.dat alone sets the number of nodes, so surplus lines in Links2.dat add none. Too few
    // lines there are an error, as a later test shows.
    ASSERT_EQ(tree.Count(), 9u);
    // Roots holds node numbers, which count from 1, while Position counts from 0 among siblings:
    // node 6 is the second site of Sport, at 1, and node 7 the third category, at 2. For a
    // category Text and Tag are both its name; for a site Text is the title and Tag the address.
    ASSERT_EQ(tree.Roots(), (std::vector<std::uint32_t>{1, 4, 7}));
    EXPECT_EQ(tree.Text(1), "News");
    EXPECT_EQ(tree.Tag(1), "News");
    EXPECT_EQ(tree.Children(1), 2u);
    EXPECT_EQ(tree.Text(3), "*P:B");
    EXPECT_EQ(tree.Tag(5), "ftp://c.example/");
    EXPECT_EQ(tree.Parent(5), 4u);
    EXPECT_EQ(tree.Position(6), 1u);
    EXPECT_EQ(tree.Position(7), 2u);
    EXPECT_TRUE(tree.IsCategory(7));
    EXPECT_EQ(tree.Tag(9), "telnet://f");  // the last node is the last line
}

TEST(DirectoryLoader, DecidesSitesByTheSevenCaseSensitivePrefixes) {
    const std::pair<const char*, bool> cases[] = {
        {"file:///home/x.htm", true},
        {"https://x", true},
        {"mailto:x", true},
        {"telnet:x", true},
        {"gopher:x", true},
        {"ftpsite", true},
        {"httpx", true},
        {"Http://x", false},
        {"HTTP://x", false},
        {"file://x", false},
        {"", false},
        {" http://x", false},
        {"mail", false},
    };
    for (const auto& [line, site] : cases) EXPECT_EQ(IsSiteAddress(line), site) << line;
}

TEST(DirectoryLoader, KeepsEmptyCategoriesAndConvertsWindows1252) {
    TempDir dir;
    WriteDirectory(dir, {{"Empty", ""}, {"Caf\xE9s \x80", ""}, {"http://x", "Na\xEFve \x93quoted\x94"}});
    auto loaded = LoadDirectory(dir.path());
    ASSERT_TRUE(loaded.ok());
    // The next line is a category too, so the first one ends with no sites and must still keep its
    // place as node 1.
    EXPECT_EQ(loaded.value().Children(1), 0u);
    EXPECT_EQ(loaded.value().Text(2), "Caf\xC3\xA9s \xE2\x82\xAC");
    EXPECT_EQ(loaded.value().Text(3), "Na\xC3\xAFve \xE2\x80\x9Cquoted\xE2\x80\x9D");
}

// Lines are unscrambled where the files were read and stay there when they are ASCII; the others
// are converted to UTF-8 beside them, and the texts stay right however often the storage has to
// grow for that and whatever the lengths of the lines.
TEST(DirectoryLoader, KeepsEveryTextWhileLinesAreConvertedBesideTheFiles) {
    std::vector<std::pair<std::string, std::string>> entries;
    // This makes 40 categories of 50 sites, 2040 nodes. The running numbers keep the category
    // names distinct, as a repeated name would be refused. Titles mix ASCII with runs of up to 48
    // accented letters, each of which doubles in UTF-8.
    for (int c = 0; c < 40; ++c) {
        entries.emplace_back((c % 2 ? "Caf\xE9 " : "Category ") + std::to_string(c), "");
        for (int s = 0; s < 50; ++s) {
            const std::string n = std::to_string(c * 50 + s);
            std::string title =
                s % 3 == 0 ? std::string(s, '\xE9') + "\x80 site " + n : "Site " + n + std::string(s, 'x');
            entries.emplace_back("https://www.example.org/" + std::string(s % 30, 'p') + "/" + n, title);
        }
    }
    TempDir dir;
    WriteDirectory(dir, entries);
    auto loaded = LoadDirectory(dir.path());
    ASSERT_TRUE(loaded.ok()) << loaded.error().text();
    const DirectoryTree& tree = loaded.value();
    ASSERT_EQ(tree.Count(), entries.size());
    for (std::size_t i = 1; i <= tree.Count(); ++i) {
        const auto& [line1, line2] = entries[i - 1];
        const bool category = tree.IsCategory(i);
        EXPECT_EQ(tree.Text(i), cp1252::ToUtf8(category ? line1 : line2)) << "node " << i;
        EXPECT_EQ(tree.Tag(i), cp1252::ToUtf8(line1)) << "node " << i;
    }
}

TEST(DirectoryLoader, ReportsEveryBrokenDirectoryWithItsNumber) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        int missingLinks2;
        int expected;
    };
    // A site on the first line has no category to go under. Names must be unique in the whole
    // directory, not just between neighbours, and the last row shows that this also holds for
    // names that need conversion.
    const Case cases[] = {
        {"site first", {{"http://a", "A"}, {"News", ""}}, 0, errors::kElementNotFound},
        {"duplicate category", {{"News", ""}, {"http://a", "A"}, {"News", ""}}, 0, errors::kKeyNotUnique},
        {"Links2 shorter", {{"News", ""}, {"http://a", "A"}, {"http://b", "B"}}, 1, errors::kInputPastEnd},
        {"duplicate category, not ASCII", {{"Caf\xE9", ""}, {"Other", ""}, {"Caf\xE9", ""}}, 0, errors::kKeyNotUnique},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteDirectory(dir, c.entries, 0, c.missingLinks2);
        auto loaded = LoadDirectory(dir.path());
        ASSERT_FALSE(loaded.ok()) << c.name;
        EXPECT_EQ(loaded.error().number, c.expected) << c.name << ": " << loaded.error().text();
    }
}

TEST(DirectoryLoader, ReportsMissingFilesAndInvalidCodes) {
    {
        TempDir dir;
        auto loaded = LoadDirectory(dir.path());
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().number, errors::kFileNotFound);
    }
    {
        TempDir dir;
        // With Links1.dat present and valid, the error can only come from the absent Links2.dat;
        // both absences give the same number.
        dir.Write("Links1.dat", Encrypt("News").value() + "\r\n");
        auto loaded = LoadDirectory(dir.path());
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().number, errors::kFileNotFound);
    }
    {
        TempDir dir;
        // A NUL at position 1 unscrambles to code -1.
        dir.Write("Links1.dat", Encrypt("News").value() + "\r\n" + std::string(1, '\0') + "bc\r\n");
        // These lines are written unscrambled but still decode, x at position 1 becoming w, so the
        // error must come from Links1.dat.
        dir.Write("Links2.dat", "x\r\ny\r\n");
        auto loaded = LoadDirectory(dir.path());
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().number, errors::kInvalidArgument);
    }
    {
        // Also in the unused Links2.dat line of a category, deep in a long line: position 9
        // moves by 9, and a 5 there has nowhere to go.
        TempDir dir;
        std::string unused = Encrypt(std::string(20, 'a')).value();
        // Index 8 is position 9, and 5 - 9 = -4 is no character code. Both lines of Links1.dat are
        // valid categories, so the error shows that unused lines are decoded as well.
        unused[8] = '\x05';
        dir.Write("Links1.dat", Encrypt("News").value() + "\r\n" + Encrypt("More").value() + "\r\n");
        dir.Write("Links2.dat", "\r\n" + unused + "\r\n");
        auto loaded = LoadDirectory(dir.path());
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().number, errors::kInvalidArgument);
        EXPECT_NE(loaded.error().description.find("line 2"), std::string::npos) << loaded.error().description;
    }
}

TEST(DirectoryLoader, LoadsInStepsAndNamesTheCurrentCategory) {
    TempDir dir;
    WriteDirectory(dir, {{"One", ""}, {"http://a", "A"}, {"Two", ""}, {"http://b", "B"}});
    DirectoryLoader loader(dir.path());
    ASSERT_TRUE(loader.Open().ok());
    EXPECT_EQ(loader.Load(1), DirectoryLoader::Progress::More);
    EXPECT_EQ(loader.CurrentCategory(), "One");
    EXPECT_EQ(loader.Load(2), DirectoryLoader::Progress::More);
    EXPECT_EQ(loader.CurrentCategory(), "Two");
    EXPECT_EQ(loader.Load(5), DirectoryLoader::Progress::Done);
    // The tree is taken only once Load has reported Done.
    DirectoryTree tree = loader.TakeTree();
    EXPECT_EQ(tree.Count(), 4u);
    // Shut-down empties the tree from the end.
    tree.RemoveLast();
    // The first removal took site b and this one takes the category Two, leaving One with its
    // single site. Going from the end removes sites before their category, so no site loses its
    // parent.
    tree.RemoveLast();
    EXPECT_EQ(tree.Roots().size(), 1u);
    EXPECT_EQ(tree.Children(1), 1u);
}

TEST(DirectoryLoader, AcceptsLfEndingsAndALastLineWithoutEnding) {
    TempDir dir;
    dir.Write("Links1.dat", Encrypt("News").value() + "\n" + Encrypt("http://a").value());
    dir.Write("Links2.dat", Encrypt("").value() + "\n" + Encrypt("A").value());
    auto loaded = LoadDirectory(dir.path());
    ASSERT_TRUE(loaded.ok());
    // Exactly two: a missing last line ending must neither lose the line nor add an empty one.
    EXPECT_EQ(loaded.value().Count(), 2u);
    EXPECT_EQ(loaded.value().Text(2), "A");
}

// Texts of every length up to the bound come back whole, beside short ones, also once converted
// from Windows-1252 to twice their length, and while shut-down empties the tree from the end.
TEST(DirectoryLoader, KeepsTextsOfEveryLengthWhole) {
    const std::string e(40000, '\xE9');  // é, two bytes in UTF-8
    // Built by hand rather than with cp1252::ToUtf8, so that the expected text does not depend on
    // the converter.
    std::string eUtf8;
    for (std::size_t i = 0; i < e.size(); ++i) eUtf8 += "\xC3\xA9";
    const std::vector<std::pair<std::string, std::string>> entries = {
        {std::string(65535, 'c'), ""},
        {"http://a", std::string(65534, 't')},
        {"http://" + std::string(65535 - 7, 'a'), "short"},
        {"http://b", std::string(kMaxDirectoryLine, 't')},
        {"Short", ""},
        {"http://c", e},
        {"http://d", "D"},
        {e, ""},
        {"http://e", "E"},
    };
    TempDir dir;
    WriteDirectory(dir, entries);
    auto loaded = LoadDirectory(dir.path());
    ASSERT_TRUE(loaded.ok()) << loaded.error().text();
    DirectoryTree& tree = loaded.value();
    ASSERT_EQ(tree.Count(), entries.size());
    const auto utf8 = [&](const std::string& text) { return text == e ? eUtf8 : text; };
    for (std::size_t n = 1; n <= entries.size(); ++n) {
        const auto& [line1, line2] = entries[n - 1];
        // Worked out from the input, not asked of the tree, so that the tree's own division into
        // categories and sites is checked too.
        const bool category = !IsSiteAddress(line1);
        EXPECT_EQ(tree.IsCategory(n), category) << n;
        EXPECT_EQ(tree.Text(n), utf8(category ? line1 : line2)) << n;
        EXPECT_EQ(tree.Tag(n), utf8(line1)) << n;
    }
    // The categories are nodes 1, 5 and 8: nodes 2 to 4 belong to the first, node 7 to the second,
    // and node 8 is the third root, at position 2.
    EXPECT_EQ(tree.Children(1), 3u);
    EXPECT_EQ(tree.Position(4), 2u);
    EXPECT_EQ(tree.Parent(7), 5u);
    EXPECT_EQ(tree.Position(8), 2u);
    while (tree.Count() > 2) tree.RemoveLast();
    EXPECT_EQ(tree.Children(1), 1u);
    // The first long texts must outlast the removal of the seven nodes after them.
    EXPECT_EQ(tree.Text(2), std::string(65534, 't'));
    EXPECT_EQ(tree.Tag(1), std::string(65535, 'c'));
}

// A hostile or damaged file with one huge line must not reach the tree, where every view of it
// would lay out the whole line.
TEST(DirectoryLoader, RefusesALineLongerThanTheBoundAndNamesIt) {
    const std::string longest(kMaxDirectoryLine, 'a');
    const std::string tooLong(kMaxDirectoryLine + 1, 'a');
    const std::string huge(5'000'000, 'a');
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        bool loads;
    };
    const Case cases[] = {
        {"longest category and title", {{longest, ""}, {"http://a", longest}}, true},
        {"longest address", {{"News", ""}, {"http://" + longest.substr(7), "A"}}, true},
        {"category too long", {{"News", ""}, {tooLong, ""}}, false},
        {"title too long", {{"News", ""}, {"http://a", tooLong}}, false},
        {"address too long", {{"News", ""}, {"http://" + tooLong.substr(7), "A"}}, false},
        {"five megabyte title", {{"News", ""}, {"http://a", huge}}, false},
        // A category's Links2.dat line is never shown: its length does not matter.
        {"long unused line", {{"News", huge}, {"http://a", "A"}}, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteDirectory(dir, c.entries);
        auto loaded = LoadDirectory(dir.path());
        ASSERT_EQ(loaded.ok(), c.loads) << c.name;
        // Rows that load have no error to look at.
        if (c.loads) continue;
        EXPECT_EQ(loaded.error().number, errors::kOutOfStringSpace) << c.name;
        EXPECT_NE(loaded.error().description.find("line 2"), std::string::npos) << loaded.error().description;
    }
}

}  // namespace
}  // namespace quorvel
