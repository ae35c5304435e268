// The main window on the X display as a user meets it: clicks and keys through the X server
// (XTest), on pages served on 127.0.0.1, each case without and with a window manager (openbox),
// which frames and focuses the windows as on every desktop.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "mainwindow/frmMain.h"
#include "platform/Twips.h"
#include "support/GuiEnvironment.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"
#include "support/TestApplication.h"
#include "support/TestServices.h"

// Last: X11's macros clash with names in the headers above.
#include "support/WindowManager.h"
#include "support/XTestInput.h"

namespace quorvel {
namespace {

using test::RunUntil;
using namespace std::chrono_literals;
namespace x = test::xinput;

// A tall page whose title names the last key it was given; typed holds the characters typed.
const char* kKeyPage =
    "<html><head><title>%s</title><script>var typed = '';</script></head>"
    "<body onkeydown=\"document.title = 'key ' + event.key; if (event.key.length == 1) typed += event.key\">"
    "<div style=\"height:20000px\">top</div></body></html>";

std::string KeyPage(const std::string& title) {
    g_autofree gchar* page = g_strdup_printf(kKeyPage, title.c_str());
    return page;
}

class DesktopTest : public ::testing::TestWithParam<bool>, protected test::TestServices {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }

    void SetUp() override {
        if (GetParam()) {
            windowManager.emplace();
            ASSERT_TRUE(windowManager->running());
        } else {
            ASSERT_FALSE(test::WindowManager::Running()) << "another window manager runs on the display";
        }
        dir.Write("home.htm", KeyPage("Personal"));
        window = std::make_unique<frmMain>(services);
        test::Join(*window);
        window->Load(DirectoryTree{});
        ASSERT_TRUE(
            RunUntil([this] { return window->get_mapped() && window->parts().panes.get_allocated_width() > 1; }));
        window->present();
        if (!RunUntil([this] { return window->is_active(); }, 3s)) x::FocusThroughServer(*window);
        ASSERT_TRUE(RunUntil([this] { return window->is_active(); })) << "the window has no input focus";
        ASSERT_TRUE(RunUntil([this] { return !view().Busy() && window->get_title() == "Quorvel - Personal"; }));
        ASSERT_TRUE(test::RunUntilLaidOut(*window));
    }

    void TearDown() override {
        window.reset();
        test::RunPending();
    }

    WebBrowser& view() { return window->parts().wbMain; }
    Gtk::Entry& entry() { return *window->parts().chrome.cmbURL.get_entry(); }
    std::string Address() { return entry().get_text(); }
    bool PageHasFocus() { return window->get_focus() == &view().widget(); }

    // Runs a script in the page; its result as text.
    std::string Evaluate(const std::string& script) {
        std::optional<std::string> text;
        webkit_web_view_evaluate_javascript(
            view().view(), script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* out = static_cast<std::optional<std::string>*>(data);
                g_autoptr(JSCValue) value =
                    webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                g_autofree gchar* s = value ? jsc_value_to_string(value) : nullptr;
                *out = s ? s : "";
            },
            &text);
        EXPECT_TRUE(RunUntil([&text] { return text.has_value(); }));
        return text.value_or("");
    }
    int ScrollY() { return std::atoi(Evaluate("String(window.scrollY)").c_str()); }

    // Types address into the address box, as Ctrl+L and typing would, and presses Enter there.
    void EnterAddress(const std::string& address, const std::string& title) {
        x::Press(XK_l, true);
        ASSERT_TRUE(entry().is_focus());
        entry().set_text(address);
        x::Press(XK_Return);
        ASSERT_TRUE(RunUntil([&] { return window->get_title() == "Quorvel - " + title && !view().Busy(); }))
            << window->get_title();
    }

    test::LoopbackServer server{[](const test::LoopbackServer::Request& request) {
        test::LoopbackServer::Response page;
        page.body = KeyPage(request.path.substr(1));
        return page;
    }};
    std::optional<test::WindowManager> windowManager;
    std::unique_ptr<frmMain> window;
};

INSTANTIATE_TEST_SUITE_P(WindowManager, DesktopTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "openbox" : "none"; });

// As at the start, and again after Ctrl+L in the page: a click on the page gives it every key
// typed next (WebKit once lost the first of them after Ctrl+L), and the address box none.
TEST_P(DesktopTest, AClickOnThePageGivesItTheKeyboard) {
    x::Press(XK_l, true);
    ASSERT_TRUE(entry().is_focus());
    const std::string address = Address();
    auto& page = view().widget();
    const auto clickAndType = [&](const std::string& letters) {
        x::Click(page, page.get_allocated_width() / 2, page.get_allocated_height() / 2);
        EXPECT_TRUE(RunUntil([this] { return PageHasFocus(); }));
        x::Type(letters);
        EXPECT_TRUE(RunUntil([&] { return window->get_title() == "Quorvel - key " + letters.substr(1); }))
            << window->get_title();
    };
    clickAndType("zy");
    EXPECT_EQ(Evaluate("typed"), "zy");
    x::Press(XK_l, true);
    ASSERT_TRUE(entry().is_focus());
    clickAndType("xw");
    EXPECT_EQ(Evaluate("typed"), "zyxw");
    EXPECT_EQ(Address(), address);
}

// After Enter has brought its page, the keys are the page's: Space and Page Down scroll it, and
// Page Down no longer picks another entry of the address list. Ctrl+L still goes back to the box.
TEST_P(DesktopTest, ThePageHasTheKeyboardOnceEnterHasBroughtIt) {
    EnterAddress(server.URL("/Second"), "Second");
    EnterAddress(server.URL("/First"), "First");
    ASSERT_EQ(window->pane().rules().AddressList().size(), 2u);
    EXPECT_TRUE(RunUntil([this] { return PageHasFocus(); }));

    x::Press(XK_space);
    EXPECT_TRUE(RunUntil([this] { return ScrollY() > 0; }));
    const int scrolled = ScrollY();
    x::Press(XK_Page_Down);
    EXPECT_TRUE(RunUntil([&] { return ScrollY() > scrolled; }));
    test::RunFor(300ms);  // must not happen: another entry of the list chosen
    EXPECT_EQ(Address(), server.URL("/First"));
    EXPECT_EQ(window->get_title(), "Quorvel - key PageDown");

    x::Press(XK_l, true);
    EXPECT_TRUE(entry().is_focus());
    int start = 0, end = 0;
    EXPECT_TRUE(entry().get_selection_bounds(start, end));
    EXPECT_EQ(end - start, static_cast<int>(Address().size()));
}

// The window's commands take their own keys only, before the control with the focus: the address
// box keeps the keys of its editing, and the page has Escape while nothing loads. Ctrl+? shows the
// keyboard shortcuts over the window, and Escape gives the keyboard back to it.
TEST_P(DesktopTest, CommandsTakeTheirKeysAndLeaveTheRestToTheFocusedControl) {
    x::Press(XK_l, true);
    ASSERT_TRUE(entry().is_focus());
    x::Type("ab");
    x::Press(XK_BackSpace);
    EXPECT_EQ(Address(), "a");
    x::Press(XK_Escape);
    EXPECT_TRUE(entry().is_focus());
    EXPECT_EQ(Address(), "a");
    EnterAddress(server.URL("/Page"), "Page");

    auto& page = view().widget();
    x::Click(page, page.get_allocated_width() / 2, page.get_allocated_height() / 2);
    ASSERT_TRUE(RunUntil([this] { return PageHasFocus(); }));
    x::Press(XK_Escape);
    EXPECT_TRUE(RunUntil([this] { return window->get_title() == "Quorvel - key Escape"; })) << window->get_title();
    // F5 is the window's: the page is loaded again rather than told of the key.
    x::Press(XK_F5);
    EXPECT_TRUE(RunUntil([this] { return window->get_title() == "Quorvel - Page" && !view().Busy(); }))
        << window->get_title();

    x::Press(XK_slash, true, true);
    Gtk::Window* shortcuts = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        for (Gtk::Window* w : Gtk::Window::list_toplevels())
            if (dynamic_cast<Gtk::ShortcutsWindow*>(w) && w->get_visible() && w->get_transient_for() == window.get())
                shortcuts = w;
        return shortcuts && (!GetParam() || shortcuts->is_active());
    }));
    x::Press(XK_Escape);
    EXPECT_TRUE(RunUntil([&] { return !shortcuts->get_visible() && (!GetParam() || window->is_active()); }));
    EXPECT_TRUE(PageHasFocus());
}

// The pixels of the screen within rect (screen coordinates) that are not colour (0xRRGGBB).
int PixelsOtherThan(const GdkRectangle& rect, guint32 colour) {
    g_autoptr(GdkPixbuf) shot =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y, rect.width, rect.height);
    if (!shot) return rect.width * rect.height;
    const int channels = gdk_pixbuf_get_n_channels(shot), stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* pixels = gdk_pixbuf_read_pixels(shot);
    int other = 0;
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            if ((guint32(p[0]) << 16 | guint32(p[1]) << 8 | p[2]) != colour) ++other;
        }
    }
    return other;
}

// A window over the page, then gone: a modal window (Preferences, a message box) or a tool tip.
// The page shows again where it was, as the screen reads back, within a moment.
TEST_P(DesktopTest, ThePageIsPaintedAgainWhereAWindowOverItHasGone) {
    constexpr guint32 kRed = 0xc00000;
    dir.Write("red.htm", "<html><head><title>Red</title></head><body style=\"background:#c00000\"></body></html>");
    window->pane().Navigate(dir.path() + "red.htm");
    ASSERT_TRUE(RunUntil([&] { return window->get_title() == "Quorvel - Red" && !view().Busy(); }));
    auto& page = view().widget();
    int x = 0, y = 0;
    page.get_window()->get_origin(x, y);
    // Off the page's middle, whose mirror image is itself.
    const GdkRectangle covered{x + 20, y + 30, 250, 70};
    ASSERT_TRUE(RunUntil([&] { return PixelsOtherThan(covered, kRed) == 0; })) << "the page is not on the screen";
    for (const Gtk::WindowType type : {Gtk::WINDOW_TOPLEVEL, Gtk::WINDOW_POPUP}) {
        SCOPED_TRACE(type == Gtk::WINDOW_POPUP ? "a tool tip" : "a modal window");
        Gtk::Window over(type);
        over.set_transient_for(*window);
        over.set_modal(type == Gtk::WINDOW_TOPLEVEL);
        over.set_decorated(false);
        over.set_default_size(covered.width, covered.height);
        over.move(covered.x, covered.y);
        Gtk::Label text("Over the page");
        over.add(text);
        over.show_all();
        ASSERT_TRUE(RunUntil([&] { return PixelsOtherThan(covered, kRed) > covered.width * covered.height / 2; }))
            << "the window is not over the page";
        over.hide();
        EXPECT_TRUE(RunUntil([&] { return PixelsOtherThan(covered, kRed) == 0; }, 5s))
            << PixelsOtherThan(covered, kRed) << " pixels still not the page's";
    }
}

// The width a pane of GTK's own takes hold of the pointer at, its handle's and what lies around it.
int GtkPaneGrabWidth(bool wideHandle) {
    Gtk::OffscreenWindow window;
    Gtk::Paned paned(Gtk::ORIENTATION_HORIZONTAL);
    Gtk::Label left("left"), right("right");
    paned.set_wide_handle(wideHandle);
    paned.pack1(left);
    paned.pack2(right);
    window.add(paned);
    window.set_default_size(300, 200);
    window.show_all();
    EXPECT_TRUE(test::RunUntilLaidOut(window));
    GdkWindow* handle = gtk_paned_get_handle_window(paned.gobj());
    return handle ? gdk_window_get_width(handle) : 0;
}

// The splitter takes hold of the pointer beside its bar, as a paned window's handle does, while
// the bar keeps the width it is drawn at; a press further into a pane is the pane's.
TEST_P(DesktopTest, TheSplitterTakesHoldBesideItsBar) {
    auto& panes = window->parts().panes;
    const auto bar = window->parts().picSplitter.get_allocation();
    const auto zone = window->parts().grabZone.get_allocation();
    const int barLeft = bar.get_x() - panes.get_allocation().get_x();
    EXPECT_EQ(bar.get_width(), TwipsToPixels(kSplitterWidth));
    const int gtkWidth = std::max(GtkPaneGrabWidth(false), GtkPaneGrabWidth(true));
    ASSERT_GT(gtkWidth, 0);
    EXPECT_GE(zone.get_width(), gtkWidth);
    EXPECT_LE(zone.get_x(), bar.get_x() - 2);
    EXPECT_GE(zone.get_x() + zone.get_width(), bar.get_x() + bar.get_width() + 2);
    EXPECT_EQ(zone.get_y(), bar.get_y());
    EXPECT_EQ(zone.get_height(), bar.get_height());

    const int y = bar.get_y() - panes.get_allocation().get_y() + bar.get_height() / 2;
    struct Case {
        const char* where;
        int x;      // in the pane area
        bool held;  // the splitter follows
    };
    const Case cases[] = {
        {"2 px left of the boundary with the tree pane", barLeft - 2, true},
        {"2 px right of the boundary with the page", barLeft + bar.get_width() + 1, true},
        {"on the bar", barLeft + bar.get_width() / 2, true},
        {"well into the page", barLeft + bar.get_width() + 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const int before = window->SplitterLeft();
        x::Drag(panes, c.x, y, c.x + 40, y);
        ASSERT_TRUE(test::RunUntilLaidOut(*window));
        if (c.held) {
            // The bar's left edge goes where the pointer was let go.
            EXPECT_NEAR(window->SplitterLeft(), before + PixelsToTwips(c.x + 40 - barLeft), 15);
            // Put back for the next case.
            window->SplitterPressed();
            window->SplitterMoved(before - window->SplitterLeft());
            window->SplitterReleased();
            ASSERT_TRUE(test::RunUntilLaidOut(*window));
        } else {
            EXPECT_EQ(window->SplitterLeft(), before);
        }
    }
}

}  // namespace
}  // namespace quorvel
