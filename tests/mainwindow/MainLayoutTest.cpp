/*
 * Checks the arithmetic that places the main window's tree pane, splitter and browser, using plain
 * numbers and no real window. A MainFrame holding the current sizes goes into ResizeMainWindow,
 * which returns a layout or nothing. The splitter and toggle functions compute the same positions
 * by another route, so several tests feed their results back through the resize rule and expect
 * identical numbers. The menu captions are covered too, because the caption text itself carries
 * the on or off state.
 */
#include "mainwindow/MainLayout.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Sets only the window size and cool bar height. The rest keeps MainFrame's defaults, on which the
// expected numbers depend: splitter left 3125 and splitter width 90 give the browser left of 3215.
MainFrame Frame(int width, int height) {
    MainFrame frame;
    frame.windowWidth = width;
    frame.windowHeight = height;
    frame.coolBarHeight = 690;
    return frame;
}

TEST(ResizeRule, LaysOutThePanesForTheStartSize) {
    auto layout = ResizeMainWindow(Frame(9600, 7200), false);
    // The result can be empty, so this has to stop the test before the layout is dereferenced.
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->windowWidth, 9600);
    EXPECT_EQ(layout->windowHeight, 7200);
    EXPECT_EQ(layout->browserLeft, 3215);
    EXPECT_EQ(layout->browserWidth, 9600 - 3215 - 90);
    // With these sizes the browser is 5455 high and the tree 5440: the two panes subtract
    // different amounts, 785 and 800, after the cool bar and the common 270.
    EXPECT_EQ(layout->browserHeight, 7200 - 690 - 270 - 785);
    EXPECT_EQ(layout->treeHeight, 7200 - 690 - 270 - 800);
    EXPECT_EQ(layout->treeWidth, 3125);  // the splitter's left, not the designed 3120
    EXPECT_EQ(layout->splitterHeight, layout->browserHeight);
    EXPECT_EQ(layout->shadowHeight, layout->browserHeight);
}

TEST(ResizeRule, SnapsBackBelowTheMinimumSize) {
    struct Case {
        int width, height, expectWidth, expectHeight;
    };
    // Minimum: tree pane 3120 + 1000 wide, cool bar 690 + 3000 high.
    const Case cases[] = {
        {4119, 7200, 4120, 7200}, {4120, 7200, 4120, 7200}, {9600, 3689, 9600, 3690},
        {100, 100, 4120, 3690},   {4121, 3691, 4121, 3691},
    };
    for (const Case& c : cases) {
        auto layout = ResizeMainWindow(Frame(c.width, c.height), false);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->windowWidth, c.expectWidth) << c.width << "x" << c.height;
        EXPECT_EQ(layout->windowHeight, c.expectHeight) << c.width << "x" << c.height;
        // The panes follow the clamped size, so running the rule again changes nothing.
        EXPECT_EQ(layout->browserWidth, c.expectWidth - 3215 - 90);
        // Starts from a fresh frame at the clamped size. For 100 by 100 that is 4120 by 3690,
        // which already meets the minimum and so must come back unchanged.
        auto again = ResizeMainWindow(Frame(layout->windowWidth, layout->windowHeight), false);
        EXPECT_EQ(again->browserHeight, layout->browserHeight);
    }
    // The minimum width follows the tree width passed in: 60 + 1000 = 1060.
    EXPECT_EQ(MinimumWindowSize(60, 690).width, 1060);
}

TEST(ResizeRule, DoesNothingWhileMinimised) {
    EXPECT_FALSE(ResizeMainWindow(Frame(9600, 7200), true));
    // 10 by 10 is far below the minimum, yet the minimised state wins over the clamp and no layout
    // is produced.
    EXPECT_FALSE(ResizeMainWindow(Frame(10, 10), true));
}

TEST(ResizeRule, HiddenTreePaneGivesTheBrowserTheTreeLeft) {
    MainFrame frame = Frame(9600, 7200);
    frame.treeVisible = false;
    auto layout = ResizeMainWindow(frame, false);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->browserLeft, 0);
    // Only the right margin of 90 is still subtracted; the splitter's width no longer counts.
    EXPECT_EQ(layout->browserWidth, 9600 - 90);
    // The hidden pane keeps its width for when it shows again.
    EXPECT_EQ(layout->treeWidth, 3125);
}

TEST(Splitter, ClampsRightThenLeft) {
    struct Case {
        int shadowLeft, innerWidth, expect;
    };
    const Case cases[] = {
        {9300 - 200, 9300, 9000},  // 200 from the right edge: exactly inner width - 300
        {9000, 9300, 9000},        // exactly at the limit stays
        {9001, 9300, 9000},
        {4000, 9300, 4000},
        {0, 9300, 60},     // far left
        {-500, 9300, 60},  // pointer dragged past the window's edge
        {59, 9300, 60},
        {60, 9300, 60},
        {200, 300, 60},  // inner width - 300 below 60: the left clamp comes last
        {5000, 340, 60},
    };
    for (const Case& c : cases) {
        // The right limit is applied first, then the left. For 200 in 300 the right limit gives 0,
        // which the left one raises to 60.
        EXPECT_EQ(ClampSplitter(c.shadowLeft, c.innerWidth), c.expect) << c.shadowLeft << " in " << c.innerWidth;
    }
}

TEST(Splitter, KeysMoveItByStepsWithinTheDragsClamps) {
    struct Case {
        int left;
        SplitterKey key;
        int innerWidth, expect;
    };
    const Case cases[] = {
        {3125, SplitterKey::Right, 9300, 3275}, {3125, SplitterKey::Left, 9300, 2975},
        {100, SplitterKey::Left, 9300, 60},     {8950, SplitterKey::Right, 9300, 9000},
        {9000, SplitterKey::Right, 9300, 9000}, {3125, SplitterKey::Home, 9300, 60},
        {3125, SplitterKey::End, 9300, 9000},   {60, SplitterKey::End, 300, 60},  // the left clamp last
        {3125, SplitterKey::Right, 3000, 2700},  // the window has shrunk below the splitter
    };
    for (const Case& c : cases) {
        // An arrow key moves the splitter by 150 before the clamps apply: 8950 + 150 = 9100 is cut
        // to 9000, and 100 - 150 = -50 is raised to 60.
        EXPECT_EQ(MoveSplitterByKey(c.left, c.key, c.innerWidth), c.expect)
            << c.left << " key " << static_cast<int>(c.key) << " in " << c.innerWidth;
    }
}

TEST(Splitter, PlacesThePanesAtTheReleasePoint) {
    // The inner width is the window's 9600 less the 90 margin. The clamp runs before placing, so a
    // release at 0 becomes 60 and the browser starts at 60 + 90 = 150.
    SplitterPlacement far = PlaceSplitter(ClampSplitter(0, 9510), 90, 9600);
    EXPECT_EQ(far.splitterLeft, 60);
    EXPECT_EQ(far.treeWidth, 60);
    EXPECT_EQ(far.browserLeft, 150);
    EXPECT_EQ(far.browserWidth, 9600 - 150 - 90);

    SplitterPlacement mid = PlaceSplitter(4000, 90, 9600);
    EXPECT_EQ(mid.browserLeft, 4090);
    EXPECT_EQ(mid.browserWidth, 5420);
    // A later resize keeps the new tree width as the splitter's left.
    MainFrame frame;
    frame.windowWidth = 9600;
    frame.windowHeight = 7200;
    frame.coolBarHeight = 690;
    // Both values must be carried over from the placement: the resize rule puts the browser at the
    // splitter's left plus its width, 4000 + 90 = 4090.
    frame.splitterLeft = mid.splitterLeft;
    frame.treeWidth = mid.treeWidth;
    EXPECT_EQ(ResizeMainWindow(frame, false)->browserLeft, mid.browserLeft);
    EXPECT_EQ(ResizeMainWindow(frame, false)->browserWidth, mid.browserWidth);
}

TEST(TreePaneToggle, HideThenShowRestoresTheBrowser) {
    const BrowserSpan start{3215, 6295};
    BrowserSpan hidden = HideTreePane(start, 0, 3125, 90);
    EXPECT_EQ(hidden.left, 0);
    // The browser takes over the tree's and the splitter's widths: 6295 + 3125 + 90 = 9510, which
    // equals the window's 9600 less the right margin of 90.
    EXPECT_EQ(hidden.width, 6295 + 3125 + 90);
    BrowserSpan shown = ShowTreePane(hidden, 3125, 3125, 90);
    EXPECT_EQ(shown.left, start.left);
    EXPECT_EQ(shown.width, start.width);
}

TEST(TreePaneToggle, AgreesWithTheResizeRule) {
    // The window applies the toggle and later lays out by the resize rule: both must agree.
    MainFrame frame;
    frame.windowWidth = 9600;
    frame.windowHeight = 7200;
    frame.coolBarHeight = 690;
    // The two are set together because the toggle adds the tree width while the resize rule works
    // from the splitter's left. With both at 4000, the shown width 5420 grows by 4090 to 9510,
    // just as the rule gives.
    frame.splitterLeft = frame.treeWidth = 4000;
    const auto shownLayout = ResizeMainWindow(frame, false);
    const BrowserSpan shown{shownLayout->browserLeft, shownLayout->browserWidth};
    BrowserSpan hidden = HideTreePane(shown, frame.treeLeft, frame.treeWidth, frame.splitterWidth);
    frame.treeVisible = false;
    const auto hiddenLayout = ResizeMainWindow(frame, false);
    EXPECT_EQ(hidden.left, hiddenLayout->browserLeft);
    EXPECT_EQ(hidden.width, hiddenLayout->browserWidth);
    BrowserSpan again = ShowTreePane(hidden, frame.treeWidth, frame.splitterLeft, frame.splitterWidth);
    EXPECT_EQ(again.left, shown.left);
    EXPECT_EQ(again.width, shown.width);
}

TEST(TreePaneToggle, CaptionsDecideTheMenuBranch) {
    EXPECT_TRUE(MenuHidesTreePane(kHideTreeCaption));
    EXPECT_FALSE(MenuHidesTreePane(kShowTreeCaption));
    // Text that is not the hide caption takes the show branch.
    EXPECT_FALSE(MenuHidesTreePane("anything else"));
    EXPECT_EQ(TreePaneCaption(true), "Hide Categories/Sites");
    EXPECT_EQ(TreePaneCaption(false), "Show Categories/Sites");
}

TEST(TreeTips, OffAndOnAgainLosesTheAccessKey) {
    // The caption is the only input, so each call must work out the current state from the text
    // the previous one returned.
    TipsState off = ToggleTreeTips(kTipsInitialCaption);
    EXPECT_FALSE(off.tipsOn);
    EXPECT_EQ(off.caption, "Show Expanded Description");
    TipsState on = ToggleTreeTips(off.caption);
    EXPECT_TRUE(on.tipsOn);
    EXPECT_EQ(on.caption, "Hide Expanded Description");
    // The plain hide caption must be recognised as "on" just as the initial caption was, or the
    // third toggle would go the wrong way.
    TipsState offAgain = ToggleTreeTips(on.caption);
    EXPECT_FALSE(offAgain.tipsOn);
    EXPECT_EQ(offAgain.caption, "Show Expanded Description");
}

}  // namespace
}  // namespace quorvel
