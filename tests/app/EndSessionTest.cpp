// Ctrl+Q ends the whole program as the end of the desktop session does: the main window closes
// in order and the secondary windows go with it, wherever the key is pressed.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include "app/QuorvelApplication.h"
#include "browser/SecondaryWindows.h"
#include "directory/DirectoryFixture.h"
#include "mainwindow/frmMain.h"
#include "platform/SettingsStore.h"
#include "platform/WindowLifetime.h"
#include "support/KeyPress.h"
#include "support/MainLoopWait.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

// Runs the whole program twice, with Ctrl+Q pressed in the main window and then in a secondary
// one. A timer polls until the start page is loaded, opens the popup through the page's own link,
// waits for its title and presses the key. The checks follow once the main loop has ended. The
// parameter is true for the secondary window.
class EndSession : public ::testing::TestWithParam<bool>, protected test::TestServices {};

TEST_P(EndSession, CtrlQEndsEveryWindow) {
    const bool fromSecondary = GetParam();
    test::WriteDirectory(dir, {{"A", ""}});
    dir.Write("home.htm",
              "<HTML><HEAD><TITLE>Home</TITLE></HEAD><BODY>"
              "<a id=\"w\" href=\"popup.htm\" target=\"_blank\">popup</a></BODY></HTML>\r\n");
    dir.Write("popup.htm", "<title>Popup</title>popup");
    QuorvelApplication::Options options;
    options.appId = "org.quorvel.EndSessionTest";
    options.unique = false;
    auto app = QuorvelApplication::create(services, options);

    bool pressed = false;
    // Each tick looks at the state afresh and returns true to be called again in 50 ms; false ends
    // the timer once the key has been pressed.
    auto poll = Glib::signal_timeout().connect(
        [&] {
            frmMain* main = app->mainWindow();
            if (!main || !main->get_visible() || main->parts().wbMain.Busy() ||
                main->parts().wbMain.DocumentTitle() != "Home") {
                return true;
            }
            // The script runs asynchronously, so the new window is looked for on a later tick.
            if (app->secondaryWindows()->Count() == 0) {
                webkit_web_view_evaluate_javascript(main->parts().wbMain.view(), "document.getElementById('w').click()",
                                                    -1, nullptr, nullptr, nullptr, nullptr, nullptr);
                return true;
            }
            frmBrows* popup = app->secondaryWindows()->Newest();
            if (!popup->get_visible() || popup->browser().DocumentTitle() != "Popup") return true;
            pressed = true;
            if (fromSecondary) {
                test::PressKey(*popup, GDK_KEY_q, GDK_CONTROL_MASK);
            } else {
                test::PressKey(*main, GDK_KEY_q, GDK_CONTROL_MASK);
            }
            return false;
        },
        50);
    EXPECT_EQ(test::RunToEnd(app), 0);
    // The slot refers to locals of this test, so it must not stay connected if the program ended
    // before the key was pressed.
    poll.disconnect();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(app->secondaryWindows()->Count(), 0u);
    // The default "absent" tells a stored empty value from a setting that was never written.
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHWnd, "absent"), "");  // closed in order
    // Count is read before the deferred work runs and Live after it, so windows whose deletion was
    // put off are gone by then.
    RunDeferredNow();
    EXPECT_EQ(app->secondaryWindows()->Live(), 0u);
}

INSTANTIATE_TEST_SUITE_P(FromEitherWindow, EndSession, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Secondary" : "Main"; });

}  // namespace
}  // namespace quorvel
