/*
 * Drives the adding of a site to one of the home page's four columns, with the dialogs answered
 * from a script. AddSite changes the model alone; AddSiteAndWrite and AddCurrentPageToCategory
 * also write home.htm into the given folder, and the latter takes the name and address from the
 * host's current page. A test queues its answers in the order the boxes will ask for them, makes
 * the call, then compares the model, the dialogs shown or the written file. The last test covers
 * the message for a page that could not be read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "HomePageDocumentFakes.h"
#include "homepage/AddSite.h"
#include "homepage/HomePageReading.h"
#include "homepage/HomePageWriter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

// Scripted answers that also record each input box's default text, and stop a runaway loop.
class Answers : public ScriptedDialogs {
public:
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override {
        defaults.push_back(defaultText);
        // A refused answer makes AddSite ask again, so a wrong script could keep it going. The
        // longest script here needs six input boxes; the 21st throws and ends the test.
        if (defaults.size() > 20) throw std::runtime_error("asked too often");
        return ScriptedDialogs::InputBox(prompt, title, defaultText);
    }
    // Titles of input boxes and message boxes together, in the order they were shown.
    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (const auto& s : shown()) t.push_back(s.title);
        return t;
    }
    std::vector<std::string> defaults;
};

// Fills slots 0 to counts[c] - 1 of each column, so the next site added to column c belongs in
// slot counts[c].
HomePageModel WithCounts(std::array<int, 4> counts) {
    HomePageModel m;
    m.Headings = {"Search", "News", "Reference", "Shopping"};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < counts[c]; ++i)
            m.Sites[c][i] = {"https://e.org/" + std::to_string(i), "n" + std::to_string(i)};
        m.SiteCounts[c] = counts[c];
    }
    return m;
}

TEST(AddSite, ColumnAcceptsTheTwentyFifthAndRefusesTheTwentySixth) {
    Answers dialogs;
    HomePageModel m = WithCounts({24, 0, 0, 0});
    const AddSiteOutcome first = AddSite(m, 0, "Page", "https://p.org/", dialogs);
    EXPECT_TRUE(first.added);
    // Slots count from 0: the 24 sites present fill 0 to 23, so the 25th goes into 24.
    EXPECT_EQ(first.slot, 24);
    EXPECT_EQ(m.SiteCounts[0], 25);
    EXPECT_TRUE(dialogs.shown().empty());

    const HomePageModel full = m;
    const AddSiteOutcome second = AddSite(m, 0, "", "", dialogs);  // the editor's button: refused before asking
    EXPECT_FALSE(second.added);
    EXPECT_EQ(m, full);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Maximum Limit");
    EXPECT_EQ(dialogs.shown()[0].text, "You are limited to 25 site listings per category");
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Information);
}

TEST(AddSite, LongNamesAreShortenedToForty) {
    const std::string forty(40, 'x');
    // A name of more than 40 characters keeps its first 37 and gets three dots, which makes 40
    // again. The last two cases tell characters from bytes: 39 + 2 is 41 and is cut, while 38 + 2
    // is 40 and stays, although it takes 42 bytes in UTF-8.
    const std::pair<std::string, std::string> cases[] = {
        {forty, forty},
        {forty + "y", std::string(37, 'x') + "..."},
        {std::string(39, 'a') + "\u00e9\u00e9", std::string(37, 'a') + "..."},  // counted in characters
        {std::string(38, 'a') + "\u00e9\u00e9", std::string(38, 'a') + "\u00e9\u00e9"},
    };
    for (const auto& [name, expected] : cases) {
        Answers dialogs;
        HomePageModel m = WithCounts({0, 0, 0, 0});
        ASSERT_TRUE(AddSite(m, 2, name, "https://p.org/", dialogs).added);
        EXPECT_EQ(m.Sites[2][0].Name, expected);
    }
}

TEST(AddSite, AnEmptyNameAsksForNameAndAddress) {
    Answers dialogs;
    dialogs.AnswerInputBox("   ");         // only blanks
    dialogs.AnswerMsgBox(MsgResult::Yes);  // try again
    dialogs.AnswerInputBox(" My site ");
    dialogs.AnswerInputBox("http://");     // refused
    dialogs.AnswerInputBox(std::nullopt);  // Cancel asks again too
    dialogs.AnswerInputBox("abcdef");      // six characters: refused
    dialogs.AnswerInputBox("abcdefg");     // seven: accepted
    HomePageModel m = WithCounts({0, 3, 0, 0});
    // An empty name also discards the address passed in: the typed one is stored in its place.
    const AddSiteOutcome added = AddSite(m, 1, "", "https://ignored.example/", dialogs);
    ASSERT_TRUE(added.added);
    // The blanks round the name are stored as typed. They count for nothing only when the name has
    // no other characters.
    EXPECT_EQ(m.Sites[1][3], (HomeSite{"abcdefg", " My site "}));
    EXPECT_EQ(m.SiteCounts[1], 4);
    EXPECT_EQ(dialogs.titles(),
              (std::vector<std::string>{"New Site Name", "Invalid Site Name", "New Site Name", "New Site URL",
                                        "Not a valid entry", "New Site URL", "Not a valid entry", "New Site URL",
                                        "Not a valid entry", "New Site URL"}));
    // The address question always starts from "http://", never from the page's address.
    EXPECT_EQ(dialogs.defaults, (std::vector<std::string>{"", "", "http://", "http://", "http://", "http://"}));
    EXPECT_EQ(dialogs.shown()[1].text, "You did not enter a valid site name.  Do you wish to try again?");
    EXPECT_EQ(dialogs.shown()[1].buttons, MsgButtons::YesNo);
    // Index 4 is the first refusal of an address, after two name boxes, the question between them
    // and one address box.
    EXPECT_EQ(dialogs.shown()[4].icon, MsgIcon::Exclamation);
    EXPECT_EQ(dialogs.shown()[0].text,
              "Please enter the site name for the web page you wish to add.\n\nExample: Yahoo Email");
}

// Typed or pasted line breaks would split a line of home.htm: they become blanks, as in the
// editor's own boxes, before the answers are checked.
TEST(AddSite, LineBreaksInTheAnswersBecomeBlanks) {
    test::TempDir dir;
    Answers dialogs;
    test::FakeHomePageHost host;
    dialogs.AnswerInputBox("\r\n\n");  // nothing but line breaks: no name
    dialogs.AnswerMsgBox(MsgResult::Yes);
    dialogs.AnswerInputBox("Two\nLines\r\n");
    dialogs.AnswerInputBox("http://\n");  // "http://" and a blank: seven characters and more
    HomePageModel m = WithCounts({0, 0, 0, 0});
    ASSERT_TRUE(AddSiteAndWrite(m, 0, "", "", dialogs, dir.path(), host).added);
    EXPECT_EQ(m.Sites[0][0], (HomeSite{"http:// ", "Two Lines "}));
    EXPECT_EQ(dialogs.titles()[1], "Invalid Site Name");

    // The second add writes the page again, so the file read below holds both sites.
    dialogs.AnswerInputBox("Three");
    dialogs.AnswerInputBox("http://127.0.0.1/a1\r");
    ASSERT_TRUE(AddSiteAndWrite(m, 0, "", "", dialogs, dir.path(), host).added);
    EXPECT_EQ(m.Sites[0][1], (HomeSite{"http://127.0.0.1/a1 ", "Three"}));

    // Binary mode keeps CR LF as two bytes; text mode on Windows would fold them into one and the
    // scan below would fail.
    std::ifstream in(dir.path() + "home.htm", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    std::size_t lines = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] == '\n' || page[i] == '\r') {
            // An LF reached here stands alone, because the LF of a proper pair is stepped over
            // below. A CR must have its LF directly after it.
            ASSERT_TRUE(page[i] == '\r' && i + 1 < page.size() && page[i + 1] == '\n') << "a bare line break at " << i;
            ++lines;
            ++i;
        }
    }
    // A break from an answer that reached the page as a proper CR LF would pass the scan and show
    // only in this count. The number follows the page's layout, so it changes when the writer puts
    // out more or fewer lines.
    EXPECT_EQ(lines, 167u);
}

TEST(AddSite, GivingUpOnTheNameAddsNothing) {
    // Cancel at the name box needs no further answer, while a blank name is given up with No at
    // the question that follows. Cancel at the address box is different: it asks again.
    for (const bool cancel : {true, false}) {
        Answers dialogs;
        if (cancel) {
            dialogs.AnswerInputBox(std::nullopt);
        } else {
            dialogs.AnswerInputBox("   ");
            dialogs.AnswerMsgBox(MsgResult::No);
        }
        HomePageModel m = WithCounts({1, 1, 1, 1});
        const HomePageModel before = m;
        EXPECT_FALSE(AddSite(m, 0, "", "", dialogs).added);
        EXPECT_EQ(m, before);
    }
}

TEST(AddSite, ThePopupAddsThePageOnViewAndWritesIt) {
    test::TempDir dir;
    Answers dialogs;
    test::FakeHomePageHost host;
    host.address = "https://www.example.com/a";
    host.locationName = "Example page";
    HomePageModel m = WithCounts({0, 2, 0, 0});

    // An item whose caption is still empty does nothing.
    EXPECT_FALSE(AddCurrentPageToCategory(m, 1, "", dialogs, dir.path(), host).added);
    EXPECT_EQ(m.SiteCounts[1], 2);
    // The host gets captions when a site is added, so an empty list shows that the call stopped
    // before that point.
    EXPECT_TRUE(host.captions.empty());

    const AddSiteOutcome added = AddCurrentPageToCategory(m, 1, "News", dialogs, dir.path(), host);
    ASSERT_TRUE(added.added);
    EXPECT_EQ(m.Sites[1][2], (HomeSite{"https://www.example.com/a", "Example page"}));
    std::ifstream in(dir.path() + "home.htm", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<TD><A href=\"https://www.example.com/a\">Example page</A></TD>"), std::string::npos);
    // One add passes one set of captions to the host. The set reaches the fourth heading although
    // the site went into column 1, so it is not limited to the column that changed.
    ASSERT_EQ(host.captions.size(), 1u);
    EXPECT_EQ(host.captions[0][3], "Shopping");

    // A page without a name leads to both questions.
    host.locationName = "";
    dialogs.AnswerInputBox("Named");
    dialogs.AnswerInputBox("https://typed.example/");
    ASSERT_TRUE(AddCurrentPageToCategory(m, 0, "Search", dialogs, dir.path(), host).added);
    EXPECT_EQ(m.Sites[0][0], (HomeSite{"https://typed.example/", "Named"}));
}

// Trying again does not help a page too large to be read: the message says why instead.
TEST(AddSite, APageTooLargeToBeReadIsNamedSo) {
    test::TempDir dir;
    const std::string small = dir.Write("home.htm", "<HTML>");
    const std::string huge = dir.Write("huge.htm", "<HTML>");
    // Lengthens the file without writing the bytes, which on many file systems takes up hardly any
    // disk space. One MB above the 64 MB limit gives the 65 MB that the message must state.
    std::filesystem::resize_file(huge, kLargestHomePage + (std::uintmax_t{1} << 20));
    Answers dialogs;
    // The call gets only the dialogs and a path, so the choice of text has to come from the file
    // itself: the small page brings the advice to try again, the huge one its size and the limit.
    TellPageNotRead(dialogs, small);
    TellPageNotRead(dialogs, huge);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].title, "Home Page Not Read");
    EXPECT_NE(dialogs.shown()[0].text.find("try again"), std::string::npos);
    EXPECT_EQ(dialogs.shown()[1].title, "Home Page Not Read");
    EXPECT_EQ(dialogs.shown()[1].text, "The home page file \"" + huge +
                                           "\" is too large to be read: it holds 65 MB, and the editor reads pages "
                                           "of up to 64 MB.\n\nIt is left as it is: nothing is written to it. A page "
                                           "that the editor writes holds about 15 KB.");
}

}  // namespace
}  // namespace quorvel
