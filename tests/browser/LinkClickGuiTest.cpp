// Where a click on a link opens its page, with real mouse input through the X server on pages
// served on 127.0.0.1: the middle button, Control and Shift, and the context menu's "Open Link in
// New Window" open a secondary window, and the page with the link stays.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "browser/SecondaryWindows.h"
#include "browser/frmBrows.h"
#include "platform/WindowLifetime.h"
#include "support/BrowserWindowFixture.h"
#include "support/LoopbackServer.h"
#include "support/RecordingHost.h"

// Last: X11's macros clash with names in the headers above.
#include "support/XTestInput.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::RunFor;
using test::RunUntil;

class LinkClickGuiTest : public test::BrowserWindowFixture {
protected:
    void SetUp() override {
        secondary = std::make_unique<SecondaryWindows>(host, nullptr);
        links.newWindows = secondary.get();
        BrowserWindowFixture::SetUp();
        window->set_default_size(500, 400);
    }

    void TearDown() override {
        secondary->DestroyAll();
        RunDeferredNow();
        BrowserWindowFixture::TearDown();
        secondary.reset();
    }

    // The centre of the page's link, in the view's pixels.
    std::pair<int, int> LinkCentre() {
        const std::string at = Evaluate(*browser,
                                        "(function(){var r = document.getElementById('next').getBoundingClientRect();"
                                        "return Math.round(r.left + r.width / 2) + ',' + Math.round(r.top + r.height / "
                                        "2);})()");
        const auto comma = at.find(',');
        return {std::stoi(at.substr(0, comma)), std::stoi(at.substr(comma + 1))};
    }

    // Presses button over the link with the modifier keys held, through the X server.
    void ClickLink(unsigned button, std::vector<KeySym> held = {}) {
        const auto [x, y] = LinkCentre();
        test::xinput::MoveTo(browser->widget(), x, y);
        Display* display = test::xinput::XDisplay();
        const int before = test::xinput::releases;
        for (KeySym key : held) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        for (KeySym key : held) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
        XFlush(display);
        test::xinput::AwaitReleases(before, 1 + static_cast<int>(held.size()), "the click");
    }

    test::LoopbackServer server{[](const test::LoopbackServer::Request& request) {
        test::LoopbackServer::Response page;
        if (request.path == "/next")
            page.body = "<title>Next Page</title><p>next</p>";
        else
            page.body =
                "<title>Links</title><body style='margin:0'>"
                "<a id='next' href='/next' style='display:block;width:200px;height:60px'>next</a></body>";
        return page;
    }};
    test::RecordingHost host;
    std::unique_ptr<SecondaryWindows> secondary;
};

TEST_F(LinkClickGuiTest, MiddleControlAndShiftClicksOpenTheLinkInANewWindowAndThePageStays) {
    struct Case {
        const char* what;
        unsigned button;
        std::vector<KeySym> held;
    };
    const std::vector<Case> cases = {
        {"middle button", 2, {}},
        {"Control and the first button", 1, {XK_Control_L}},
        {"Shift and the first button", 1, {XK_Shift_L}},
    };
    Load(server.URL("/links"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = secondary->Count();
        ClickLink(c.button, c.held);
        ASSERT_TRUE(RunUntil([&] { return secondary->Count() == before + 1; }));
        frmBrows& opened = *secondary->Newest();
        EXPECT_TRUE(RunUntil([&] { return opened.get_visible() && opened.get_title() == "Quorvel - Next Page"; }))
            << opened.get_title();
        EXPECT_EQ(opened.browser().LocationURL(), server.URL("/next"));
        EXPECT_EQ(browser->LocationURL(), server.URL("/links"));
        EXPECT_EQ(view.caption, "Quorvel - Links");
        EXPECT_FALSE(browser->Busy());
        // Out of the way of the next click: without a window manager it lies over the link.
        opened.Unload();
    }
    // A plain click still opens the link here, and no window.
    const int before = documents;
    ClickLink(1);
    ASSERT_TRUE(RunUntil([&] { return documents > before && view.caption == "Quorvel - Next Page"; }));
    EXPECT_EQ(secondary->Count(), 0u);
}

TEST_F(LinkClickGuiTest, TheContextMenusOpenLinkInNewWindowOpensASecondaryWindow) {
    Load(server.URL("/links"));
    ClickLink(3);
    // The engine's menu, popped up under the pointer.
    Gtk::MenuItem* item = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
            auto* menu = dynamic_cast<Gtk::Menu*>(top->get_child());
            if (!menu || !top->get_visible()) continue;
            for (Gtk::Widget* child : menu->get_children()) {
                auto* candidate = dynamic_cast<Gtk::MenuItem*>(child);
                if (candidate && candidate->get_label() == "Open Link in New _Window") item = candidate;
            }
        }
        return item != nullptr;
    }));
    item->activate();
    ASSERT_TRUE(RunUntil([&] { return secondary->Count() == 1; }));
    frmBrows& opened = *secondary->Newest();
    EXPECT_TRUE(RunUntil([&] { return opened.get_visible() && opened.get_title() == "Quorvel - Next Page"; }))
        << opened.get_title();
    EXPECT_EQ(browser->LocationURL(), server.URL("/links"));
}

}  // namespace
}  // namespace quorvel
