#include <gtest/gtest.h>

#include "browser/SecondaryWindowRules.h"

namespace quorvel {
namespace {

const SecondaryBars kBars{720, 330};

TEST(SecondaryWindowRulesTest, ResizeClampsTheWindowAndSizesTheBrowserInIt) {
    struct Case {
        TwipSize window, clamped, browser;
    };
    const Case cases[] = {
        {{9600, 7200}, {9600, 7200}, {9510, 7200 - 720 - 330 - 785}},  // 640 x 480 pixels at 15
        {{3999, 7200}, {4000, 7200}, {3910, 7200 - 1835}},             // too narrow
        {{9600, 100}, {9600, 4000}, {9510, 4000 - 1835}},              // too low
        {{0, -50}, {4000, 4000}, {3910, 4000 - 1835}},                 // nonsense from a drag
        {{4000, 4000}, {4000, 4000}, {3910, 2165}},                    // exactly the minimum
    };
    for (const auto& c : cases) {
        const SecondaryLayout layout = LayoutForWindow(c.window, kBars);
        EXPECT_EQ(layout.window, c.clamped) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(layout.browser, c.browser) << c.window.width << "x" << c.window.height;
        // At the minimum the browser keeps a positive size.
        EXPECT_GT(layout.browser.width, 0);
        EXPECT_GT(layout.browser.height, 0);
    }
}

TEST(SecondaryWindowRulesTest, FittingIsTheInverseOfResizingAndGrowsAroundANewBrowserSize) {
    const WindowFrame toolkit{0, 300};  // a client-area window: only its menu bar around the bars
    for (const WindowFrame& frame : {WindowFrame{}, toolkit}) {
        for (const TwipSize window : {TwipSize{9600, 7200}, TwipSize{4000, 4000}, TwipSize{20000, 15000}}) {
            const SecondaryLayout layout = LayoutForWindow(window, kBars, frame);
            EXPECT_EQ(WindowForBrowser(layout.browser, kBars, frame), layout.window);
        }
    }
    // The page asked for a 400 x 300 pixel browser: the window fits around it.
    EXPECT_EQ(WindowForBrowser({6000, 4500}, kBars), (TwipSize{6090, 4500 + 1835}));
    EXPECT_EQ(WindowForBrowser({6000, 4500}, kBars, toolkit), (TwipSize{6000, 4500 + 1350}));
    // A tiny request still leaves the window at the minimum.
    EXPECT_EQ(WindowForBrowser({1500, 1500}, kBars, toolkit), (TwipSize{4000, 4000}));
}

TEST(SecondaryWindowRulesTest, TimersActOnlyOnANormalWindow) {
    struct Case {
        SecondaryWindowState state;
        bool visible;
        FittingAction action;
    };
    const Case cases[] = {
        {SecondaryWindowState::Normal, true, FittingAction::Fit},
        {SecondaryWindowState::Normal, false, FittingAction::Close},
        {SecondaryWindowState::Maximized, true, FittingAction::None},
        {SecondaryWindowState::Maximized, false, FittingAction::None},
        {SecondaryWindowState::Minimized, true, FittingAction::None},
        {SecondaryWindowState::Minimized, false, FittingAction::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FittingTick(c.state, c.visible), c.action) << static_cast<int>(c.state) << " " << c.visible;
    }
}

TEST(SecondaryWindowRulesTest, OnlyClosingEventsCloseTheWindow) {
    for (auto e : {SecondaryEvent::Exit, SecondaryEvent::CloseBox, SecondaryEvent::PageClosedWindow,
                   SecondaryEvent::BrowserHidden}) {
        EXPECT_TRUE(ClosesWindow(e)) << static_cast<int>(e);
    }
    EXPECT_FALSE(ClosesWindow(SecondaryEvent::DocumentComplete));
    EXPECT_FALSE(ClosesWindow(SecondaryEvent::NewWindowRequest));
}

TEST(SecondaryWindowRulesTest, BurstOpensAFewWindowsAndRecoversAfterItsSpan) {
    NewWindowBurst burst;
    int opened = 0;
    for (int i = 0; i < 50; ++i) opened += burst.Allow(10'000 + i) ? 1 : 0;  // one click, 50 opens
    EXPECT_EQ(opened, NewWindowBurst::kMaxWindows);
    EXPECT_FALSE(burst.Allow(10'000 + NewWindowBurst::kWindowMs - 1));
    // Once the first of the burst is a span old, one more may open; a later click gets its own.
    EXPECT_TRUE(burst.Allow(10'000 + NewWindowBurst::kWindowMs));
    EXPECT_FALSE(burst.Allow(10'000 + NewWindowBurst::kWindowMs));
    EXPECT_TRUE(burst.Allow(60'000));
    EXPECT_TRUE(burst.Allow(60'001));
}

}  // namespace
}  // namespace quorvel
