#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/I18n.h"

// The main window's geometry rules, in twips (1/1440 inch), free of any toolkit so that the
// arithmetic can be checked on its own. The window converts to pixels only when it places widgets.
namespace quorvel {

// Designed geometry of the panes.
inline constexpr int kPaneTop = 820;  // tops of the tree pane and the browser pane
inline constexpr int kTreePaneInitialWidth = 3120;
inline constexpr int kSplitterInitialLeft = 3125;
inline constexpr int kSplitterWidth = 90;
inline constexpr int kShadowWidth = 25;          // set at load
inline constexpr int kCaptionStripHeight = 330;  // Toolbar4, and again Toolbar5 below it
inline constexpr int kStatusPanel2Width = 1420;
inline constexpr int kStatusPanel3Width = 1440;
inline constexpr int kStatusBarHeight = 270;
inline constexpr int kProgressBarHeight = 225;
inline constexpr int kProgressInset = 20;  // the bar sits this far inside panel 2

// The constants of the rules: what the window keeps free beside and below the panes.
inline constexpr int kMinWidthBeyondTree = 1000;
inline constexpr int kMinHeightBeyondCoolBar = 3000;
inline constexpr int kBrowserRightMargin = 90;
inline constexpr int kBrowserHeightAllowance = 785;
inline constexpr int kTreeHeightAllowance = 800;
inline constexpr int kSplitterRightClamp = 300;
inline constexpr int kSplitterLeftClamp = 60;

// What the resize rule reads: the window's outer size and the panes as they stand.
struct MainFrame {
    int windowWidth = 0;
    int windowHeight = 0;
    int coolBarHeight = 0;
    int statusBarHeight = kStatusBarHeight;
    bool treeVisible = true;
    int treeLeft = 0;
    int treeWidth = kTreePaneInitialWidth;
    int splitterLeft = kSplitterInitialLeft;
    int splitterWidth = kSplitterWidth;
};

// What the resize rule sets.
struct MainLayout {
    int windowWidth = 0;  // after the minimum-size clamps
    int windowHeight = 0;
    int browserLeft = 0;
    int browserWidth = 0;
    int browserHeight = 0;
    int treeWidth = 0;
    int treeHeight = 0;
    int splitterHeight = 0;
    int shadowHeight = 0;
};

// The resize rule; nothing is computed while the window is minimised (nullopt).
// Example: a 9600 x 7200 window with a 690-twip cool bar and the panes as designed gives a
// browser at 3215, 6295 wide and 5455 high, and a tree pane 3125 wide and 5440 high.
[[nodiscard]] std::optional<MainLayout> ResizeMainWindow(const MainFrame& frame, bool minimized);

// The smallest outer window size the rule lets stand.
struct WindowSize {
    int width = 0;
    int height = 0;
};
[[nodiscard]] WindowSize MinimumWindowSize(int treeWidth, int coolBarHeight);

// Where the released splitter's shadow ends up inside the client area: kept 300 twips clear of
// the right edge, then at least 60 from the left (the left clamp wins on a very narrow window).
[[nodiscard]] int ClampSplitter(int shadowLeft, int innerWidth);

// The splitter moved from the keyboard (F8, then the arrows, as a paned window's handle): each
// arrow moves it a step, Home and End to the limits, always within the clamps a drag has.
inline constexpr int kSplitterKeyStep = 150;
enum class SplitterKey { Left, Right, Home, End };
[[nodiscard]] int MoveSplitterByKey(int splitterLeft, SplitterKey key, int innerWidth);

// The panes after the splitter has been released at the clamped shadow position.
struct SplitterPlacement {
    int splitterLeft = 0;
    int treeWidth = 0;
    int browserLeft = 0;
    int browserWidth = 0;
};
[[nodiscard]] SplitterPlacement PlaceSplitter(int clampedShadowLeft, int splitterWidth, int windowWidth);

// The browser pane's horizontal extent while the tree pane hides or shows. Hiding keeps the tree
// pane's width and the splitter's position, so showing again restores the same layout.
struct BrowserSpan {
    int left = 0;
    int width = 0;
};
[[nodiscard]] BrowserSpan HideTreePane(BrowserSpan browser, int treeLeft, int treeWidth, int splitterWidth);
[[nodiscard]] BrowserSpan ShowTreePane(BrowserSpan browser, int treeWidth, int splitterLeft, int splitterWidth);

// Menu captions of the two show/hide commands ('&' marks the access key), in English: the
// commands decide by them, and the menu shows their translations.
inline constexpr std::string_view kHideTreeCaption = N_("Hide Categories/Sites");
inline constexpr std::string_view kShowTreeCaption = N_("Show Categories/Sites");
inline constexpr std::string_view kTipsInitialCaption = N_("Hide &Expanded Description");
inline constexpr std::string_view kTipsShowCaption = N_("Show Expanded Description");
inline constexpr std::string_view kTipsHideCaption = N_("Hide Expanded Description");

// The menu command hides the tree pane when its caption says so, and shows it otherwise.
[[nodiscard]] bool MenuHidesTreePane(std::string_view hideShowCaption);
[[nodiscard]] std::string_view TreePaneCaption(bool treeVisible);

// "Expanded Description": any caption but "Show Expanded Description" switches the tips off.
struct TipsState {
    bool tipsOn = true;
    std::string_view caption;
};
[[nodiscard]] TipsState ToggleTreeTips(std::string_view caption);

}  // namespace quorvel
