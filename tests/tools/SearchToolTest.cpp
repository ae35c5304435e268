/*
 * Runs the directory tool's search command as a separate process and checks what a caller sees:
 * exit status, standard output and standard error. Tests that need data first pack source text
 * into two files in the fixture's temporary directory. They then pass that directory's path to the
 * tool along with the query and options.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolRun.h"
#include "directory/DirectorySource.h"
#include "search/SearchFixture.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using test::RunTool;
using test::ToolRun;

class SearchTool : public ::testing::Test {
protected:
    // ASSERT_TRUE needs a function returning void; when packing fails it leaves Pack before either
    // file is written.
    void Pack(const std::string& source) {
        auto packed = PackSource(source);
        ASSERT_TRUE(packed.ok()) << packed.error().text();
        dir.Write("Links1.dat", packed.value().links1);
        dir.Write("Links2.dat", packed.value().links2);
    }
    // GoogleTest builds a new fixture object for each test, so packed data does not carry over.
    test::TempDir dir;
};

TEST_F(SearchTool, PrintsResultsInListOrderThenTheCount) {
    Pack(test::kSearchFixtureSource);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Empty text is accepted here when --preferred goes with it. Empty News Corner shows its name
    // again in the address column.
    const Case cases[] = {
        {{"bbc"}, "BBC News\thttps://www.bbc.co.uk/news\nBitesize\thttps://www.bbc.co.uk/bitesize\nSites Found: 2\n"},
        {{"", "--preferred"},
         "*P:CNN\thttps://www.cnn.com/\n*P:Wikipedia\thttps://en.wikipedia.org/\nSites Found: 2\n"},
        {{"acme", "--sponsored", "--preferred"}, "*S:Acme Tools\thttps://www.sponsor.example/\nSites Found: 1\n"},
        {{"news"}, "BBC News\thttps://www.bbc.co.uk/news\nEmpty News Corner\tEmpty News Corner\nSites Found: 2\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"search", dir.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

// Under the user's locale the tool lists the results in the order the search window shows them:
// the locale's collation ("École" among the E's), not the order of code points.
TEST_F(SearchTool, ListsInTheUsersLocalesOrderAsTheWindowDoes) {
    // The literals are split because a hex escape takes in every hex digit after it: unsplit, \x89
    // would swallow the c of "cole".
    Pack(
        "[Things]\n"
        "  https://zebra.example/ | Zebra Site\n"
        "  https://fox.example/ | Fox\n"
        "  https://ecole.example/ | \xC3\x89"
        "cole\n"
        "  https://eagle.example/ | Eagle\n"
        "  https://eclair.example/ | \xC3\xA9"
        "clair\n");
    // The tool inherits this process's environment when spawned, so both variables must be set
    // before RunTool.
    g_setenv("LOCPATH", QUORVEL_TEST_LOCALES, TRUE);
    g_setenv("LC_ALL", "en_US.UTF-8", TRUE);
    const ToolRun run = RunTool({"search", dir.path(), "."});
    g_unsetenv("LC_ALL");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // By code point, É (U+00C9) and é (U+00E9) would both sort after Z.
    EXPECT_EQ(run.out,
              "Eagle\thttps://eagle.example/\n"
              "\xC3\xA9"
              "clair\thttps://eclair.example/\n"
              "\xC3\x89"
              "cole\thttps://ecole.example/\n"
              "Fox\thttps://fox.example/\n"
              "Zebra Site\thttps://zebra.example/\n"
              "Sites Found: 5\n");
}

TEST_F(SearchTool, ReportsNoMatchAndRefusesAnEmptyRequest) {
    Pack(test::kSearchFixtureSource);
    ToolRun run = RunTool({"search", dir.path(), "zzz"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Sites Found: 0\n");
    EXPECT_NE(run.err.find("No matches found"), std::string::npos);

    // Empty text with no option beside it is an error, while a search that finds nothing still
    // exits with 0.
    run = RunTool({"search", dir.path(), ""});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Invalid Search Request"), std::string::npos);

    run = RunTool({"search", dir.path(), "x", "--bold"});
    EXPECT_EQ(run.exitCode, 2);
}

TEST_F(SearchTool, NeverStopsAtTheContinueQuestion) {
    Pack(test::ManySitesSource(650));
    const ToolRun run = RunTool({"search", dir.path(), "site"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.substr(0, 40), "Site 00001\thttps://many.example/1\nSite 0");
    const std::string last = "Site 00650\thttps://many.example/650\nSites Found: 650\n";
    // On shorter output the unsigned subtraction below would wrap and substr would throw.
    ASSERT_GE(run.out.size(), last.size());
    EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last);
}

TEST_F(SearchTool, ReportsABrokenDirectory) {
    // Pack is not called, so neither Links file has been written.
    const ToolRun run = RunTool({"search", dir.path(), "x"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("QVL: TreeLoad Error"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
