#include <gtest/gtest.h>

#include "browser/SecondaryWindowRules.h"

#include <optional>
#include <vector>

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

TEST(SecondaryWindowRulesTest, OnlyTheWindowIsHeldToTheMinimumAndTheWorkArea) {
    const WindowFrame toolkit{0, 300};
    const TwipSize screen{19200, 15360};  // 1280 x 1024 pixels
    struct Case {
        TwipSize browser;
        std::optional<TwipSize> workArea;
        TwipSize window;
    };
    const Case cases[] = {
        {{6000, 4500}, screen, {6000, 4500 + 1350}},         // fits as it is
        {{30000, 30000}, screen, screen},                    // more than the screen: the work area
        {{30000, 30000}, std::nullopt, {30000, 31350}},      // no screen known: as asked
        {{30000, 1500}, screen, {19200, 4000}},              // each side on its own
        {{1500, 1500}, TwipSize{3000, 3000}, {4000, 4000}},  // a tiny screen: the minimum wins
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowForBrowser(c.browser, kBars, toolkit, c.workArea), c.window)
            << c.browser.width << "x" << c.browser.height;
    }
}

TEST(SecondaryWindowRulesTest, AWindowIsMovedBackWithinTheWorkArea) {
    const PixelRect area{0, 30, 1280, 994};
    struct Case {
        PixelRect window, placed;
    };
    const Case cases[] = {
        {{100, 100, 640, 480}, {100, 100, 640, 480}},   // inside: stays
        {{900, 700, 640, 480}, {640, 544, 640, 480}},   // past the right and bottom edges
        {{-50, 0, 640, 480}, {0, 30, 640, 480}},        // past the left and top edges
        {{200, 200, 1280, 994}, {0, 30, 1280, 994}},    // the whole area
        {{200, 200, 1400, 1100}, {0, 30, 1400, 1100}},  // larger: at the top left
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeepWithin(c.window, area), c.placed) << c.window.x << "," << c.window.y;
    }
}

// What the engine reports of a page's window, in the order it reports it; the window stays
// 640 x 480 at 0,0 unless a step says otherwise.
TEST(SecondaryWindowRulesTest, PageSizeRequestsAreToldFromEchoesByWhereTheyComeFrom) {
    enum class Step { Features, Engine, Shown, ResyncStarted, ResyncDone, Take };
    struct Event {
        Step step;
        PixelRect reported{};
        PixelRect own{0, 0, 640, 480};
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::optional<RequestedSize> request;  // what the window then serves
    };
    const Case cases[] = {
        {"window features", {{Step::Features, {0, 0, 300, 200}}, {Step::Shown}}, RequestedSize{300, 200}},
        {"features the size of the window itself",
         {{Step::Features, {0, 0, 640, 480}}, {Step::Shown}},
         RequestedSize{640, 480}},
        {"features naming one side", {{Step::Features, {0, 0, 500, 0}}, {Step::Shown}}, RequestedSize{500, 0}},
        {"features naming only a place", {{Step::Features, {10, 20, 0, 0}}, {Step::Shown}}, std::nullopt},
        {"the engine's echo of the new window's frame",
         {{Step::Features, {10, 20, 0, 0}}, {Step::Engine, {10, 20, 640, 480}}, {Step::Shown}},
         std::nullopt},
        {"the echo after features keeps the features' request",
         {{Step::Features, {0, 0, 500, 0}}, {Step::Engine, {0, 0, 500, 480}}, {Step::Shown}},
         RequestedSize{500, 0}},
        {"resizeTo", {{Step::Shown}, {Step::Engine, {0, 0, 450, 380}}}, RequestedSize{450, 380}},
        {"resizeTo from a window that has moved",
         {{Step::Shown}, {Step::Engine, {70, 80, 450, 380}, {70, 80, 640, 480}}},
         RequestedSize{450, 380}},
        {"resizeTo larger than the room below the window, which the engine moves up",
         {{Step::Shown}, {Step::Engine, {40, 224, 1200, 800}, {40, 374, 640, 480}}},
         RequestedSize{1200, 800}},
        {"moveTo", {{Step::Shown}, {Step::Engine, {30, 40, 640, 480}}}, std::nullopt},
        {"moveTo after a resizeTo served",
         {{Step::Shown}, {Step::Engine, {0, 0, 450, 380}}, {Step::Take}, {Step::Engine, {30, 40, 640, 480}}},
         std::nullopt},
        {"the last of two resizeTo",
         {{Step::Shown}, {Step::Engine, {0, 0, 450, 380}}, {Step::Engine, {0, 0, 500, 420}}},
         RequestedSize{500, 420}},
        {"a resync's echo",
         {{Step::Shown}, {Step::ResyncStarted}, {Step::Engine, {0, 0, 640, 480}}, {Step::ResyncDone}},
         std::nullopt},
        {"a resync's echo of a frame that has changed since",
         {{Step::Shown},
          {Step::ResyncStarted},
          {Step::Engine, {0, 0, 640, 480}},
          {Step::ResyncDone, {}, {0, 0, 700, 600}}},
         std::nullopt},
        {"a resizeTo that came before a resync's echo",
         {{Step::Shown},
          {Step::ResyncStarted},
          {Step::Engine, {0, 0, 450, 380}},
          {Step::Engine, {0, 0, 640, 480}},
          {Step::ResyncDone}},
         RequestedSize{450, 380}},
        {"a resizeTo after a resync",
         {{Step::Shown}, {Step::ResyncStarted}, {Step::ResyncDone}, {Step::Engine, {0, 0, 450, 380}}},
         RequestedSize{450, 380}},
    };
    for (const Case& c : cases) {
        PageSizeRequests requests;
        for (const Event& e : c.events) {
            switch (e.step) {
                case Step::Features: requests.Report(e.reported, true, e.own); break;
                case Step::Engine: requests.Report(e.reported, false, e.own); break;
                case Step::Shown: requests.Shown(); break;
                case Step::ResyncStarted: requests.ResyncStarted(); break;
                case Step::ResyncDone: requests.ResyncDone(e.own); break;
                case Step::Take: (void)requests.Take(); break;
            }
        }
        EXPECT_EQ(requests.Take(), c.request) << c.name;
        EXPECT_EQ(requests.Take(), std::nullopt) << c.name << ": served once";
    }
    // The features' sides the page did not name keep the browser's own.
    EXPECT_EQ(BrowserForRequest({500, 0}, {640, 349}), (RequestedSize{500, 349}));
    EXPECT_EQ(BrowserForRequest({0, 200}, {640, 349}), (RequestedSize{640, 200}));
    EXPECT_EQ(BrowserForRequest({300, 200}, {640, 349}), (RequestedSize{300, 200}));
}

TEST(SecondaryWindowRulesTest, TheEngineRereadsTheWindowOnlyWhenItsRecordIsStale) {
    const PixelRect own{0, 0, 700, 600};
    PageSizeRequests requests;
    requests.Report({0, 0, 400, 300}, true, {0, 0, 640, 480});
    // Not before the window is shown: the engine has not given the page its frame yet.
    EXPECT_FALSE(requests.NeedsResync(own));
    requests.Shown();
    EXPECT_TRUE(requests.NeedsResync(own));
    // One at a time.
    requests.ResyncStarted();
    EXPECT_FALSE(requests.NeedsResync(own));
    requests.Report(own, false, own);
    requests.ResyncDone(own);
    EXPECT_FALSE(requests.NeedsResync(own));
    // The user resized the window since.
    EXPECT_TRUE(requests.NeedsResync({0, 0, 800, 600}));
    // A place alone is no reason.
    EXPECT_FALSE(requests.NeedsResync({50, 50, 700, 600}));
    // Nothing reported yet: the engine holds no size that a request could repeat.
    PageSizeRequests fresh;
    fresh.Shown();
    EXPECT_FALSE(fresh.NeedsResync(own));
}

TEST(SecondaryWindowRulesTest, TimersActOnlyOnANormalWindow) {
    EXPECT_TRUE(FitsOnTick(SecondaryWindowState::Normal));
    EXPECT_FALSE(FitsOnTick(SecondaryWindowState::Maximized));
    EXPECT_FALSE(FitsOnTick(SecondaryWindowState::Minimized));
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
