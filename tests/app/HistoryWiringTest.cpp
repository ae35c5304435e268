// The history in the whole program: both kinds of browser window record their pages, the History
// window opens from either and sends a page back to the window it came from, and a damaged
// history is set aside and told once.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <string>

#include "app/QuorvelApplication.h"
#include "browser/SecondaryWindows.h"
#include "directory/DirectoryFixture.h"
#include "history/frmHistory.h"
#include "mainwindow/frmMain.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using test::LoopbackServer;

// The helpers click a link, tell whether a page has finished loading, and open a row of the
// History window. The test uses them from a timer that walks a fixed series of steps, each waiting
// for the page the step before asked for. The main window and a popup both visit pages, then each
// opens the History window and picks an address the other check can tell apart. What the steps saw
// is kept in flags and judged after the program ends.
void Click(WebBrowser& browser, const std::string& id) {
    const std::string script = "document.getElementById('" + id + "').click()";
    webkit_web_view_evaluate_javascript(browser.view(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

// The title alone is not enough, since a load may still be under way when it is already set.
bool Shows(WebBrowser& browser, const std::string& title) {
    return !browser.Busy() && browser.DocumentTitle() == title;
}

// Selects the History window's row for address and opens it; false while the list lacks it.
bool OpenFromHistory(frmHistory& window, const std::string& address) {
    // Rows may still be missing during filling, so the caller simply tries again on its next tick.
    if (window.Filling()) return false;
    auto model = window.lvwHistory.get_model();
    for (const auto& row : model->children()) {
        const Gtk::TreeModel::Path path = model->get_path(row);
        if (window.AddressAt(path) != address) continue;
        // Clears an earlier selection so that OpenSelected acts on this row alone.
        window.lvwHistory.get_selection()->unselect_all();
        window.lvwHistory.get_selection()->select(path);
        window.OpenSelected();
        return true;
    }
    return false;
}

class HistoryWiring : public ::testing::Test, protected test::TestServices {};

// The directory page, the site and the popup page have different titles, so a title is enough to
// tell which page a window shows.
TEST_F(HistoryWiring, BothWindowsRecordAndTheHistoryWindowOpensPagesWhereItWasAskedFor) {
    LoopbackServer server([](const LoopbackServer::Request& request) {
        LoopbackServer::Response response;
        response.body = request.path == "/popup" ? "<title>Popup</title>popup" : "<title>Site</title>site";
        return response;
    });
    const std::string site = server.URL("/site"), popupPage = server.URL("/popup");
    const std::string home = "file://" + dir.path() + "home.htm";
    test::WriteDirectory(dir, {{"A", ""}, {site, "Site A"}});
    dir.Write("home.htm", "<HTML><HEAD><TITLE>Home</TITLE></HEAD><BODY><a id=\"w\" href=\"" + popupPage +
                              "\" target=\"_blank\">popup</a></BODY></HTML>\r\n");
    // What another program left where the history lives: set aside, and a new one begun.
    dir.Write("history.sqlite", std::string(8192, 'x'));
    QuorvelApplication::Options options;
    options.appId = "org.quorvel.HistoryWiringTest";
    options.unique = false;
    auto app = QuorvelApplication::create(services, options);

    // The steps are passed strictly in this order. The last value reached also shows where a
    // failed run got stuck.
    enum class Step { StartPage, Site, Back, Popup, MainOnPopup, FromPopup, FromMain, Exited } step = Step::StartPage;
    bool openedInPopup = false, mainKeptItsPage = false, openedInMain = false;
    frmBrows* popup = nullptr;
    // A step whose condition is not met returns true and is tried again 50 ms later, so no step
    // blocks the main loop that loads the pages.
    auto poll = Glib::signal_timeout().connect(
        [&] {
            frmMain* main = app->mainWindow();
            // Fetched anew on each tick, as there may be no History window yet.
            frmHistory* history = app->historyWindow().Instance();
            switch (step) {
                case Step::StartPage:
                    if (!main || !main->get_visible() || !Shows(main->parts().wbMain, "Home")) return true;
                    main->pane().Navigate(site);
                    step = Step::Site;
                    return true;
                case Step::Site:
                    if (!Shows(main->parts().wbMain, "Site")) return true;
                    main->pane().GoBack();
                    step = Step::Back;
                    return true;
                case Step::Back:
                    if (!Shows(main->parts().wbMain, "Home")) return true;
                    Click(main->parts().wbMain, "w");
                    step = Step::Popup;
                    return true;
                case Step::Popup:
                    if (app->secondaryWindows()->Count() != 1) return true;
                    popup = app->secondaryWindows()->Newest();
                    if (!popup->get_visible() || !Shows(popup->browser(), "Popup")) return true;
                    // Puts the main window on a page that is neither the site nor the start page.
                    // Both later checks depend on this: the popup's choice must leave "Popup"
                    // here, and the main window's own choice must change it to "Home".
                    main->pane().Navigate(popupPage);
                    step = Step::MainOnPopup;
                    return true;
                case Step::MainOnPopup:
                    if (!Shows(main->parts().wbMain, "Popup")) return true;
                    popup->parts().mnuHistory.activate();
                    step = Step::FromPopup;
                    return true;
                case Step::FromPopup:
                    // The window is expected to be visible by the first tick after the menu item
                    // was activated. Otherwise the polling stops, and the step check after the run
                    // fails.
                    if (!history || !history->get_visible()) return false;
                    // The flag makes sure the row is opened once. Later ticks skip it and wait for
                    // the page, rather than starting the load again.
                    if (!openedInPopup && !OpenFromHistory(*history, site)) return true;
                    openedInPopup = true;
                    if (!Shows(popup->browser(), "Site")) return true;
                    // Read after the popup has finished loading the site, when a page sent to the
                    // wrong window would have had time to start loading there.
                    mainKeptItsPage = Shows(main->parts().wbMain, "Popup");
                    // Asks for the History window from the main window this time, so the next page
                    // opened from it must appear there.
                    main->parts().mnuBar.mnuHistory.activate();
                    step = Step::FromMain;
                    return true;
                case Step::FromMain:
                    if (!openedInMain && !OpenFromHistory(*history, home)) return true;
                    openedInMain = true;
                    if (!Shows(main->parts().wbMain, "Home")) return true;
                    // Both windows are closed so that the program can end.
                    popup->parts().mnuExit.activate();
                    main->Unload();
                    step = Step::Exited;
                    return false;
                case Step::Exited: return false;
            }
            return false;
        },
        50);
    EXPECT_EQ(test::RunToEnd(app), 0);
    poll.disconnect();
    // Fails if any step before the last kept waiting until the run was over.
    EXPECT_EQ(step, Step::Exited);
    EXPECT_TRUE(openedInPopup);
    EXPECT_TRUE(mainKeptItsPage);
    EXPECT_TRUE(openedInMain);
    const auto keys = app->get_accels_for_action("win.history");
    EXPECT_NE(std::find(keys.begin(), keys.end(), "<Primary>h"), keys.end());
    // Told once, over the main window.
    const auto told = std::count_if(dialogs.shown().begin(), dialogs.shown().end(),
                                    [](const auto& shown) { return shown.title == "History of Visited Pages"; });
    // Two browser windows and the History window used the history in this run, yet the message
    // must have appeared exactly once.
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(g_file_test((dir.path() + "history.sqlite.bak").c_str(), G_FILE_TEST_IS_REGULAR));
}

}  // namespace
}  // namespace quorvel
