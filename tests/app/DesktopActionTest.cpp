// The desktop entry's actions, "Search the Directory" and "Edit Home Page", as the application
// actions a start activates in the running copy: asked for while the program starts, once it runs
// and while a modal wait has its code on the stack.
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/QuorvelApplication.h"
#include "directory/DirectoryFixture.h"
#include "homepage/frmTemp.h"
#include "mainwindow/frmMain.h"
#include "platform/WindowLifetime.h"
#include "search/frmSearch.h"
#include "support/MainLoopWait.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

bool SearchShown(const Glib::RefPtr<QuorvelApplication>& app) {
    frmSearch* search = app->searchWindow().Instance();
    return search && search->get_visible();
}

bool EditorShown() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        if (dynamic_cast<frmTemp*>(window) && window->get_visible()) return true;
    }
    return false;
}

class DesktopAction : public ::testing::Test, protected test::TestServices {};

TEST_F(DesktopAction, OpensItsWindowOnceLoadedAndAfterAModalWaitHasEnded) {
    test::WriteDirectory(dir, {{"A", ""}, {"http://a", "A"}});
    dir.Write("home.htm", "<HTML><HEAD><TITLE>Home</TITLE></HEAD><BODY>home</BODY></HTML>\r\n");
    QuorvelApplication::Options options;
    options.appId = "org.quorvel.DesktopActionTest";
    options.unique = false;
    auto app = QuorvelApplication::create(services, options);
    // As a first start with --search does: the action comes before the program has started.
    app->signal_startup().connect([&app] { app->activate_action(kSearchAction); }, true);

    bool searchAtShow = false, searchDuringWait = true, searchAfterWait = false, editorShown = false;
    app->signal_main_window_shown().connect([&] {
        searchAtShow = SearchShown(app);
        app->searchWindow().Unload();
        {
            // A question box waits for its answer: the window opens once it has been answered.
            const NestedLoop nested;
            app->activate_action(kSearchAction);
            test::RunFor(std::chrono::milliseconds(300));
            searchDuringWait = SearchShown(app);
        }
        Glib::signal_idle().connect_once([&] {
            searchAfterWait = test::RunUntil([&] { return SearchShown(app); });
            app->activate_action(kEditHomePageAction);
            editorShown = test::RunUntil(EditorShown);
            app->mainWindow()->Unload();
        });
    });
    EXPECT_EQ(test::RunToEnd(app), 0);
    EXPECT_TRUE(searchAtShow);
    EXPECT_FALSE(searchDuringWait);
    EXPECT_TRUE(searchAfterWait);
    EXPECT_TRUE(editorShown);
}

}  // namespace
}  // namespace quorvel
