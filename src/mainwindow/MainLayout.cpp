/*
 * Computes pane positions and sizes from the arguments alone, with no state kept between calls.
 * ResizeMainWindow takes the splitter's position as given and fits both panes around it. A
 * splitter move takes two steps: ClampSplitter limits the position, then PlaceSplitter, which
 * checks nothing itself, derives both panes from it. The caption functions tie the menu text to
 * what is shown.
 */
#include "mainwindow/MainLayout.h"

#include <algorithm>

namespace quorvel {

WindowSize MinimumWindowSize(int treeWidth, int coolBarHeight) {
    return {treeWidth + kMinWidthBeyondTree, coolBarHeight + kMinHeightBeyondCoolBar};
}

std::optional<MainLayout> ResizeMainWindow(const MainFrame& frame, bool minimized) {
    if (minimized) return std::nullopt;
    MainLayout out;
    // The tree's width counts even while the pane is hidden: 3120 with a 690 cool bar gives a
    // floor of 4120 by 3690.
    const WindowSize minimum = MinimumWindowSize(frame.treeWidth, frame.coolBarHeight);
    out.windowWidth = std::max(frame.windowWidth, minimum.width);
    out.windowHeight = std::max(frame.windowHeight, minimum.height);
    const int w = out.windowWidth;
    const int h = out.windowHeight;

    out.browserLeft = frame.treeVisible ? frame.splitterLeft + frame.splitterWidth : frame.treeLeft;
    out.browserWidth = w - out.browserLeft - kBrowserRightMargin;
    out.browserHeight = h - frame.coolBarHeight - frame.statusBarHeight - kBrowserHeightAllowance;
    out.treeHeight = h - frame.coolBarHeight - frame.statusBarHeight - kTreeHeightAllowance;
    // The splitter decides, not the incoming tree width: as designed, 3120 comes in and 3125 goes
    // out.
    out.treeWidth = frame.splitterLeft;
    out.shadowHeight = out.browserHeight;
    out.splitterHeight = out.browserHeight;
    return out;
}

int ClampSplitter(int shadowLeft, int innerWidth) {
    // The order matters: in a width of 200, a shadow at 100 first goes to -100 and then to 60.
    if (shadowLeft + kSplitterRightClamp > innerWidth) shadowLeft = innerWidth - kSplitterRightClamp;
    if (shadowLeft - kSplitterLeftClamp < 0) shadowLeft = kSplitterLeftClamp;
    return shadowLeft;
}

int MoveSplitterByKey(int splitterLeft, SplitterKey key, int innerWidth) {
    switch (key) {
        case SplitterKey::Left: return ClampSplitter(splitterLeft - kSplitterKeyStep, innerWidth);
        case SplitterKey::Right: return ClampSplitter(splitterLeft + kSplitterKeyStep, innerWidth);
        case SplitterKey::Home: return ClampSplitter(kSplitterLeftClamp, innerWidth);
        // The right edge lies past the limit, so the clamp pulls 9510 back to 9210.
        case SplitterKey::End: return ClampSplitter(innerWidth, innerWidth);
    }
    return ClampSplitter(splitterLeft, innerWidth);
}

SplitterPlacement PlaceSplitter(int clampedShadowLeft, int splitterWidth, int windowWidth) {
    SplitterPlacement out;
    out.splitterLeft = clampedShadowLeft;
    out.treeWidth = out.splitterLeft;
    out.browserLeft = out.splitterLeft + splitterWidth;
    out.browserWidth = windowWidth - out.browserLeft - kBrowserRightMargin;
    return out;
}

BrowserSpan HideTreePane(BrowserSpan browser, int treeLeft, int treeWidth, int splitterWidth) {
    // ShowTreePane undoes this only when given the same widths: with 3120 and 90, 6295 becomes
    // 9505 and then 6295 again.
    return {treeLeft, browser.width + treeWidth + splitterWidth};
}

BrowserSpan ShowTreePane(BrowserSpan browser, int treeWidth, int splitterLeft, int splitterWidth) {
    return {splitterLeft + splitterWidth, browser.width - treeWidth - splitterWidth};
}

bool MenuHidesTreePane(std::string_view hideShowCaption) { return hideShowCaption == kHideTreeCaption; }

std::string_view TreePaneCaption(bool treeVisible) { return treeVisible ? kHideTreeCaption : kShowTreeCaption; }

TipsState ToggleTreeTips(std::string_view caption) {
    // Testing for the Show caption also covers kTipsInitialCaption, whose '&' makes it differ from
    // kTipsHideCaption.
    if (caption != kTipsShowCaption) return {false, kTipsShowCaption};
    return {true, kTipsHideCaption};
}

}  // namespace quorvel
