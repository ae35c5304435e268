// Where the colour chooser opens: just below the editor's row of colour options, starting at the
// background option, whatever frame the editor has and at any scale of the screen.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <sstream>

#include "homepage/frmBgColor.h"
#include "homepage/frmTemp.h"
#include "platform/WindowPlacement.h"
#include "support/GuiEnvironment.h"
#include "support/MainLoopWait.h"
#include "support/TestServices.h"

// Last: Xlib's macros would clash with the names above.
#include <gdk/gdkx.h>
#undef None
#undef Status
#undef Bool

namespace quorvel {
namespace {

using test::RunUntil;

// Reports a successful reading at once but leaves the model untouched, so the editor opens on an
// empty page, which is enough for measuring positions.
class PageRead : public HomePageSource {
public:
    // The callback runs on a later turn of the main loop, after Reload has returned, as a real
    // load would.
    void Reload(std::function<void()> loaded) override { Glib::signal_idle().connect_once(std::move(loaded)); }
    void Read(HomePageModel&, std::function<void(PageReading)> done) override { done(PageReading::Read); }
    [[nodiscard]] std::string PagePath() const override { return "/opt/quorvel/home.htm"; }
};

// Claims success without touching a file, so that Done can close the editor.
class NoWrite : public HomePageWriter {
public:
    bool WriteHomePage() override { return true; }
};

class ChooserPlaceTest : public ::testing::Test, protected test::TestServices {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }
    void SetUp() override {
        if (KindOfDisplay() != DisplayKind::X11) GTEST_SKIP() << "only an X display lets a program place its windows";
    }
    // GoogleTest calls this even when SetUp skipped the test, so the display kind is checked again
    // before the X11 call. Resetting the scale keeps a failed case from leaving 2 behind for later
    // tests.
    void TearDown() override {
        if (KindOfDisplay() == DisplayKind::X11) gdk_x11_display_set_window_scale(gdk_display_get_default(), 1);
        unsetenv("GTK_CSD");
    }
};

std::string Text(const std::optional<Gdk::Point>& point) {
    std::ostringstream text;
    if (point)
        text << point->get_x() << "," << point->get_y();
    else
        text << "nowhere";
    return text.str();
}

TEST_F(ChooserPlaceTest, ItOpensJustBelowTheBackgroundOption) {
    struct Case {
        int scale;
        bool gtkTitleBar;  // the frame GTK draws itself, as on Wayland, in place of none
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.gtkTitleBar ? ", GTK's title bar" : ""));
        gdk_x11_display_set_window_scale(gdk_display_get_default(), c.scale);
        HomePageModel model;
        NoWrite writer;
        // Declared before the editor so that it is destroyed after the window that shows it.
        Gtk::HeaderBar titleBar;
        frmTemp editor(services, model, writer, std::make_unique<PageRead>());
        // GTK wants a custom title bar set before the window is realized, so this comes ahead of
        // Open.
        if (c.gtkTitleBar) {
            titleBar.set_show_close_button(true);
            titleBar.show();
            editor.set_titlebar(titleBar);
        }
        editor.Open([] {});
        ASSERT_TRUE(RunUntil([&editor] { return editor.get_mapped(); }));
        ASSERT_TRUE(test::RunUntilLaidOut(editor));
        ASSERT_EQ(editor.get_scale_factor(), c.scale);

        editor.parts().optColor[0].set_active(true);
        frmBgColor* chooser = nullptr;
        // The chooser is searched among all top-level windows, and success also means the pointer
        // is set, so it can be dereferenced from here on.
        ASSERT_TRUE(RunUntil([&chooser] {
            for (Gtk::Window* window : Gtk::Window::list_toplevels())
                if ((chooser = dynamic_cast<frmBgColor*>(window)) && chooser->get_mapped()) return true;
            return false;
        }));
        const std::optional<Gdk::Point> option = ScreenPosition(editor.parts().optColor[0]);
        ASSERT_TRUE(option);
        // An option at 100,200 that is 24 high puts the expected corner at 100,224.
        const Gdk::Point below(option->get_x(), option->get_y() + editor.parts().optColor[0].get_allocated_height());
        // The window manager may move the window some time after it is mapped, so the position is
        // polled. A miss does not end the test, which lets the lines below still close both
        // windows before the next case.
        EXPECT_TRUE(RunUntil(
            [&] {
                auto at = ScreenPosition(*chooser);
                return at && at->get_x() == below.get_x() && at->get_y() == below.get_y();
            },
            std::chrono::seconds(5)))
            << "at " << Text(ScreenPosition(*chooser)) << ", not " << Text(below);
        chooser->Cancel();
        editor.parts().cmdDone.clicked();
        // Lets the main loop carry out the closing before the editor is destroyed and the scale
        // changes again.
        RunUntil([&editor] { return !editor.get_mapped(); });
    }
}

}  // namespace
}  // namespace quorvel
