// The keys every browser has, pressed in a real browser window as its actions' keys.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "browser/BrowserActions.h"
#include "browser/BrowserKeys.h"
#include "support/BrowserWindowFixture.h"
#include "support/LoopbackServer.h"

namespace quorvel {
namespace {

using test::RunUntil;
using namespace std::chrono_literals;

// Presses keys on a real browser window and checks what they do to the history, the page load, the
// address entry and the zoom. Each test gets a fresh set of window actions and a key handler built
// over them, the fixture's pane and its address box. A key goes to the window, and its return
// value tells whether anything took it. Loads end later in the main loop, so the tests wait on the
// document count, the address or the busy state before they check results.
class BrowserKeysTest : public test::BrowserWindowFixture {
protected:
    void SetUp() override {
        BrowserWindowFixture::SetUp();
        actions = std::make_unique<WindowActions>(*window, std::vector<const ActionTable*>{&BrowserWindowActions()});
        keys = std::make_unique<BrowserKeys>(*actions, *pane, &cmbURL);
        first = dir.Write("first.htm", "<html><head><title>First</title></head><body>one</body></html>");
        second = dir.Write("second.htm", "<html><head><title>Second</title></head><body>two</body></html>");
    }
    void TearDown() override {
        // The key handler was built on the actions, so it goes first, and both go before the base
        // fixture takes down the window and pane.
        keys.reset();
        actions.reset();
        BrowserWindowFixture::TearDown();
    }
    std::unique_ptr<WindowActions> actions;
    std::unique_ptr<BrowserKeys> keys;
    std::string first, second;
};

TEST_F(BrowserKeysTest, HistoryAndReloadKeysActOnThePage) {
    Load(first);
    Load(second);
    const int before = documents;
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_Left, GDK_MOD1_MASK));
    // The address can change before the load has ended, so the wait also asks for an idle browser;
    // otherwise the next key could land in the middle of a load.
    ASSERT_TRUE(RunUntil([&] { return browser->LocationURL() == FileURI(first) && !browser->Busy(); }));
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_Right, GDK_MOD1_MASK));
    ASSERT_TRUE(RunUntil([&] { return browser->LocationURL() == FileURI(second) && !browser->Busy(); }));

    // F5 and Ctrl+R reload the page: a load of the same address ends each time.
    for (auto [keyval, state] : {std::pair<guint, guint>{GDK_KEY_F5, 0}, {GDK_KEY_r, GDK_CONTROL_MASK}}) {
        // A reload keeps the address, so only a rise in the document count shows that one took
        // place.
        const int loads = documents;
        EXPECT_TRUE(test::PressKey(*window, keyval, state));
        ASSERT_TRUE(RunUntil([&] { return documents > loads && !browser->Busy(); })) << keyval;
        EXPECT_EQ(browser->LocationURL(), FileURI(second));
    }
    // Back, forward, F5 and Ctrl+R complete one document each; a key that loaded twice would break
    // the sum.
    EXPECT_EQ(documents, before + 4);
}

TEST_F(BrowserKeysTest, CtrlLSelectsTheAddressAndOtherKeysPassOn) {
    Load(first);
    Gtk::Entry* entry = cmbURL.get_entry();
    entry->set_text(FileURI(first));  // the pane's view here is not the box
    // Focus starts on the page, so finding it on the entry afterwards shows that the key moved it.
    browser->GrabFocus();
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_l, GDK_CONTROL_MASK));
    EXPECT_EQ(window->get_focus(), entry);
    int start = 0, end = 0;
    ASSERT_TRUE(entry->get_selection_bounds(start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, static_cast<int>(entry->get_text().size()));
    EXPECT_GT(end, 0);

    // The window's own shortcuts and plain typing are left alone; Escape with nothing loading
    // is the page's. With no control to take them, nothing does.
    window->unset_focus();
    struct Key {
        guint keyval, state;
    };
    // Several are near misses of working keys: R without Ctrl, and Up or F5 with Alt.
    for (Key k : {Key{GDK_KEY_b, GDK_CONTROL_MASK}, Key{GDK_KEY_n, GDK_CONTROL_MASK}, Key{GDK_KEY_r, 0},
                  Key{GDK_KEY_Up, GDK_MOD1_MASK}, Key{GDK_KEY_Escape, 0}, Key{GDK_KEY_F5, GDK_MOD1_MASK}}) {
        EXPECT_FALSE(test::PressKey(*window, k.keyval, k.state)) << k.keyval << " " << k.state;
    }
}

TEST_F(BrowserKeysTest, EscapeStopsAPageThatIsLoading) {
    // A page that takes a minute to arrive.
    test::LoopbackServer server(
        [](const test::LoopbackServer::Request&) { return test::LoopbackServer::Response::MinuteLongPage(); });
    pane->Navigate(server.URL("/slow"));
    // Escape must meet a load under way, so the key waits until the server is sending.
    ASSERT_TRUE(RunUntil([&] { return server.Sending() > 0; }));
    ASSERT_TRUE(browser->Busy());
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_Escape));
    // Five seconds is far less than the minute the page takes, so a load ending by itself cannot
    // pass for a stop.
    EXPECT_TRUE(RunUntil([&] { return !browser->Busy(); }, 5s));
}

TEST_F(BrowserKeysTest, ZoomKeysStepThroughTheScaleOfThisWindowOnly) {
    Load(first);
    WebBrowser other;  // another window's view keeps its own zoom
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_plus, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    EXPECT_DOUBLE_EQ(browser->ZoomLevel(), 1.1);
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_equal, GDK_CONTROL_MASK));
    EXPECT_DOUBLE_EQ(browser->ZoomLevel(), 1.25);
    // Three presses undo both steps up, 1.25 to 1.1 to 1.0, and go one below, to 0.9; the keypad
    // minus counts like the main one.
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_KP_Subtract, GDK_CONTROL_MASK));
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_minus, GDK_CONTROL_MASK));
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_minus, GDK_CONTROL_MASK));
    EXPECT_DOUBLE_EQ(browser->ZoomLevel(), 0.9);
    EXPECT_DOUBLE_EQ(other.ZoomLevel(), 1.0);
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_0, GDK_CONTROL_MASK));
    EXPECT_DOUBLE_EQ(browser->ZoomLevel(), 1.0);
}

}  // namespace
}  // namespace quorvel
