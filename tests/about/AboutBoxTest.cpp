/*
 * Checks the texts and the link state behind the About box by calling them directly, with no
 * window opened. The readme tests put a file, or something that is no ordinary file, into a
 * temporary folder and compare the text that comes back. The heading tests measure columns in the
 * joined text, and the link tests replay pointer steps on a fresh state object.
 */
#include "about/AboutBox.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>

#include "QuorvelConfig.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

TEST(AboutCaption, CountsTheYearsDownToNinetyFive) {
    // The list starts at the year before the given one, so 2026 begins with 25 and 1997 with 96.
    // It holds at least 95: for 1995 the count would start at 94, below its end, yet 95 is still
    // shown.
    const std::pair<int, const char*> cases[] = {
        {2026,
         "About Quorvel (c) 25,24,23,22,21,20,19,18,17,16,15,14,13,12,11,10,09,08,07,06,05,04,03,02,01,00,99,98,97,"
         "96,95 - Version 1.4.5"},
        {1997, "About Quorvel (c) 96,95 - Version 1.4.5"},
        {1996, "About Quorvel (c) 95 - Version 1.4.5"},
        {1995, "About Quorvel (c) 95 - Version 1.4.5"},
    };
    for (const auto& [year, caption] : cases) EXPECT_EQ(AboutCaption(year), caption) << year;
}

TEST(ReadmeDisplayText, ShowsWindows1252TextWithItsLineBreaks) {
    test::TempDir dir;
    // "Café – 5 €" with curly quotes, CR LF line ends, a lone CR and an undefined byte (0x81).
    dir.Write("readme.txt", "Caf\xE9 \x96 5 \x80\r\n\x93quoted\x94\r\nold\rmac\r\n\x81");
    EXPECT_EQ(ReadmeDisplayText(dir.path()), "Caf\u00e9 \u2013 5 \u20ac\n\u201cquoted\u201d\nold\nmac\n\u0081");
}

TEST(ReadmeDisplayText, ShowsANulByteAsAReplacementCharacter) {
    test::TempDir dir;
    // The length is given because a plain literal would end at the first NUL. The 10 bytes are
    // "one", NUL, "two", CR, LF and a last NUL, so a NUL is tried both inside a line and at the
    // very end.
    dir.Write("readme.txt", std::string("one\0two\r\n\0", 10));
    EXPECT_EQ(ReadmeDisplayText(dir.path()), "one\uFFFDtwo\n\uFFFD");
}

TEST(ShippedReadme, SaysWhereEachUsersHomePageIsAndKeepsToTheBoxsColumns) {
    // Reads the readme of the application folder itself, not a temporary one, so an edit to that
    // file can fail this test.
    auto text = FileText(std::string(QUORVEL_APP_DIR) + "/readme.txt");
    ASSERT_TRUE(text) << text.error().text();
    const std::string& readme = text.value();
    EXPECT_NE(readme.find("~/.local/share/quorvel/home.htm"), std::string::npos) << readme;
    EXPECT_EQ(readme.find("home.htm in the program folder"), std::string::npos) << readme;
    std::size_t start = 0;
    while (start < readme.size()) {
        // Without a further CR LF, find gives npos and min cuts it to the size, so an unterminated
        // last line is measured too; start then passes the size and the loop ends. Lengths are in
        // bytes.
        const std::size_t end = std::min(readme.find("\r\n", start), readme.size());
        EXPECT_LE(end - start, static_cast<std::size_t>(kReadmeColumns)) << readme.substr(start, end - start);
        start = end + 2;
    }
}

TEST(ReadmeDisplayText, SaysWhyAReadmeCannotBeRead) {
    test::TempDir dir;
    const std::string missing = ReadmeDisplayText(dir.path());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the reason after the colon free.
    EXPECT_EQ(missing.rfind("readme.txt could not be read (53 : ", 0), 0u) << missing;
    EXPECT_EQ(missing.find('\n'), std::string::npos);

    // The folder can take this name only because nothing has been written to dir yet. From here on
    // the expected number is 75: something is there but cannot be read as a file, unlike the 53 of
    // a missing one.
    mkdir((dir.path() + "readme.txt").c_str(), 0755);  // a folder where the file should be
    EXPECT_EQ(ReadmeDisplayText(dir.path()).rfind("readme.txt could not be read (75 : ", 0), 0u);

    // A FIFO (nobody writing) would block the box's opening; /dev/zero would never end.
    test::TempDir special;
    ASSERT_EQ(mkfifo((special.path() + "readme.txt").c_str(), 0600), 0);
    EXPECT_EQ(ReadmeDisplayText(special.path()).rfind("readme.txt could not be read (75 : ", 0), 0u);
    test::TempDir device;
    ASSERT_EQ(symlink("/dev/zero", (device.path() + "readme.txt").c_str()), 0);
    EXPECT_EQ(ReadmeDisplayText(device.path()).rfind("readme.txt could not be read (75 : ", 0), 0u);

    if (geteuid() != 0) {  // root reads any file
        test::TempDir locked;
        chmod(locked.Write("readme.txt", "secret").c_str(), 0);
        EXPECT_EQ(ReadmeDisplayText(locked.path()).rfind("readme.txt could not be read (75 : ", 0), 0u);
    }
    EXPECT_FALSE(FileText(dir.path() + "nothing").ok());
    // FileText hands back the raw bytes: CR LF and the NUL survive, where ReadmeDisplayText would
    // change both.
    EXPECT_EQ(FileText(dir.Write("raw", std::string("a\r\n\0b", 5))).value(), std::string("a\r\n\0b", 5));
}

TEST(AboutTexts, HeadingsStandInTwoColumnsAndLabel4BreaksBeforePreferred) {
    const std::string headings = RoleHeadings();
    const std::string line1 = headings.substr(0, headings.find('\n'));
    EXPECT_EQ(line1.find("Created By:"), 0u);
    EXPECT_EQ(line1.find("Web Effects:"), static_cast<std::size_t>(kRoleColumn));
    std::size_t line4 = 0;
    // Each pass moves just behind the next line break, so three passes from 0 give the start of
    // the fourth line, where the second pair of headings stands.
    for (int i = 0; i < 3; ++i) line4 = headings.find('\n', line4) + 1;
    EXPECT_EQ(headings.compare(line4, 21, "Software Development:"), 0);
    EXPECT_EQ(headings.compare(line4 + kRoleColumn, 20, "Site Design/Testing:"), 0);

    EXPECT_EQ(LabelBreakingBeforePreferred(kLabel4),
              "** Advertiser and Sponsor inquiries welcome. Ask how Your Site can potentially qualify for a\n"
              "Preferred Position or Ranking.");
}

// The right column stands where the longer left heading leaves two blanks, counted in
// characters (a translation's accented letters take two bytes each), and never cuts a heading.
TEST(AboutTexts, TheRightColumnMakesRoomForALongerLeftHeading) {
    const auto chars = [](const std::string& text) {
        return static_cast<int>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
    };
    // The expected column is the larger of leastColumn and the heading's characters plus two. The
    // third heading has 30 characters, which gives 32; in the last case 21 + 2 = 23 is less than
    // 40, so 40 stays.
    struct Case {
        std::string software;
        int leastColumn;
        int column;
    } cases[] = {
        {"Software Development:", kRoleColumn, kRoleColumn},
        {"D\u00e9veloppement logiciel :", kRoleColumn, kRoleColumn},  // 24 characters, 26 bytes
        {"Softwaresoft Developmentdevel:", kRoleColumn, 32},
        {"Software Development:", 40, 40},  // the left credits need more
    };
    for (const Case& c : cases) {
        const RoleHeadingTexts texts{"Cr\u00e9\u00e9 par :", "Effets web :", c.software, "Conception du site/Tests :"};
        const int column = RoleColumn(texts, c.leastColumn);
        EXPECT_EQ(column, c.column) << c.software;
        const std::string headings = RoleHeadings(texts, column);
        std::vector<std::string> lines;
        // Running while at equals the size keeps an empty last line; after the final piece at is
        // one past the size, which ends the loop.
        for (std::size_t at = 0; at <= headings.size();) {
            const std::size_t end = std::min(headings.find('\n', at), headings.size());
            lines.push_back(headings.substr(at, end - at));
            at = end + 1;
        }
        ASSERT_GE(lines.size(), 4u);
        const std::string& line1 = lines[0];
        const std::string& line4 = lines[3];
        // The padding is counted in characters as well: "Créé par :" has 10, so at column 32 it
        // gets 22 blanks. Counting its 12 bytes would put the right heading two columns too far
        // left.
        EXPECT_EQ(line1, texts.created + std::string(column - chars(texts.created), ' ') + texts.effects);
        EXPECT_EQ(line4, c.software + std::string(column - chars(c.software), ' ') + texts.design);
    }
}

TEST(AboutLinks, MailOnlyTheConfiguredDomain) {
    // The "@" belongs to the compared ending, so a longer domain that merely ends in the same
    // letters does not pass.
    const std::string domain = std::string("@") + config::kAboutMailDomain;
    int tooltips = 0;
    for (const AboutLink& link : AboutLinks()) {
        EXPECT_EQ(link.mailTarget.rfind("mailto:", 0), 0u) << link.control;
        EXPECT_EQ(link.mailTarget.substr(link.mailTarget.size() - domain.size()), domain) << link.control;
        // A true tooltip flag counts as one, so the sum is the number of links that have a
        // tooltip.
        tooltips += link.tooltip;
    }
    EXPECT_EQ(tooltips, 6);  // lblCredit4 and lblCredit5 have none
}

TEST(LinkLabelState, FollowsThePointerAndTheButton) {
    enum Step { Over, Press, Release, Leave };
    struct Case {
        std::vector<Step> steps;
        bool underlined, red;
    };
    // Leaving clears both the underline and the red, and coming back restores only the underline.
    // Order matters: a press before the pointer is over turns the label red, and PointerOver then
    // adds no underline.
    const Case cases[] = {
        {{}, false, false},
        {{Over}, true, false},
        {{Over, Press}, true, true},
        {{Over, Press, Release}, true, false},
        {{Over, Leave}, false, false},
        {{Over, Press, Leave}, false, false},       // pressed and dragged out
        {{Over, Press, Leave, Over}, true, false},  // the press is over once the pointer left
        {{Press, Over}, false, true},               // a red label stays without underline
        {{Over, Leave, Over, Leave, Over}, true, false},
    };
    for (const Case& c : cases) {
        // A new state for each case, so no press or underline carries over; the case without steps
        // checks the starting look.
        LinkLabelState state;
        for (Step step : c.steps) {
            switch (step) {
                case Over: state.PointerOver(); break;
                case Press: state.Pressed(); break;
                case Release: state.Released(); break;
                case Leave: state.PointerLeft(); break;
            }
        }
        EXPECT_EQ(state.underlined(), c.underlined) << c.steps.size();
        EXPECT_EQ(state.red(), c.red) << c.steps.size();
    }
}

}  // namespace
}  // namespace quorvel
