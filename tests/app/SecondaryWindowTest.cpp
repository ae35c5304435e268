// Secondary browser windows in the whole program: they outlive the main window, the search
// window opens from them, and the process ends with the last of them.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include "app/QuorvelApplication.h"
#include "browser/SecondaryWindows.h"
#include "directory/DirectoryFixture.h"
#include "mainwindow/frmMain.h"
#include "platform/SettingsStore.h"
#include "platform/WindowLifetime.h"
#include "preferences/frmPreferences.h"
#include "search/frmSearch.h"
#include "support/MainLoopWait.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

// The script is only queued here: with no callback given, the call returns before the click has
// happened and a script error goes unreported, so the caller has to poll for the result. The id
// goes into a quoted JavaScript string as it is, so it must hold no single quote.
void Click(WebBrowser& browser, const std::string& id) {
    const std::string script = "document.getElementById('" + id + "').click()";
    webkit_web_view_evaluate_javascript(browser.view(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

// A GtkToolButton is a container around the real GtkButton, so the click is sent to its child, as
// a user's press would be.
void ClickButton(Gtk::ToolButton& button) { gtk_button_clicked(GTK_BUTTON(gtk_bin_get_child(GTK_BIN(button.gobj())))); }

// A later start of the program, as its address reaches the running copy: GApplication's open.
void LaterStart(QuorvelApplication& app, const std::string& address) { app.open(Gio::File::create_for_uri(address)); }

// Looks through all of the process's top-level windows, as the test is handed no pointer to the
// dialog. Null means that none is visible yet, and the caller tries again.
frmPreferences* ShownPreferences() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        if (auto* preferences = dynamic_cast<frmPreferences*>(w); preferences && preferences->get_visible()) {
            return preferences;
        }
    }
    return nullptr;
}

class SecondaryWindow : public ::testing::Test, protected test::TestServices {};

TEST_F(SecondaryWindow, OutlivesTheMainWindowShowsTheSearchAndEndsTheProgramLast) {
    // The three pages have different titles (Home, Popup, Site), and the steps below tell by title
    // which page a window has loaded.
    test::WriteDirectory(dir, {{"A", ""}, {"file://" + dir.path() + "site.htm", "Site A"}});
    dir.Write("site.htm", "<title>Site</title>site");
    dir.Write("home.htm",
              "<HTML><HEAD><TITLE>Home</TITLE></HEAD><BODY>"
              "<a id=\"w\" href=\"popup.htm\" target=\"_blank\">popup</a></BODY></HTML>\r\n");
    dir.Write("popup.htm", "<title>Popup</title>popup");
    QuorvelApplication::Options options;
    options.appId = "org.quorvel.SecondaryWindowTest";
    options.unique = false;
    auto app = QuorvelApplication::create(services, options);

    // The steps run from a timer in the main loop that runs the program. The flags start false and
    // are checked after the loop has ended, so a step that was never reached fails the test.
    enum class Step { StartPage, Popup, Searching, MainClosing, LaterStart, Exited } step = Step::StartPage;
    bool chosen = false, popupKeptItsPage = false, laterStartOpened = false;
    bool searchFromPopupWithMain = false, popupAfterMain = false, searchAfterMain = false;
    bool preferencesAfterMain = false;
    sigc::connection answer;
    // Kept from one tick to the next, so after the main window has gone IsOpen is asked before the
    // pointer is followed.
    frmBrows* popup = nullptr;
    // Each step waits for what the one before set going.
    auto poll = Glib::signal_timeout().connect(
        [&] {
            // Read afresh on each tick, because it becomes null once the main window has closed,
            // which is what MainClosing waits for.
            frmMain* main = app->mainWindow();
            switch (step) {
                case Step::StartPage:
                    // The link can be clicked only once the page holding it has loaded. The null
                    // test must come first.
                    if (!main || !main->get_visible() || main->parts().wbMain.Busy() ||
                        main->parts().wbMain.DocumentTitle() != "Home") {
                        return true;
                    }
                    Click(main->parts().wbMain, "w");
                    step = Step::Popup;
                    return true;
                case Step::Popup:
                    if (app->secondaryWindows()->Count() != 1 || !app->secondaryWindows()->Newest()->get_visible())
                        return true;
                    popup = app->secondaryWindows()->Newest();
                    ClickButton(*popup->parts().Toolbar3Buttons[5]);  // "Search Links"
                    searchFromPopupWithMain =
                        app->searchWindow().Instance() && app->searchWindow().Instance()->get_visible();
                    // Stops the timer rather than follow a null search window; step then stays at
                    // Popup and the check after the loop fails.
                    if (!searchFromPopupWithMain) return false;
                    app->searchWindow().Instance()->parts().txtSearch.set_text("Site");
                    app->searchWindow().Instance()->RunSearchCommand();
                    step = Step::Searching;
                    return true;
                case Step::Searching:
                    if (app->searchWindow().Instance()->Searching()) return true;
                    // This step is entered again every 50 ms until the site has loaded; without
                    // the flag each tick would choose the site again.
                    if (!chosen) {
                        // The chosen site opens in the main window, not in the window that showed the search.
                        app->searchWindow().Instance()->parts().lvwMain.get_selection()->select(Gtk::TreePath("0"));
                        app->searchWindow().Instance()->GoToSite();
                        chosen = true;
                    }
                    // Busy alone is not enough: just after GoToSite the load may not have begun,
                    // and the title would still be Home.
                    if (main->parts().wbMain.DocumentTitle() != "Site" || main->parts().wbMain.Busy()) return true;
                    popupKeptItsPage = popup->browser().DocumentTitle() == "Popup";
                    main->Unload();
                    step = Step::MainClosing;
                    return true;
                case Step::MainClosing:
                    if (main) return true;
                    popupAfterMain = app->secondaryWindows()->IsOpen(popup) && popup->get_visible();
                    // The copy runs on in its secondary window: a later start's address opens in a
                    // new one, and the page on view (a form half filled, say) stays.
                    LaterStart(*app.get(), "file://" + dir.path() + "site.htm");
                    step = Step::LaterStart;
                    return true;
                case Step::LaterStart: {
                    // The popup and the window for the new address make 2; until then Newest could
                    // still be the popup.
                    if (app->secondaryWindows()->Count() != 2) return true;
                    frmBrows* opened = app->secondaryWindows()->Newest();
                    if (opened->browser().DocumentTitle() != "Site" || opened->browser().Busy()) return true;
                    laterStartOpened =
                        opened != popup && opened->get_visible() && popup->browser().DocumentTitle() == "Popup";
                    // The new window and then the search window are closed first, so that the
                    // popup is the last one left.
                    opened->parts().mnuExit.activate();
                    ClickButton(*popup->parts().Toolbar3Buttons[5]);
                    searchAfterMain = app->searchWindow().Instance() && app->searchWindow().Instance()->get_visible();
                    app->searchWindow().Unload();
                    // Preferences still sets what this window's Home button opens. It is modal: a
                    // timer of its own answers it from inside its wait.
                    answer = Glib::signal_timeout().connect(
                        [&] {
                            frmPreferences* preferences = ShownPreferences();
                            if (!preferences) return true;
                            // The home page editor went with the main window.
                            preferencesAfterMain = !preferences->parts().cmdEdit.get_sensitive();
                            preferences->parts().optPersonal.set_active(true);
                            preferences->parts().txtHomePage.set_text("http://127.0.0.1:1/start");
                            preferences->parts().cmdOK.clicked();
                            return false;
                        },
                        50);
                    // Does not return until Preferences has been answered. GLib does not call a
                    // timeout again while its callback is still running, so this poll stands still
                    // meanwhile and only the separate timer can press OK.
                    popup->parts().mnuPreferences.activate();
                    // Needed if Preferences never appeared: the timer would otherwise keep looking
                    // for it.
                    answer.disconnect();
                    popup->parts().mnuExit.activate();  // the last window: the program ends
                    step = Step::Exited;
                    return false;
                }
                case Step::Exited: return false;
            }
            return false;
        },
        50);
    EXPECT_EQ(test::RunToEnd(app), 0);
    // If the program ended early the timer is still connected, with references to this function's
    // locals.
    poll.disconnect();
    EXPECT_EQ(step, Step::Exited);
    EXPECT_TRUE(searchFromPopupWithMain);
    EXPECT_TRUE(popupKeptItsPage);
    EXPECT_TRUE(popupAfterMain);
    EXPECT_TRUE(laterStartOpened);
    EXPECT_TRUE(searchAfterMain);
    EXPECT_TRUE(preferencesAfterMain);
    // The defaults given here, "True" and an empty string, differ from the expected values, so a
    // setting that was never written fails too.
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHP, "True"), "False");
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHPSet, ""), "http://127.0.0.1:1/start");
    EXPECT_EQ(app->secondaryWindows()->Count(), 0u);
    // The main loop has ended, so deferred work is run by hand before the windows still alive are
    // counted.
    RunDeferredNow();
    EXPECT_EQ(app->secondaryWindows()->Live(), 0u);
}

}  // namespace
}  // namespace quorvel
