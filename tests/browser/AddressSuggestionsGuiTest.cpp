// The address box's suggestions from the history, in a real secondary window over pages served on
// 127.0.0.1: what typing offers, the keys that choose and open, and the typed addresses' list,
// which suggestions never change.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/SecondaryWindows.h"
#include "browser/frmBrows.h"
#include "history/History.h"
#include "platform/WindowLifetime.h"
#include "support/BrowserWindowFixture.h"
#include "support/KeyPress.h"
#include "support/LoopbackServer.h"
#include "support/RecordingHost.h"

namespace quorvel {
namespace {

using test::LoopbackServer;
using test::RunUntil;

// Drives the address box of a real secondary window with key presses and checks what the
// suggestion list, the browser and the typed-address list then show. SetUp fills a history, waits
// for it to settle, opens a window on the start page and puts the keyboard in the box, so each
// test begins with the focus there. Tests type or press keys, then wait on the main loop until a
// page has loaded, recognised by its title or address. TearDown takes the windows down before the
// history and server they use, which are members and outlive it.
class AddressSuggestionsGuiTest : public test::BrowserWindowFixture {
protected:
    void SetUp() override {
        BrowserWindowFixture::SetUp();
        // Twelve pages that "debian" finds, visited one to three times each.
        for (int i = 0; i < 12; ++i) {
            // Page i gets i % 3 + 1 visits: page 5 gets three, at 6000000, 6000001 and 6000002. No
            // two visits in the loop share a time.
            for (int visit = 0; visit <= i % 3; ++visit)
                history.RecordVisit(server.URL("/d" + std::to_string(i)), "Debian page " + std::to_string(i),
                                    1'000'000 * (i + 1) + visit);
        }
        history.RecordVisit(server.URL("/other"), "Something else");
        bool idle = false;
        // The window opens only after the history reports that it is idle, so the visits above are
        // settled before a test types. The returned request is kept in a local through the wait.
        HistoryRequest wait = history.WhenIdle([&] { idle = true; });
        ASSERT_TRUE(RunUntil([&] { return idle; }));
        secondary = std::make_unique<SecondaryWindows>(host, nullptr, SecondaryWindows::Clock{}, &history);
        window = &secondary->OpenAddress(*browser, server.URL("/start"));
        ASSERT_TRUE(RunUntil([&] { return Shows("Start"); }));
        // Key presses go to whatever holds the focus, so the window gets the keyboard first and
        // then the entry within it.
        test::GiveKeyboard(*window);
        entry().grab_focus();
    }
    void TearDown() override {
        // The deferred work left by destroying the windows runs while their owner still exists;
        // only then is the owner freed.
        secondary->DestroyAll();
        RunDeferredNow();
        secondary.reset();
        BrowserWindowFixture::TearDown();
    }

    Gtk::Entry& entry() { return *window->chrome().cmbURL.get_entry(); }
    AddressSuggestions& suggestions() { return *window->pane().suggestions(); }
    // The title alone isn't enough, as it can be known while the page is still loading.
    bool Shows(const std::string& title) {
        return window->get_visible() && !window->browser().Busy() && window->browser().DocumentTitle() == title;
    }
    void Type(const std::string& text) {
        // A character's code serves as its key value, which holds for the plain ASCII these tests
        // type.
        for (char c : text) test::PressKeyWhereGrabbed(*window, static_cast<guint>(c));
    }
    void Press(guint keyval) { test::PressKeyWhereGrabbed(*window, keyval); }
    std::vector<std::string> TypedList() {
        std::vector<std::string> rows;
        for (const auto& row : window->chrome().cmbURL.get_model()->children()) {
            Glib::ustring text;
            row.get_value(0, text);
            rows.push_back(text);
        }
        return rows;
    }
    static std::vector<std::string> Addresses(const std::vector<HistoryEntry>& entries) {
        std::vector<std::string> out;
        for (const auto& entry : entries) out.push_back(entry.address);
        return out;
    }

    // Declared before the history, which takes its path, and so destroyed after it.
    test::TempDir historyDir;
    History history{historyDir.path()};
    LoopbackServer server{[](const LoopbackServer::Request& request) {
        LoopbackServer::Response response;
        // The title names the path without its slash, so "/d1" is titled "Page d1".
        response.body = request.path == "/start" ? "<title>Start</title>start"
                                                 : "<title>Page " + request.path.substr(1) + "</title>page";
        return response;
    }};
    test::RecordingHost host;
    std::unique_ptr<SecondaryWindows> secondary;
    // Owned by the secondary windows; not to be used after DestroyAll.
    frmBrows* window = nullptr;
};

TEST_F(AddressSuggestionsGuiTest, TypingOffersTheBestTenAndTheArrowsAndEnterOpenOneWithoutTouchingTheTypedList) {
    const auto typedBefore = TypedList();
    entry().set_text("");
    Type("debian");
    ASSERT_TRUE(suggestions().Shown());
    const auto offered = Addresses(suggestions().Offered());
    // The expected order comes from the history itself, so this checks that the box keeps that
    // ranking, not the ranking as such.
    EXPECT_EQ(offered, Addresses(history.Suggest("debian")));
    EXPECT_EQ(offered.size(), kMaxSuggestions);
    EXPECT_EQ(suggestions().List().get_children().size(), kMaxSuggestions);
    EXPECT_EQ(suggestions().Chosen(), -1);
    // The text typed stays as it was while the user chooses.
    Press(GDK_KEY_Down);
    Press(GDK_KEY_Down);
    Press(GDK_KEY_Up);
    Press(GDK_KEY_Down);
    // From -1, the four keys move the choice to 0, 1, 0 and 1.
    EXPECT_EQ(suggestions().Chosen(), 1);
    EXPECT_EQ(entry().get_text(), "debian");
    Press(GDK_KEY_Return);
    EXPECT_FALSE(suggestions().Shown());
    const std::string chosen = offered[1];
    // Just after Enter the old page may still be showing and not busy, so the address must match
    // too.
    ASSERT_TRUE(RunUntil([&] { return !window->browser().Busy() && window->browser().LocationURL() == chosen; }))
        << window->browser().LocationURL();
    EXPECT_EQ(entry().get_text(), chosen);
    EXPECT_EQ(TypedList(), typedBefore);
}

TEST_F(AddressSuggestionsGuiTest, EscapeClosesTheListAndEnterWithoutAChoiceGoesToTheTextAsTyped) {
    entry().set_text("");
    Type("debian");
    ASSERT_TRUE(suggestions().Shown());
    Press(GDK_KEY_Escape);
    EXPECT_FALSE(suggestions().Shown());
    EXPECT_EQ(entry().get_text(), "debian");
    // Typing on shows it again; Enter with nothing chosen is the box's typed navigation.
    const std::string typed = server.URL("/typed");
    entry().set_text("");
    EXPECT_FALSE(suggestions().Shown());  // text the program puts there offers nothing
    Type(typed);
    Press(GDK_KEY_Return);
    EXPECT_FALSE(suggestions().Shown());
    ASSERT_TRUE(RunUntil([&] { return Shows("Page typed"); }));
    const auto typedList = TypedList();
    // Stops here on an empty list, since front() needs a row.
    ASSERT_FALSE(typedList.empty());
    EXPECT_EQ(typedList.front(), typed);
    // An address the program shows after a navigation offers nothing either.
    window->pane().Navigate(server.URL("/d1"));
    ASSERT_TRUE(RunUntil([&] { return Shows("Page d1"); }));
    EXPECT_FALSE(suggestions().Shown());
}

TEST_F(AddressSuggestionsGuiTest, WhileAPageLoadsEscapeClosesTheListFirstAndThenStopsThePage) {
    test::SilentServer silent;
    window->pane().Navigate(silent.URL("/never"));
    // The load must have begun, or the second Escape would have nothing to stop.
    ASSERT_TRUE(RunUntil([&] { return window->browser().Busy(); }));
    entry().set_text("");
    Type("debian");
    ASSERT_TRUE(suggestions().Shown());
    Press(GDK_KEY_Escape);
    EXPECT_FALSE(suggestions().Shown());
    // The first Escape is used up by the list and leaves the load running.
    EXPECT_TRUE(window->browser().Busy());
    Press(GDK_KEY_Escape);
    EXPECT_TRUE(RunUntil([&] { return !window->browser().Busy(); }));
}

}  // namespace
}  // namespace quorvel
