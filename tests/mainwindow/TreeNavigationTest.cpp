/*
 * Checks the navigation logic as plain function calls, with no window created: which tags may be
 * opened, which category to close when another opens, the credits key, button indexes and menu
 * captions. The accordion tests share a small tree built afresh for each test. They depend on call
 * order, since each expansion's result comes from the node remembered by the one before. The
 * remaining tests keep no state between calls.
 */
#include "mainwindow/TreeNavigation.h"

#include <gtest/gtest.h>

#include "mainwindow/Mnemonic.h"

namespace quorvel {
namespace {

TEST(OpenablePrefix, OpensOnlyTheSixPrefixesCaseSensitively) {
    struct Case {
        const char* tag;
        bool opens;
    };
    const Case cases[] = {
        {"http://example.org/", true},
        {"https://example.org/", true},
        {"ftp://ftp.example.org/", true},
        {"gopher://gopher.example.org/", true},
        {"telnet://bbs.example.org", true},
        {"mailto:ed@example.org", true},
        {"httpx", true},  // a prefix, not a scheme: the comparison is over the prefix's characters
        {"file:///home/user/page.htm", false},
        {"HTTP://example.org/", false},
        {"Mailto:ed@example.org", false},
        {"htt", false},
        {"", false},
        {"News", false},  // a category's tag is its name
        {" http://example.org/", false},
    };
    // Streaming the tag names the failing case, and EXPECT lets the remaining cases still run.
    for (const Case& c : cases) EXPECT_EQ(IsOpenableTag(c.tag), c.opens) << c.tag;
}

// Node numbers start at 1 and run through categories and sites alike in the order added, so
// inserting a line in SetUp shifts the numbers the tests use.
class AccordionTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.AddCategory("Arts");  // 1
        tree.AddSite("Museum", "http://museum.example/");
        tree.AddCategory("Books");  // 3
        tree.AddSite("Library", "http://library.example/");
        tree.AddCategory("Cars");                  // 5
        tree.AddSite("Garage", "file:///garage");  // 6, the last node
    }
    DirectoryTree tree;
};

TEST_F(AccordionTest, ExpandingCollapsesThePreviousCategory) {
    // The count, 6, seeds the remembered node, which is why the first expansion returns 6.
    Accordion accordion(tree.Count());
    // The first expansion "collapses" the last node, a site: no visible effect.
    EXPECT_EQ(accordion.Expand(tree, 1), std::optional<std::size_t>(6));
    EXPECT_EQ(accordion.Expand(tree, 3), std::optional<std::size_t>(1));
    EXPECT_EQ(accordion.LastExpanded(), 3u);
    // B collapsed by hand and expanded again: nothing else changes.
    EXPECT_EQ(accordion.Expand(tree, 3), std::nullopt);
    EXPECT_EQ(accordion.LastExpanded(), 3u);
    EXPECT_EQ(accordion.Expand(tree, 5), std::optional<std::size_t>(3));
}

TEST_F(AccordionTest, SurvivesALastNodeOutsideTheTree) {
    Accordion accordion(0);  // an empty tree at load
    EXPECT_EQ(accordion.Expand(tree, 1), std::nullopt);
    EXPECT_EQ(accordion.LastExpanded(), 1u);
    // Replaces the remembered node 1; without this the next expansion would return 1. Both 0 and
    // 99 lie outside nodes 1 to 6, so nothing is reported for collapsing, yet the newly expanded
    // node is still remembered.
    accordion.Reset(99);
    EXPECT_EQ(accordion.Expand(tree, 3), std::nullopt);
    EXPECT_EQ(accordion.LastExpanded(), 3u);
}

TEST(CreditsKey, NeedsCtrlAndAltWithC) {
    EXPECT_TRUE(IsCreditsKey('C', true, true));
    EXPECT_FALSE(IsCreditsKey('C', true, false));
    EXPECT_FALSE(IsCreditsKey('C', false, true));
    EXPECT_FALSE(IsCreditsKey('X', true, true));
}

TEST(ToolbarButtons, IndexesSelectTheCommand) {
    EXPECT_EQ(NavigationButton(1), NavigationCommand::Back);
    EXPECT_EQ(NavigationButton(2), NavigationCommand::Forward);
    EXPECT_EQ(NavigationButton(7), NavigationCommand::Home);
    EXPECT_EQ(NavigationButton(8), NavigationCommand::AddPage);
    // Indexes start at 1, so 0 and 9 are the nearest values outside the valid 1 to 8.
    for (int outside : {-1, 0, 9, 100}) EXPECT_EQ(NavigationButton(outside), NavigationCommand::None) << outside;
    EXPECT_EQ(EditBarButton(3), EditBarCommand::Paste);
    EXPECT_EQ(EditBarButton(4), EditBarCommand::None);  // the separator
    // The separator uses up index 4, so the next button is 5.
    EXPECT_EQ(EditBarButton(5), EditBarCommand::DirectorySite);
    EXPECT_EQ(EditBarButton(6), EditBarCommand::Preferences);
    EXPECT_EQ(EditBarButton(7), EditBarCommand::None);
    EXPECT_EQ(SitesBarButton(1), SitesBarCommand::GoToSite);
    EXPECT_EQ(SitesBarButton(2), SitesBarCommand::None);
    EXPECT_EQ(SitesBarButton(3), SitesBarCommand::Search);
    EXPECT_EQ(SitesBarButton(4), SitesBarCommand::None);
}

TEST(Mnemonic, AccessKeysBecomeGtkMnemonics) {
    EXPECT_EQ(ToMnemonic("E&xit"), "E_xit");
    EXPECT_EQ(ToMnemonic("Hide &Expanded Description"), "Hide _Expanded Description");
    EXPECT_EQ(ToMnemonic("Hide Expanded Description"), "Hide Expanded Description");
    EXPECT_EQ(ToMnemonic("Fish && Chips"), "Fish & Chips");
    // GTK reads a single underscore as the mnemonic marker, so a literal one must be doubled.
    EXPECT_EQ(ToMnemonic("snake_case"), "snake__case");
    EXPECT_EQ(ToMnemonic("trailing&"), "trailing");
}

}  // namespace
}  // namespace quorvel
