// What both kinds of browser window do with their page beyond showing it, under a window manager
// (openbox) on pages served on 127.0.0.1: a page's own full screen, which shows the page alone
// and gives back the window as it was; the page's source in a window of its own and the engine's
// inspector.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browser/BrowserKeys.h"
#include "browser/SecondaryWindows.h"
#include "mainwindow/frmMain.h"
#include "platform/WindowLifetime.h"
#include "support/GuiEnvironment.h"
#include "support/KeyPress.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"
#include "support/RecordingHost.h"
#include "support/RecordingMainWindowHost.h"
#include "support/TestApplication.h"
#include "support/TestServices.h"

// Last: X11's macros clash with names in the headers above.
#include "support/WindowManager.h"
#include "support/XTestInput.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;
using test::RunUntil;

// Picks the window a test runs against. SetUp turns it into popup, null for Main, and the
// fixture's helpers then choose by popup, so test bodies rarely look at the parameter itself.
enum class Kind { Main, Secondary };

constexpr const char* kFilm =
    "<title>Film</title><div id='film' style='width:200px;height:100px;background:#123'>film</div>\n";

// Any path but /latin gets the film page, so a mistyped address still loads with the title "Film"
// instead of failing.
LoopbackServer::Response Serve(const LoopbackServer::Request& request) {
    LoopbackServer::Response page;
    page.body = kFilm;
    if (request.path == "/latin") {
        page.contentType = "text/html; charset=iso-8859-1";
        // The byte E9 is é in ISO-8859-1 but is not valid UTF-8 by itself, so the text comes out
        // right only if the declared charset is followed. A hex escape takes in every hex digit
        // after it; here "<" ends it, while a letter such as "e" would be swallowed.
        page.body = "<title>Caf\xe9</title><p>caf\xe9</p>";
    }
    return page;
}

// Runs script in browser's page as a user's gesture (as the program's scripts run) and returns its
// value as text.
std::string Evaluate(WebBrowser& browser, const std::string& script) {
    // Held by two owners: this function and the callback's heap copy of the pointer. If the wait
    // below times out and Evaluate returns, a late answer still writes into live memory.
    auto result = std::make_shared<std::pair<std::string, bool>>();
    webkit_web_view_evaluate_javascript(
        browser.view(), script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* answer, gpointer data) {
            auto* out = static_cast<std::shared_ptr<std::pair<std::string, bool>>*>(data);
            // A script that throws gives a null value: the text stays empty, but the flag is still
            // set so that the wait ends. An empty result can therefore mean an error as well as an
            // empty string.
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), answer, nullptr)) {
                g_autofree gchar* text = jsc_value_to_string(value);
                (*out)->first = text ? text : "";
                g_object_unref(value);
            }
            (*out)->second = true;
            // Frees only the callback's copy of the shared pointer; the pair lives on while
            // Evaluate holds its own.
            delete out;
        },
        new std::shared_ptr<std::pair<std::string, bool>>(result));
    EXPECT_TRUE(RunUntil([&] { return result->second; }));
    return result->first;
}

class PageViews : public ::testing::TestWithParam<Kind>, protected test::TestServices {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }

    void SetUp() override {
        ASSERT_TRUE(wm.running());
        server = std::make_unique<LoopbackServer>(&Serve);
        dir.Write("home.htm", "<title>Home</title>");
        // Comes before frmMain, which is handed a raw pointer to it, and is released after it in
        // TearDown.
        secondary = std::make_unique<SecondaryWindows>(host, nullptr);
        main = std::make_unique<frmMain>(services, PaneLinks{secondary.get(), nullptr});
        main->SetHost(&mainHost);
        test::Join(*main);
        main->Load(DirectoryTree{});
        // The home page must have arrived before going on to /film, or its load could overlap the
        // one the test is about.
        ASSERT_TRUE(RunUntil([this] { return main->get_mapped() && main->parts().wbMain.DocumentTitle() == "Home"; }));
        if (GetParam() == Kind::Secondary) {
            popup = &secondary->OpenAddress(main->parts().wbMain, server->URL("/film"));
            ASSERT_TRUE(RunUntil([this] { return popup->get_mapped(); }));
        } else {
            main->pane().Navigate(server->URL("/film"));
        }
        // The title can be set while the page is still loading, so Busy() is checked too; scripts
        // and source requests then meet a finished document.
        ASSERT_TRUE(RunUntil([this] { return Browser().DocumentTitle() == "Film" && !Browser().Busy(); }));
        Window().present();
    }

    // The order matters: secondary windows go first, then the main window, then the
    // SecondaryWindows it points to. Work put off during the closing is run last, so that none is
    // left for the next test. popup must not be used once DestroyAll has run.
    void TearDown() override {
        secondary->DestroyAll();
        main.reset();
        secondary.reset();
        RunDeferredNow();
        test::RunPending();
    }

    // The cast gives both branches a common type, as frmBrows and frmMain are different classes.
    Gtk::Window& Window() { return popup ? static_cast<Gtk::Window&>(*popup) : *main; }
    WebBrowser& Browser() { return popup ? popup->browser() : main->parts().wbMain; }
    BrowserChrome& Chrome() { return popup ? popup->chrome() : main->parts().chrome; }
    // What the page hides while it has the screen.
    std::vector<Gtk::Widget*> Bars() {
        // The order is relied on: the F11 test reads entries 0 and 2 as the menu bar and sbMain,
        // for either window. The main window adds its tree pane and splitter after them.
        if (popup) return {&popup->parts().mnuBar, &popup->parts().CoolBar1, &popup->chrome().sbMain};
        return {&main->parts().mnuBar, &main->parts().CoolBar1, &main->parts().sbMain, &main->parts().Picture1,
                &main->parts().picSplitter};
    }
    bool BarsShown() {
        for (Gtk::Widget* bar : Bars())
            if (!bar->is_visible()) return false;
        return true;
    }
    // Not the opposite of BarsShown(): with some bars hidden and others not, both are false.
    // Waiting on one of them thus waits for the whole change.
    bool BarsHidden() {
        for (Gtk::Widget* bar : Bars())
            if (bar->is_visible()) return false;
        return true;
    }
    // Reads the state GDK reports for the window, not what was asked for, so it turns true only
    // after the window manager has acted. There is no GDK window before the widget is realized.
    bool WindowFullScreen() {
        return Window().get_window() && (Window().get_window()->get_state() & Gdk::WINDOW_STATE_FULLSCREEN);
    }
    std::pair<int, int> Size() {
        int width = 0, height = 0;
        Window().get_size(width, height);
        return {width, height};
    }
    // The page takes the screen, as a video's full-screen button asks.
    void PageTakesTheScreen() {
        Evaluate(Browser(), "document.getElementById('film').requestFullscreen()");
        // The page's request, the window manager's answer and the hiding of the bars need not come
        // together, so all three are awaited before the page is asked which element has the
        // screen.
        ASSERT_TRUE(RunUntil([&] { return Chrome().PageOnly() && WindowFullScreen() && BarsHidden(); }));
        EXPECT_EQ(Evaluate(Browser(), "document.fullscreenElement ? document.fullscreenElement.id : 'none'"), "film");
    }
    bool PageLeftTheScreen() {
        // The cheap checks come first because Evaluate runs the main loop again inside this wait.
        // The window's own state is left to the callers, which await it along with the size.
        return RunUntil([&] {
            return !Chrome().PageOnly() && !Browser().PageFullScreen() && BarsShown() &&
                   Evaluate(Browser(), "String(document.fullscreenElement)") == "null";
        });
    }

    // The source window the window opened last, once it has opened.
    frmSource* AwaitSource(std::size_t count) {
        // count is the exact number of source windows open, not how many more to expect: with two
        // open, the next call passes 3.
        EXPECT_TRUE(RunUntil([&] { return Chrome().sources().Count() == count; }));
        frmSource* source = Chrome().sources().Newest();
        if (source) {
            EXPECT_TRUE(RunUntil([&] { return source->get_mapped(); }));
        }
        return source;
    }
    static std::string Text(frmSource& source) { return source.parts().txtSource.get_buffer()->get_text(); }

    // Members are destroyed in reverse order, so the window manager and the two hosts, declared
    // first, outlive the windows that use them.
    test::WindowManager wm;
    test::RecordingHost host;
    test::RecordingMainWindowHost mainHost;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<SecondaryWindows> secondary;
    std::unique_ptr<frmMain> main;
    // Not owned: the window belongs to secondary. Null means the test is on the main window.
    frmBrows* popup = nullptr;
};

INSTANTIATE_TEST_SUITE_P(BothWindows, PageViews, testing::Values(Kind::Main, Kind::Secondary),
                         [](const testing::TestParamInfo<Kind>& info) {
                             // Becomes the end of the test's name, as in
                             // BothWindows/PageViews.CtrlShiftIOpensTheInspector/frmBrows.
                             return info.param == Kind::Main ? "frmMain" : "frmBrows";
                         });

TEST_P(PageViews, APagesFullScreenShowsThePageAloneAndEscapeOrThePageGivesTheWindowBack) {
    const auto size = Size();
    // Taken from the main window in both cases; for a secondary window this checks that its full
    // screen leaves the main window's layout alone.
    const int splitter = main->SplitterLeft();
    const BrowserSpan span = main->BrowserPaneSpan();
    ASSERT_TRUE(BarsShown());
    ASSERT_FALSE(WindowFullScreen());

    PageTakesTheScreen();
    // The page fills the window, with the notice over it that goes by itself.
    EXPECT_TRUE(RunUntil([&] {
        const auto area = Browser().area().get_allocation();
        return area.get_width() == Window().get_width() && area.get_height() == Window().get_height();
    }));
    EXPECT_TRUE(Browser().fullScreenNotice().Shown());
    EXPECT_EQ(Browser().fullScreenNotice().Text(), "Press Esc to leave full screen");
    EXPECT_TRUE(RunUntil([&] { return !Browser().fullScreenNotice().Shown(); }, 10s));

    // Escape, wherever the focus is, gives the window back as it was.
    test::PressKey(Window(), GDK_KEY_Escape);
    ASSERT_TRUE(PageLeftTheScreen());
    // The old size comes back only when the window manager has answered, so it is awaited, not
    // compared once.
    EXPECT_TRUE(RunUntil([&] { return !WindowFullScreen() && Size() == size; }))
        << Size().first << "x" << Size().second;
    EXPECT_EQ(main->SplitterLeft(), splitter);
    EXPECT_EQ(main->BrowserPaneSpan().left, span.left);
    EXPECT_EQ(main->BrowserPaneSpan().width, span.width);

    // The page's own exit too.
    PageTakesTheScreen();
    Evaluate(Browser(), "document.exitFullscreen()");
    ASSERT_TRUE(PageLeftTheScreen());
    // This time the page leaves without waiting for the notice to time out, so leaving has to take
    // the notice down.
    EXPECT_FALSE(Browser().fullScreenNotice().Shown());
    EXPECT_TRUE(RunUntil([&] { return !WindowFullScreen() && Size() == size; }))
        << Size().first << "x" << Size().second;
}

TEST_P(PageViews, F11KeepsTheWindowsFullScreenWithItsBarsAndLeavesThePages) {
    // With the pane hidden beforehand, a restore that simply showed every bar would be caught
    // below. It is also why BarsShown() cannot be used for the main window here.
    if (!popup) main->Toolbar6_ButtonClick();  // a hidden tree pane stays hidden
    ASSERT_TRUE(test::PressKey(Window(), GDK_KEY_F11));
    ASSERT_TRUE(RunUntil([&] { return WindowFullScreen(); }));
    EXPECT_TRUE(popup ? BarsShown() : main->parts().mnuBar.is_visible() && main->parts().sbMain.is_visible());

    PageTakesTheScreen();
    // The three F11 presses do different things: the first makes the window full screen, this one
    // ends only the page's, and the last ends the window's.
    ASSERT_TRUE(test::PressKey(Window(), GDK_KEY_F11));
    EXPECT_TRUE(RunUntil([&] { return !Chrome().PageOnly() && !Browser().PageFullScreen(); }));
    // Full screen with the bars again, as before the page asked.
    EXPECT_TRUE(RunUntil([&] {
        return WindowFullScreen() && Chrome().keys().FullScreen() && Bars()[0]->is_visible() && Bars()[2]->is_visible();
    }));
    if (!popup) {
        EXPECT_FALSE(main->TreePaneVisible());
        EXPECT_FALSE(main->parts().Picture1.is_visible());
    } else {
        EXPECT_TRUE(BarsShown());
    }
    ASSERT_TRUE(test::PressKey(Window(), GDK_KEY_F11));
    EXPECT_TRUE(RunUntil([&] { return !WindowFullScreen(); }));
}

TEST_P(PageViews, CtrlUAndTheMenusShowThePagesSourceReadOnlyInAWindowOfItsOwn) {
    ASSERT_TRUE(test::PressKey(Window(), GDK_KEY_u, GDK_CONTROL_MASK));
    frmSource* source = AwaitSource(1);
    ASSERT_NE(source, nullptr);
    // Compared with the exact text served, final newline included. A document written out again
    // from the parsed page would differ, for instance by added html and head elements.
    EXPECT_EQ(Text(*source), kFilm);
    EXPECT_EQ(source->get_title(), "Source of " + server->URL("/film"));
    EXPECT_FALSE(source->parts().txtSource.get_editable());
    EXPECT_TRUE(source->parts().txtSource.get_monospace());
    // The page stays as it was.
    EXPECT_EQ(Browser().LocationURL(), server->URL("/film"));
    // Ctrl+W closes the source window alone.
    ASSERT_TRUE(test::PressKey(*source, GDK_KEY_w, GDK_CONTROL_MASK));
    EXPECT_TRUE(RunUntil([&] { return Chrome().sources().Count() == 0 && Window().get_visible(); }));

    // The page's menu has it beside the engine's "Inspect Element".
    test::xinput::MoveTo(Browser().widget(), 300, 200);
    Display* display = test::xinput::XDisplay();
    // Read before the click is sent, so that the wait below counts this release and not an earlier
    // one.
    const int before = test::xinput::releases;
    XTestFakeButtonEvent(display, 3, True, CurrentTime);
    XTestFakeButtonEvent(display, 3, False, CurrentTime);
    // Xlib buffers requests; without the flush the click might not reach the server before the
    // wait starts.
    XFlush(display);
    test::xinput::AwaitReleases(before, 1, "the right click");
    Gtk::MenuItem* viewSource = nullptr;
    Gtk::Menu* pageMenu = nullptr;
    bool inspect = false;
    ASSERT_TRUE(RunUntil([&] {
        // A popup menu sits in a toplevel window of its own. Hidden ones are passed over, since
        // other menus may exist without being open. The scan does not stop at the source item, so
        // "Inspect Element" is noted in the same pass wherever it stands.
        for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
            auto* menu = dynamic_cast<Gtk::Menu*>(top->get_child());
            if (!menu || !top->get_visible()) continue;
            for (Gtk::Widget* child : menu->get_children()) {
                auto* item = dynamic_cast<Gtk::MenuItem*>(child);
                if (item && item->get_label() == "View Page _Source") {
                    viewSource = item;
                    pageMenu = menu;
                }
                if (item && item->get_label() == "Inspect _Element") inspect = true;
            }
        }
        return viewSource != nullptr;
    }));
    EXPECT_TRUE(inspect);
    // As a click on it does: the item acts and the menu closes.
    viewSource->activate();
    pageMenu->deactivate();
    source = AwaitSource(1);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(Text(*source), kFilm);

    // The window's View menu.
    if (popup) {
        popup->parts().mnuViewSource.activate();
    } else {
        main->parts().mnuBar.mnuViewSource.activate();
    }
    ASSERT_NE(AwaitSource(2), nullptr);

    // In the character set the page came in.
    const std::size_t open = Chrome().sources().Count();
    (popup ? popup->pane() : main->pane()).Navigate(server->URL("/latin"));
    ASSERT_TRUE(RunUntil([&] { return Browser().DocumentTitle() == "Café" && !Browser().Busy(); }));
    ASSERT_TRUE(test::PressKey(Window(), GDK_KEY_u, GDK_CONTROL_MASK));
    source = AwaitSource(open + 1);
    ASSERT_NE(source, nullptr);
    // The literal is UTF-8, as GTK text is: the served byte E9 must have become C3 A9.
    EXPECT_EQ(Text(*source), "<title>Café</title><p>café</p>");
}

TEST_P(PageViews, CtrlShiftIOpensTheInspector) {
    ASSERT_FALSE(Browser().InspectorShown());
    // The key is the capital I, since that is the key value Shift produces; Ctrl+U above uses the
    // small letter.
    ASSERT_TRUE(test::PressKey(Window(), GDK_KEY_I, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    EXPECT_TRUE(RunUntil([&] { return Browser().InspectorShown(); }, 20s));
}

}  // namespace
}  // namespace quorvel
