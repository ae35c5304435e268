// The secondary browser window under Xvfb with local pages: opening by link and by script, its
// controls, the page's size requests, closing, the burst limit and that closed windows leave nothing behind.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <webkit2/webkit2.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/KeyBindingsChild.h"
#include "browser/SecondaryWindows.h"
#include "browser/WebContext.h"
#include "browser/frmBrows.h"
#include "platform/Twips.h"
#include "platform/WindowLifetime.h"
#include "support/BrowserWindowFixture.h"
#include "support/KeyPress.h"
#include "support/RecordingHost.h"
#include "support/ScriptedDialogs.h"

// Last: X11's macros clash with names in the headers above.
#include "support/WindowManager.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::RunFor;
using test::RunPending;
using test::RunUntil;

class frmBrowsGuiTest : public test::BrowserWindowFixture {
protected:
    void SetUp() override {
        // Each test's clicks are far apart for the burst limit unless a test stops the clock.
        secondary = std::make_unique<SecondaryWindows>(host, nullptr,
                                                       [this] { return stoppedAt ? *stoppedAt : clock += 10'000; });
        links.newWindows = secondary.get();
        BrowserWindowFixture::SetUp();
        clock += 1'000'000;  // well past whatever the last test served
        dir.Write("popup.htm", "<html><head><title>Popup Page</title></head><body>popup</body></html>");
        opener = dir.Write("opener.htm",
                           "<title>Opener</title>"
                           "<a id=\"sized\" href=\"#\" onclick=\"window.open('popup.htm','_blank',"
                           "'width=400,height=300');return false\">open</a>"
                           "<a id=\"blank\" href=\"popup.htm\" target=\"_blank\">blank</a>"
                           "<a id=\"burst\" href=\"#\" onclick=\"for (var i = 0; i < 20; i++) "
                           "window.open('popup.htm', 'w' + i);return false\">burst</a>");
    }

    void TearDown() override {
        if (secondary) secondary->DestroyAll();
        RunDeferredNow();
        BrowserWindowFixture::TearDown();
        secondary.reset();
    }

    // Clicks the opener's link and waits for the window it opens to be shown.
    frmBrows& OpenBy(const std::string& link) {
        const std::size_t before = secondary->Count();
        Evaluate(*browser, "document.getElementById('" + link + "').click()");
        EXPECT_TRUE(RunUntil([&] { return secondary->Count() > before; }));
        frmBrows* window = secondary->Newest();
        EXPECT_TRUE(RunUntil([&] {
            return window->get_visible() && !window->browser().Busy() && window->get_title() == "Quorvel - Popup Page";
        }));
        return *window;
    }

    static std::pair<int, int> BrowserSize(frmBrows& window) {
        auto& widget = window.browser().widget();
        return {widget.get_allocated_width(), widget.get_allocated_height()};
    }

    static std::pair<int, int> WindowSize(frmBrows& window) {
        int width = 0, height = 0;
        window.get_size(width, height);
        return {width, height};
    }

    static void SetWindowState(frmBrows& window, GdkWindowState state) {
        test::EventPtr event = test::MakeEvent(window, GDK_WINDOW_STATE);
        event->window_state.send_event = TRUE;
        event->window_state.changed_mask = GdkWindowState(GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_ICONIFIED);
        event->window_state.new_window_state = state;
        gtk_main_do_event(event.get());
    }

    test::RecordingHost host;
    std::unique_ptr<SecondaryWindows> secondary;
    std::string opener;
    // Goes on across tests, as the steady clock does.
    static inline std::int64_t clock = 0;
    // Set: the time stands there, as it does for requests that come in one burst.
    std::optional<std::int64_t> stoppedAt;
};

TEST_F(frmBrowsGuiTest, NewWindowShowsTheRequestedPageInAFullBrowserWindow) {
    std::vector<std::string> mailed;
    browser->SetExternalLauncher([&mailed](const std::string& uri) { mailed.push_back(uri); });
    Load(opener);
    frmBrows& popup = OpenBy("blank");
    EXPECT_EQ(popup.get_name(), "frmBrows");
    // A link opens its page without a way back to the opener (WebKit's noopener for such links).
    EXPECT_EQ(popup.browser().LocationURL(), FileURI(dir.path() + "popup.htm"));
    EXPECT_EQ(popup.chrome().cmbURL.get_entry()->get_text(), FileURI(dir.path() + "popup.htm"));
    // A link that names no size gets 640 x 480.
    int width = 0, height = 0;
    popup.get_size(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // Still so once the fitting timer has looked at it.
    popup.FitWindow();
    RunFor(200ms);  // must not happen: a resize
    popup.get_size(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // A script's window is in the same web session: its page reaches its opener.
    frmBrows& scripted = OpenBy("sized");
    EXPECT_EQ(Evaluate(scripted.browser(), "window.opener ? 'opener' : 'none'"), "opener");
    // The opener's address box and caption stay with its own page.
    EXPECT_EQ(view.caption, "Quorvel - Opener");
    // The new window hands mail addresses to its opener's mail program.
    popup.browser().Navigate("mailto:popup@example.org");
    ASSERT_TRUE(RunUntil([&] { return !mailed.empty(); }));
    EXPECT_EQ(mailed, std::vector<std::string>{"mailto:popup@example.org"});

    // Its controls: the menus, the navigation bar's tips, the address bar.
    std::vector<std::string> menus;
    for (Gtk::MenuItem* item : {&popup.parts().mnuFile, &popup.parts().mnuOpen, &popup.parts().mnuPrint,
                                &popup.parts().mnuExit, &popup.parts().mnuEdit, &popup.parts().mnuCut,
                                &popup.parts().mnuCopy, &popup.parts().mnuPaste, &popup.parts().mnuSelectAll,
                                &popup.parts().mnuPreferences, &popup.parts().mnuHelp, &popup.parts().mnuAbout}) {
        menus.push_back(item->get_label());
    }
    EXPECT_EQ(menus, (std::vector<std::string>{"_File", "_Open a file", "_Print", "E_xit", "_Edit", "Cu_t", "_Copy",
                                               "_Paste", "Select _All", "P_references", "_Help", "_About Quorvel"}));
    std::vector<std::string> tips;
    for (Gtk::ToolButton* button : popup.parts().Toolbar3Buttons) {
        gchar* tip = gtk_widget_get_tooltip_text(gtk_bin_get_child(GTK_BIN(button->gobj())));
        tips.push_back(tip ? tip : "");
        g_free(tip);
    }
    EXPECT_EQ(tips,
              (std::vector<std::string>{"Go Back", "Go Forward", "Stop", "Refresh", "Print", "Search Links", "Home"}));
    EXPECT_EQ(popup.chrome().lblAddress.get_text(), "Address");
    EXPECT_EQ(popup.chrome().Toolbar1Go->get_label(), "Go");
    // The button inside the tool item carries out its action, and is disabled with it.
    EXPECT_FALSE(popup.parts().Toolbar3Buttons[0]->get_child()->get_sensitive());
    EXPECT_FALSE(popup.chrome().sbMain.sbPanel3.get_text().empty());  // the clock
    // Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+A, Ctrl+O and Ctrl+P are the menu items' shortcuts: keys of the
    // actions they carry out.
    for (auto [item, key] : {std::pair{&popup.parts().mnuCut, GDK_KEY_x},
                             {&popup.parts().mnuCopy, GDK_KEY_c},
                             {&popup.parts().mnuPaste, GDK_KEY_v},
                             {&popup.parts().mnuSelectAll, GDK_KEY_a},
                             {&popup.parts().mnuOpen, GDK_KEY_o},
                             {&popup.parts().mnuPrint, GDK_KEY_p}}) {
        const gchar* action = gtk_actionable_get_action_name(GTK_ACTIONABLE(item->gobj()));
        ASSERT_NE(action, nullptr) << item->get_label();
        bool found = false;
        for (const Glib::ustring& accel : test::Application().get_accels_for_action(action)) {
            guint accelKey = 0;
            GdkModifierType accelMods{};
            gtk_accelerator_parse(accel.c_str(), &accelKey, &accelMods);
            found = found || (accelKey == guint(key) && accelMods == GDK_CONTROL_MASK);
        }
        EXPECT_TRUE(found) << item->get_label();
    }
}

TEST_F(frmBrowsGuiTest, EachWayOfClosingClosesThatWindowAlone) {
    Load(opener);
    frmBrows& first = OpenBy("blank");
    frmBrows& second = OpenBy("blank");
    frmBrows& third = OpenBy("sized");
    ASSERT_EQ(secondary->Count(), 3u);
    // Two windows keep separate address lists.
    second.chrome().cmbURL.get_entry()->set_text(FileURI(dir.path() + "opener.htm"));
    second.pane().Go();
    ASSERT_TRUE(RunUntil([&] { return second.get_title() == "Quorvel - Opener"; }));
    EXPECT_EQ(second.pane().rules().AddressList().size(), 1u);
    EXPECT_TRUE(first.pane().rules().AddressList().empty());

    // The page closes its own window.
    Evaluate(third.browser(), "window.close()");
    ASSERT_TRUE(RunUntil([this] { return secondary->Count() == 2; }));
    // "E&xit".
    second.parts().mnuExit.activate();
    EXPECT_EQ(secondary->Count(), 1u);
    EXPECT_FALSE(second.get_visible());
    // The close box.
    gtk_main_do_event(test::MakeEvent(first, GDK_DELETE).get());
    EXPECT_EQ(secondary->Count(), 0u);
    // The opener's window stays, and every closed window is destroyed once the loop is back.
    EXPECT_TRUE(window->get_visible());
    ASSERT_TRUE(RunUntil([this] { return secondary->Live() == 0; }));
}

TEST_F(frmBrowsGuiTest, AClosedWindowStillWaitingToBeDestroyedGoesWithItsOwner) {
    Load(opener);
    frmBrows& popup = OpenBy("blank");
    bool destroyed = false;
    popup.add_destroy_notify_callback(&destroyed, [](void* flag) -> void* {
        *static_cast<bool*>(flag) = true;
        return nullptr;
    });
    popup.Unload();
    EXPECT_EQ(secondary->Count(), 0u);
    EXPECT_EQ(secondary->Live(), 1u);
    EXPECT_FALSE(destroyed);  // not before the main loop is back
    links.newWindows = nullptr;
    secondary.reset();
    EXPECT_TRUE(destroyed);
    // The destruction the window was waiting for finds its owner gone and does nothing.
    RunDeferredNow();
}

TEST_F(frmBrowsGuiTest, WindowOpensAroundTheBrowserSizeThePageNames) {
    const int minimum = TwipsToPixels(kSecondaryMinimumTwips);
    struct Case {
        const char* features;
        std::pair<int, int> browser;  // {0, 0}: none named, the window opens at 640 x 480
        std::pair<int, int> window;   // {0, 0}: whatever fits around the browser
    };
    const Case cases[] = {
        {"width=400,height=300", {400, 300}, {0, 0}},
        {"width=300,height=200", {300, 200}, {0, 0}},  // a side below the window's minimum
        {"width=640,height=480", {640, 480}, {0, 0}},  // the size of the window without a request
        {"", {0, 0}, {640, 480}},
        {"left=10,top=20", {0, 0}, {640, 480}},
        {"width=100,height=100", {0, 0}, {minimum, minimum}},  // only the window keeps its minimum
    };
    Load(opener);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.features);
        Evaluate(*browser, std::string("window.open('popup.htm', '_blank', '") + c.features + "')");
        ASSERT_TRUE(RunUntil([this] { return secondary->Count() == 1; }));
        frmBrows& popup = *secondary->Newest();
        ASSERT_TRUE(RunUntil([&] { return popup.get_visible() && popup.get_title() == "Quorvel - Popup Page"; }));
        if (c.browser.first) {
            EXPECT_TRUE(RunUntil([&] { return BrowserSize(popup) == c.browser; }, 5s))
                << BrowserSize(popup).first << "x" << BrowserSize(popup).second;
        }
        if (c.window.first) {
            EXPECT_TRUE(RunUntil([&] { return WindowSize(popup) == c.window; }, 5s))
                << WindowSize(popup).first << "x" << WindowSize(popup).second;
        }
        // Still so once the fitting timer has looked at it.
        const auto browserSize = BrowserSize(popup);
        popup.FitWindow();
        RunFor(300ms);  // must not happen: a resize
        EXPECT_EQ(BrowserSize(popup), browserSize);
        popup.Unload();
        ASSERT_TRUE(RunUntil([this] { return secondary->Live() == 0; }));
    }
}

TEST_F(frmBrowsGuiTest, WindowFitsAroundTheSizeThePageAsksForAndKeepsItsLimits) {
    Load(opener);
    frmBrows& popup = OpenBy("sized");
    ASSERT_TRUE(RunUntil(
        [&] {
            return BrowserSize(popup) == std::pair{400, 300};
        },
        5s))
        << BrowserSize(popup).first << "x" << BrowserSize(popup).second;

    // resizeTo: the next tick of the fitting timer grows the window around the new size.
    Evaluate(popup.browser(), "window.resizeTo(500, 420)");
    ASSERT_TRUE(RunUntil(
        [&] {
            return BrowserSize(popup) == std::pair{500, 420};
        },
        5s))
        << BrowserSize(popup).first << "x" << BrowserSize(popup).second;
    // The user makes the window larger; the page asks again for the size it asked before.
    popup.resize(700, 600);
    ASSERT_TRUE(RunUntil([&] { return WindowSize(popup) == std::pair{700, 600}; }, 5s));
    Evaluate(popup.browser(), "window.resizeTo(500, 420)");
    EXPECT_TRUE(RunUntil(
        [&] {
            return BrowserSize(popup) == std::pair{500, 420};
        },
        5s))
        << BrowserSize(popup).first << "x" << BrowserSize(popup).second;

    // A move asks for no size.
    Evaluate(popup.browser(), "window.moveTo(30, 40); window.moveBy(5, 5)");
    popup.FitWindow();
    RunFor(300ms);  // must not happen: a resize
    EXPECT_EQ(BrowserSize(popup), (std::pair{500, 420}));

    // Maximized, the timer leaves the window alone; back to normal, it fits again.
    SetWindowState(popup, GDK_WINDOW_STATE_MAXIMIZED);
    ASSERT_EQ(popup.State(), SecondaryWindowState::Maximized);
    Evaluate(popup.browser(), "window.resizeTo(450, 380)");
    RunUntil([&] { return popup.browser().RequestedGeometry()->width == 450; }, 2s);
    popup.FitWindow();
    RunFor(200ms);  // must not happen: a resize of the maximized window
    EXPECT_EQ(BrowserSize(popup), (std::pair{500, 420}));
    SetWindowState(popup, GdkWindowState(0));
    popup.FitWindow();
    EXPECT_TRUE(RunUntil([&] { return BrowserSize(popup) == std::pair{450, 380}; }, 5s));

    // A page asking for more than the screen gets the work area, all of it on the screen.
    Evaluate(popup.browser(), "window.resizeTo(2000, 2000)");
    GdkRectangle area{};
    gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_display_get_default(), popup.get_window()->gobj()),
                             &area);
    EXPECT_TRUE(RunUntil(
        [&] {
            return WindowSize(popup) == std::pair{area.width, area.height};
        },
        5s))
        << WindowSize(popup).first << "x" << WindowSize(popup).second;
    int x = 0, y = 0;
    popup.get_position(x, y);
    EXPECT_GE(x, area.x);
    EXPECT_GE(y, area.y);
    EXPECT_LE(y + popup.chrome().sbMain.get_allocation().get_y() + popup.chrome().sbMain.get_allocated_height(),
              area.y + area.height);

    // Dragged smaller, it stops at 4000 twips each way.
    const int minimum = TwipsToPixels(kSecondaryMinimumTwips);
    popup.resize(50, 50);
    EXPECT_TRUE(RunUntil(
        [&] {
            return WindowSize(popup) == std::pair{minimum, minimum};
        },
        5s))
        << WindowSize(popup).first << "x" << WindowSize(popup).second;
}

// With and without a window manager, which places the window and may move it.
class frmBrowsPlacedTest : public frmBrowsGuiTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            windowManager.emplace();
            ASSERT_TRUE(windowManager->running());
        }
        frmBrowsGuiTest::SetUp();
    }
    void TearDown() override {
        frmBrowsGuiTest::TearDown();
        windowManager.reset();
    }
    std::optional<test::WindowManager> windowManager;
};

INSTANTIATE_TEST_SUITE_P(WindowManager, frmBrowsPlacedTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "openbox" : "none"; });

// A size that fits the work area but not the room below the window: the window grows to it and
// moves up, all of it within the work area.
TEST_P(frmBrowsPlacedTest, ASizeLargerThanTheRoomBelowMovesTheWindowUp) {
    Load(opener);
    frmBrows& popup = OpenBy("sized");
    popup.move(40, 374);
    ASSERT_TRUE(RunUntil([&] {
        int x = 0, y = 0;
        popup.get_position(x, y);
        return y == 374;
    }));
    Evaluate(popup.browser(), "window.resizeTo(1200, 800)");
    EXPECT_TRUE(RunUntil(
        [&] {
            return BrowserSize(popup) == std::pair{1200, 800};
        },
        5s))
        << BrowserSize(popup).first << "x" << BrowserSize(popup).second;
    GdkRectangle area{}, frame{};
    gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_display_get_default(), popup.get_window()->gobj()),
                             &area);
    ASSERT_TRUE(RunUntil(
        [&] {
            gdk_window_get_frame_extents(popup.get_window()->gobj(), &frame);
            return frame.y + frame.height <= area.y + area.height;
        },
        5s))
        << frame.y << "+" << frame.height << " below " << area.y + area.height;
    EXPECT_GE(frame.y, area.y);
    EXPECT_LT(frame.y, 374);
}

TEST_F(frmBrowsGuiTest, ToolBarAndMenusReachTheProgramAboveTheBrowser) {
    host.home = FileURI(dir.Write("home.htm", "<title>Home</title>"));
    Load(opener);
    frmBrows& popup = OpenBy("blank");
    gtk_button_clicked(
        GTK_BUTTON(gtk_bin_get_child(GTK_BIN(popup.parts().Toolbar3Buttons[5]->gobj()))));  // "Search Links"
    popup.parts().mnuPreferences.activate();
    popup.parts().mnuAbout.activate();
    const std::vector<std::pair<std::string, frmBrows*>> expected = {
        {"Search", &popup}, {"Preferences", &popup}, {"About", &popup}};
    EXPECT_EQ(host.calls, expected);
    gtk_button_clicked(GTK_BUTTON(gtk_bin_get_child(GTK_BIN(popup.parts().Toolbar3Buttons[6]->gobj()))));  // "Home"
    EXPECT_TRUE(RunUntil([&] { return popup.get_title() == "Quorvel - Home"; }));
    // Back is enabled by the history.
    EXPECT_TRUE(RunUntil([&] { return popup.parts().Toolbar3Buttons[0]->get_child()->get_sensitive(); }));
    gtk_button_clicked(GTK_BUTTON(gtk_bin_get_child(GTK_BIN(popup.parts().Toolbar3Buttons[0]->gobj()))));
    EXPECT_TRUE(RunUntil([&] { return popup.get_title() == "Quorvel - Popup Page"; }));
}

TEST_F(frmBrowsGuiTest, SecondaryWindowOpensFurtherWindowsForItsPages) {
    Load(opener);
    frmBrows& popup = OpenBy("blank");
    popup.pane().Navigate(opener);
    ASSERT_TRUE(RunUntil([&] { return popup.get_title() == "Quorvel - Opener" && !popup.browser().Busy(); }));
    Evaluate(popup.browser(), "document.getElementById('blank').click()");
    ASSERT_TRUE(RunUntil([this] { return secondary->Count() == 2; }));
    EXPECT_NE(secondary->Newest(), &popup);
    ASSERT_TRUE(RunUntil([this] { return secondary->Newest()->get_title() == "Quorvel - Popup Page"; }));
}

TEST_F(frmBrowsGuiTest, PagesCannotFloodTheDesktop) {
    // Without a click, WebKit refuses the page's windows.
    const std::string eager = dir.Write("eager.htm", "<body onload=\"window.open('popup.htm')\">eager</body>");
    Load(eager);
    RunFor(500ms);  // must not happen: a window
    EXPECT_EQ(secondary->Count(), 0u);
    // One click asking for twenty windows gets a few, however fast the program is.
    const std::int64_t now = clock += 10'000;
    stoppedAt = now;
    Load(opener);
    Evaluate(*browser, "document.getElementById('burst').click()");
    ASSERT_TRUE(RunUntil([this] { return secondary->Count() >= 1; }));
    RunFor(500ms);  // must not happen: more windows than the limit
    EXPECT_LE(secondary->Count(), std::size_t(NewWindowBurst::kMaxWindows));
    // WebKit itself lets one click open a single window; requests that reach the program in
    // a burst all the same are served up to the limit and refused after it.
    secondary->DestroyAll();
    stoppedAt = now + 10'000;
    int served = 0;
    for (int i = 0; i < 20; ++i) served += secondary->OpenWindow(*browser) ? 1 : 0;
    EXPECT_EQ(served, NewWindowBurst::kMaxWindows);
}

TEST_F(frmBrowsGuiTest, ClosedWindowsReleaseTheirWindowViewAndMemory) {
    Load(opener);
    int finalized = 0;
    int opened = 0;
    auto churn = [&](int windows) {
        for (int i = 0; i < windows; ++i, ++opened) {
            Evaluate(*browser, "document.getElementById('blank').click()");
            ASSERT_TRUE(RunUntil([this] { return secondary->Count() == 1 && secondary->Newest()->get_visible(); }))
                << i;
            frmBrows* popup = secondary->Newest();
            g_object_weak_ref(
                G_OBJECT(popup->browser().view()), [](gpointer data, GObject*) { ++*static_cast<int*>(data); },
                &finalized);
            if (i % 2) {
                popup->Unload();
            } else {
                Evaluate(popup->browser(), "window.close()");
            }
            ASSERT_TRUE(RunUntil([this] { return secondary->Count() == 0; })) << i;
        }
        ASSERT_TRUE(RunUntil([&] { return secondary->Live() == 0 && finalized == opened; }))
            << secondary->Live() << " windows, " << finalized << " of " << opened << " views released";
        RunPending();
    };
    // The first windows fill the toolkit's and the engine's caches.
    churn(10);
    const auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return static_cast<double>(info.uordblks + info.hblkhd);
    };
    // Memory kept per window grows with every window; a cache or a table that grows (or is
    // released) by a step, some 200 KB here, shows in one run alone: the smallest growth of three
    // runs is what the windows keep.
    constexpr int kWindows = 30;
    double growth[3];
    for (double& g : growth) {
        const double before = inUse();
        churn(kWindows);
        g = inUse() - before;
    }
    // A window kept something of its own when it closed (about 20 KB); what a closed window may
    // leave is the odd cache entry.
    const double perWindow = std::min({growth[0], growth[1], growth[2]}) / kWindows;
    EXPECT_LT(perWindow, 4096) << "bytes kept per closed window; growth of the runs " << growth[0] << ", " << growth[1]
                               << " and " << growth[2];
}

TEST_F(frmBrowsGuiTest, TheKeyBindingTextViewWebKitAddsGoesWithItsView) {
    // Any web view, as the home page reader makes them: not shown, destroyed with its owner.
    auto* view =
        WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", WebContext(), nullptr)));
    auto keyBindings = std::make_unique<KeyBindingsChild>(view);
    if (!keyBindings->widget()) GTEST_SKIP() << "this WebKit keeps no text view in its views";
    bool released = false;
    g_object_weak_ref(
        G_OBJECT(keyBindings->widget()), [](gpointer data, GObject*) { *static_cast<bool*>(data) = true; }, &released);
    keyBindings.reset();
    EXPECT_FALSE(released) << "WebKit still uses it while the view lives";
    gtk_widget_destroy(GTK_WIDGET(view));
    g_object_unref(view);
    EXPECT_TRUE(RunUntil([&] { return released; }));
}

}  // namespace
}  // namespace quorvel
