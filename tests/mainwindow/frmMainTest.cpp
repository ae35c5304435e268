// The main window under Xvfb: tree, accordion, hide/show, tips, commands, credits, unload.
#include "mainwindow/frmMain.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "mainwindow/DirectoryTreeModel.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"
#include "support/GuiEnvironment.h"
#include "support/KeyPress.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"
#include "support/MemorySettings.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingMainWindowHost.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using test::RunUntil;

using namespace std::chrono_literals;

struct RecordingCommands : MainWindowCommands {
    std::vector<std::string> calls;
    void ShowSearch() override { calls.push_back("Search"); }
    void ShowPreferences() override { calls.push_back("Preferences"); }
    void ShowAbout() override { calls.push_back("About"); }
    void ShowUninstall() override { calls.push_back("Uninstall"); }
    void ShowAddPagePopup() override { calls.push_back("AddPage"); }
};

class MainWindowTest : public ::testing::Test, protected test::TestServices {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }

    void SetUp() override {
        dir.Write("home.htm", "<html><head><title>Personal</title></head><body>home</body></html>");
        site = closed.URL("/site");
        tree.AddCategory("Arts");                                          // 1
        tree.AddSite("Museum", site);                                      // 2
        tree.AddSite("Local page", "file:///tmp/page.htm");                // 3
        tree.AddCategory("Books");                                         // 4
        tree.AddSite("*P:Library", "mailto:librarian@example.org");        // 5
        tree.AddSite(std::string(120, 'W') + " the end", site + "/long");  // 6
        tree.AddCategory("Cars");                                          // 7
        tree.AddSite("Garage", site + "/garage");                          // 8
        window = std::make_unique<frmMain>(services, PaneLinks{}, credits);
        test::Join(*window);
        window->Load(tree);
        ASSERT_TRUE(
            RunUntil([this] { return window->get_mapped() && window->parts().panes.get_allocated_width() > 1; }));
        ASSERT_TRUE(test::RunUntilLaidOut(*window));
    }

    void TearDown() override {
        window.reset();
        test::RunPending();
    }

    // Resizes the window and waits until the display has given it a new size (a width of
    // its own choosing when wanted is outside its limits) and it is laid out in it.
    void ResizeTo(int width, int height, std::function<bool()> resized) {
        window->resize(width, height);
        ASSERT_TRUE(RunUntil(resized)) << window->get_width() << "x" << window->get_height();
        ASSERT_TRUE(test::RunUntilLaidOut(*window));
    }

    GtkTreePath* PathOf(std::size_t node) { return DirectoryPathOf(window->tree(), node); }
    bool Expanded(std::size_t node) {
        GtkTreePath* path = PathOf(node);
        const bool expanded = gtk_tree_view_row_expanded(window->parts().Picture1.tvwMain.gobj(), path);
        gtk_tree_path_free(path);
        return expanded;
    }
    void Expand(std::size_t node) {
        GtkTreePath* path = PathOf(node);
        gtk_tree_view_expand_row(window->parts().Picture1.tvwMain.gobj(), path, FALSE);
        gtk_tree_path_free(path);
    }
    void Select(std::size_t node) {
        GtkTreePath* path = PathOf(node);
        if (gtk_tree_path_get_depth(path) == 2) {
            GtkTreePath* parent = gtk_tree_path_copy(path);
            gtk_tree_path_up(parent);
            gtk_tree_view_expand_row(window->parts().Picture1.tvwMain.gobj(), parent, FALSE);
            gtk_tree_path_free(parent);
        }
        gtk_tree_selection_select_path(gtk_tree_view_get_selection(window->parts().Picture1.tvwMain.gobj()), path);
        gtk_tree_path_free(path);
    }
    std::string Address() { return window->parts().chrome.cmbURL.get_entry_text(); }
    // Clicks the button inside a tool item, which carries out the item's action.
    static void Click(Gtk::ToolButton& item) { gtk_button_clicked(GTK_BUTTON(item.get_child()->gobj())); }
    int BrowserX() {
        return window->parts().wbMain.widget().get_allocation().get_x() -
               window->parts().panes.get_allocation().get_x();
    }

    // The credits show and fade in a fraction of their time, so that a test sees them through.
    CreditsTiming credits{100, 2};
    DirectoryTree tree;
    test::ClosedPort closed;  // the museum's address: a navigation to it fails at once
    std::string site;
    std::unique_ptr<frmMain> window;
};

TEST_F(MainWindowTest, LoadFillsTheTreeAndLaysOutThePanes) {
    GtkTreeModel* model = gtk_tree_view_get_model(window->parts().Picture1.tvwMain.gobj());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(gtk_tree_model_iter_n_children(model, nullptr), 3);
    GtkTreeIter books;
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(model, &books, nullptr, 1));
    gchar* text = nullptr;
    gtk_tree_model_get(model, &books, 0, &text, -1);
    EXPECT_STREQ(text, "Books");
    g_free(text);
    EXPECT_EQ(gtk_tree_model_iter_n_children(model, &books), 2);

    EXPECT_NE(settings.GetSetting(kAppName, kSectionData, kKeyHWnd, ""), "");
    EXPECT_EQ(window->parts().Picture1.Text1.get_text(), "Categories/Sites");
    EXPECT_EQ(window->parts().chrome.lblAddress.get_text(), "Address");
    EXPECT_EQ(window->parts().mnuBar.mnuExit.get_label(), "E_xit");
    EXPECT_TRUE(window->parts().mnuBar.mnuExit.get_use_underline());
    EXPECT_EQ(window->parts().mnuBar.mnuHideShowTool.get_label(), "Hide _Expanded Description");
    EXPECT_EQ(window->parts().CoolBar1.Toolbar3Buttons.size(), 8u);
    // A tool item keeps its tip on the button inside it.
    EXPECT_EQ(window->parts().CoolBar1.Toolbar3Buttons[6]->get_child()->get_tooltip_text(), "Home");
    EXPECT_EQ(window->parts().Picture1.Toolbar5Buttons[0]->get_child()->get_tooltip_text(), "Go to Site");
    EXPECT_EQ(window->parts().CoolBar1.Toolbar6Button->get_child()->get_tooltip_text(), "Show/Hide Sites");
    EXPECT_FALSE(window->parts().picShadow.get_visible());
    EXPECT_FALSE(window->parts().picFolks.get_visible());

    // The browser starts right of the splitter: 3125 + 90 twips.
    EXPECT_NEAR(BrowserX(), TwipsToPixels(3215), 1);
    EXPECT_NEAR(window->parts().Picture1.get_allocated_width(), TwipsToPixels(3125), 1);
    // The personal page is the first navigation.
    EXPECT_TRUE(RunUntil([this] { return Address().find("home.htm") != std::string::npos; }));

    if (const char* shot = std::getenv("QUORVEL_SCREENSHOT")) {
        RunUntil([this] { return window->get_title() == "Quorvel - Personal"; }, 3000ms);
        test::RunUntilLaidOut(*window);
        auto pixbuf = Gdk::Pixbuf::create(window->get_window(), 0, 0, window->get_width(), window->get_height());
        pixbuf->save(shot, "png");
    }
}

TEST_F(MainWindowTest, ExpandingACategoryCollapsesThePreviousOne) {
    Expand(1);
    EXPECT_TRUE(Expanded(1));
    Expand(4);
    EXPECT_FALSE(Expanded(1));
    EXPECT_TRUE(Expanded(4));
    // Closed by hand and opened again: the others stay as they are.
    GtkTreePath* books = PathOf(4);
    gtk_tree_view_collapse_row(window->parts().Picture1.tvwMain.gobj(), books);
    gtk_tree_path_free(books);
    Expand(4);
    EXPECT_TRUE(Expanded(4));
    EXPECT_FALSE(Expanded(1));
    EXPECT_FALSE(Expanded(7));
}

TEST_F(MainWindowTest, HideAndShowStayInStepBetweenMenuAndButton) {
    const int shownX = BrowserX();
    window->parts().mnuBar.mnuHideShow.activate();
    EXPECT_FALSE(window->TreePaneVisible());
    EXPECT_FALSE(window->parts().Picture1.get_visible());
    EXPECT_FALSE(window->parts().picSplitter.get_visible());
    EXPECT_EQ(window->HideShowCaption(), "Show Categories/Sites");
    EXPECT_EQ(window->parts().mnuBar.mnuHideShow.get_label(), "Show Categories/Sites");
    EXPECT_EQ(window->BrowserPaneSpan().left, 0);
    EXPECT_TRUE(RunUntil([this] { return BrowserX() == 0; }));

    Click(*window->parts().CoolBar1.Toolbar6Button);
    EXPECT_TRUE(window->TreePaneVisible());
    EXPECT_EQ(window->HideShowCaption(), "Hide Categories/Sites");
    EXPECT_EQ(window->parts().mnuBar.mnuHideShow.get_label(), "Hide Categories/Sites");
    EXPECT_TRUE(RunUntil([&] { return BrowserX() == shownX; }));

    // The other way round: the button hides, the menu shows.
    Click(*window->parts().CoolBar1.Toolbar6Button);
    EXPECT_EQ(window->HideShowCaption(), "Show Categories/Sites");
    EXPECT_TRUE(RunUntil([this] { return BrowserX() == 0; }));
    window->parts().mnuBar.mnuHideShow.activate();
    EXPECT_TRUE(window->parts().Picture1.get_visible());
    EXPECT_EQ(window->parts().mnuBar.mnuHideShow.get_label(), "Hide Categories/Sites");
    EXPECT_TRUE(RunUntil([&] { return BrowserX() == shownX; }));

    // A resize while hidden puts the browser at the tree pane's left.
    window->parts().mnuBar.mnuHideShow.activate();
    window->resize(700, 500);
    EXPECT_TRUE(RunUntil([this] { return window->get_width() == 700 && BrowserX() == 0; }));
}

TEST_F(MainWindowTest, TreeTipsShowCutOffTextsUntilSwitchedOff) {
    Expand(4);
    ASSERT_TRUE(test::RunUntilLaidOut(*window));
    EXPECT_EQ(window->TreeTipFor(6), window->tree().Text(6));  // far wider than the pane
    EXPECT_EQ(window->TreeTipFor(5), "");                      // fits
    EXPECT_TRUE(window->parts().Picture1.tvwMain.get_has_tooltip());

    window->parts().mnuBar.mnuHideShowTool.activate();
    EXPECT_FALSE(window->TreeTipsOn());
    EXPECT_FALSE(window->parts().Picture1.tvwMain.get_has_tooltip());
    EXPECT_EQ(window->TreeTipFor(6), "");
    EXPECT_EQ(window->parts().mnuBar.mnuHideShowTool.get_label(), "Show Expanded Description");

    window->parts().mnuBar.mnuHideShowTool.activate();
    EXPECT_TRUE(window->TreeTipsOn());
    EXPECT_EQ(window->HideShowToolCaption(), "Hide Expanded Description");
    EXPECT_EQ(window->parts().mnuBar.mnuHideShowTool.get_label(), "Hide Expanded Description");
    EXPECT_EQ(window->TreeTipFor(6), window->tree().Text(6));
}

TEST_F(MainWindowTest, DoubleClickOpensOnlySitesWithAnOpenablePrefix) {
    ASSERT_TRUE(RunUntil([this] { return Address().find("home.htm") != std::string::npos; }));
    const std::string home = Address();

    window->Toolbar5_ButtonClick(1);  // "Go to Site" with nothing selected
    Select(3);                        // a file:/// site stays unopened
    window->tvwMain_DblClick();
    window->Toolbar5_ButtonClick(1);
    Select(4);  // a category opens or closes, and navigates nowhere
    window->tvwMain_DblClick();
    EXPECT_TRUE(Expanded(4));
    window->tvwMain_DblClick();
    EXPECT_FALSE(Expanded(4));
    test::RunFor(300ms);  // must not happen: a navigation
    EXPECT_EQ(Address(), home);

    Select(2);
    window->tvwMain_DblClick();
    EXPECT_TRUE(RunUntil([this] { return Address() == site; }));

    Select(8);
    window->Toolbar5_ButtonClick(1);
    EXPECT_TRUE(RunUntil([this] { return Address() == site + "/garage"; }));
}

// Enter on the tree is a double-click: a category opens and closes, a site opens.
TEST_F(MainWindowTest, EnterOnTheTreeDoesWhatADoubleClickDoes) {
    ASSERT_TRUE(RunUntil([this] { return Address().find("home.htm") != std::string::npos; }));
    window->parts().Picture1.tvwMain.grab_focus();
    Select(4);
    test::PressKey(*window, GDK_KEY_Return);
    EXPECT_TRUE(Expanded(4));
    test::PressKey(*window, GDK_KEY_KP_Enter);
    EXPECT_FALSE(Expanded(4));
    Select(2);
    test::PressKey(*window, GDK_KEY_Return);
    EXPECT_TRUE(RunUntil([this] { return Address() == site; }));
}

TEST_F(MainWindowTest, MailSitesGoToTheMailProgramOrSayWhyNot) {
    Select(5);
    window->tvwMain_DblClick();
    ASSERT_TRUE(RunUntil([this] { return launcher.mails.size() == 1; }));
    EXPECT_EQ(launcher.mails[0], "mailto:librarian@example.org");
    test::RunFor(50ms);  // must not happen: a message
    EXPECT_TRUE(dialogs.shown().empty());

    launcher.mailError = Error{75, "No application is registered as handling this file"};
    window->tvwMain_DblClick();
    ASSERT_TRUE(RunUntil([this] { return !dialogs.shown().empty(); }));
    EXPECT_EQ(launcher.mails.size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].title, "Error");
    EXPECT_EQ(dialogs.shown()[0].text, "Unable to launch your email program");
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Information);
}

TEST_F(MainWindowTest, RealDoubleClicksOpenSitesAndToggleCategories) {
    // Double-clicks the row of node and waits until it is expanded as wanted afterwards.
    const auto doubleClick = [this](std::size_t node, bool expanded) {
        GtkTreePath* path = PathOf(node);
        GdkRectangle cell;
        gtk_tree_view_get_cell_area(window->parts().Picture1.tvwMain.gobj(), path, nullptr, &cell);
        gtk_tree_path_free(path);
        GdkWindow* bin = gtk_tree_view_get_bin_window(window->parts().Picture1.tvwMain.gobj());
        for (GdkEventType type :
             {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE, GDK_BUTTON_PRESS, GDK_2BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            test::EventPtr event = test::MakeEvent(window->parts().Picture1.tvwMain, type);
            // The rows are drawn in the view's own bin window, not in the one the widget reports.
            g_object_unref(event->button.window);
            event->button.window = GDK_WINDOW(g_object_ref(bin));
            event->button.button = 1;
            event->button.x = cell.x + 20;
            event->button.y = cell.y + cell.height / 2.0;
            event->button.time = GDK_CURRENT_TIME;
            gtk_widget_event(GTK_WIDGET(window->parts().Picture1.tvwMain.gobj()), event.get());
        }
        return RunUntil([&] { return Expanded(node) == expanded; });
    };
    // The tree view's own handling and ours together open a category once, and close it again.
    EXPECT_TRUE(doubleClick(4, true));
    EXPECT_TRUE(doubleClick(4, false));
    test::RunFor(50ms);  // must not happen: a second toggle of the same double click
    EXPECT_FALSE(Expanded(4));

    Select(2);
    EXPECT_TRUE(doubleClick(2, false));
    EXPECT_TRUE(RunUntil([this] { return Address() == site; }));
}

TEST_F(MainWindowTest, CommandsGoThroughTheInterfaceOnceSet) {
    // Unset: nothing happens, nothing breaks.
    window->Toolbar3_ButtonClick(6);
    window->parts().mnuBar.mnuAbout.activate();

    RecordingCommands commands;
    window->SetCommands(&commands);
    window->Toolbar3_ButtonClick(6);
    window->Toolbar5_ButtonClick(3);
    window->parts().mnuBar.mnuSearch.activate();
    window->parts().mnuBar.mnuAbout.activate();
    window->parts().mnuBar.mnuPreferences.activate();
    window->Toolbar2_ButtonClick(6);
    window->parts().mnuBar.mnuUninstall.activate();
    window->Toolbar3_ButtonClick(8);
    window->Toolbar2_ButtonClick(4);  // the separator
    window->Toolbar3_ButtonClick(0);
    window->Toolbar3_ButtonClick(9);
    const std::vector<std::string> expected{"Search",      "Search",      "Search",    "About",
                                            "Preferences", "Preferences", "Uninstall", "AddPage"};
    EXPECT_EQ(commands.calls, expected);

    // The menu shortcuts are the keys of the window's actions.
    commands.calls.clear();
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_s, GDK_CONTROL_MASK));
    EXPECT_EQ(commands.calls, std::vector<std::string>{"Search"});
    window->SetCommands(nullptr);
}

// Every tool bar of the window takes the keyboard as GTK's tool bars do: Tab stops in each bar
// once, the arrows move along it, Enter presses the button.
TEST_F(MainWindowTest, TabReachesEveryToolBarAndEnterPressesItsButtons) {
    RecordingCommands commands;
    window->SetCommands(&commands);
    auto parts = window->parts();
    struct Bar {
        const char* name;
        std::vector<Gtk::ToolButton*> buttons;
        bool reached = false;
    };
    // Not the address band: Tab leaves that bar from the address box, where Enter is "Go".
    std::vector<Bar> bars{{"Toolbar6", {parts.CoolBar1.Toolbar6Button}},
                          {"Toolbar2", parts.CoolBar1.Toolbar2Buttons},
                          {"Toolbar3", parts.CoolBar1.Toolbar3Buttons},
                          {"Toolbar5", parts.Picture1.Toolbar5Buttons}};
    parts.chrome.cmbURL.get_entry()->grab_focus();
    for (int press = 0; press < 60; ++press) {
        test::PressKey(*window, GDK_KEY_Tab);
        for (auto& bar : bars)
            for (Gtk::ToolButton* button : bar.buttons)
                if (button->get_child()->is_focus()) bar.reached = true;
    }
    for (const auto& bar : bars) EXPECT_TRUE(bar.reached) << bar.name;

    // Into the sites bar, along it to "Search Sites", and pressed.
    test::GiveKeyboard(*window);
    parts.Picture1.Toolbar5Buttons[0]->get_child()->grab_focus();
    test::PressKey(*window, GDK_KEY_Right);
    EXPECT_TRUE(parts.Picture1.Toolbar5Buttons[1]->get_child()->is_focus());
    test::PressKey(*window, GDK_KEY_Return);
    // A button pressed from the keyboard shows itself pressed for a moment before its click.
    EXPECT_TRUE(RunUntil([&commands] { return !commands.calls.empty(); }));
    EXPECT_EQ(commands.calls, std::vector<std::string>{"Search"});
    window->SetCommands(nullptr);
}

TEST_F(MainWindowTest, HomeFollowsTheSettings) {
    ASSERT_TRUE(RunUntil([this] { return Address().find("home.htm") != std::string::npos; }));
    const std::string custom = site + "/custom";
    ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHP, "False"));
    ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHPSet, custom));
    window->Toolbar3_ButtonClick(7);
    EXPECT_TRUE(RunUntil([&] { return Address() == custom; }));
    ASSERT_TRUE(settings.SaveSetting(kAppName, kSectionData, kKeyHP, "True"));
    window->Toolbar3_ButtonClick(7);
    EXPECT_TRUE(RunUntil([this] { return Address().find("home.htm") != std::string::npos; }));
}

TEST_F(MainWindowTest, SplitterReleaseClampsAndMovesThePanes) {
    const int clientTwips = static_cast<int>(PixelsToTwips(window->parts().panes.get_allocated_width()));
    window->SplitterPressed();
    window->SplitterMoved(-100000);
    EXPECT_TRUE(window->parts().picShadow.get_visible());
    window->SplitterReleased();
    EXPECT_FALSE(window->parts().picShadow.get_visible());
    EXPECT_EQ(window->SplitterLeft(), 60);
    EXPECT_EQ(window->BrowserPaneSpan().left, 150);
    EXPECT_TRUE(RunUntil([this] { return BrowserX() == TwipsToPixels(150); }));

    window->SplitterPressed();
    window->SplitterMoved(100000);
    window->SplitterReleased();
    EXPECT_EQ(window->SplitterLeft(), clientTwips - 300);

    // Moving without pressing first does not show the shadow.
    window->SplitterMoved(50);
    EXPECT_FALSE(window->parts().picShadow.get_visible());
}

// F8 gives the splitter to the keyboard as it does a paned window's handle: the arrows move it a
// step within the drag's clamps, Enter keeps the place and Escape restores it, and the focus goes
// back to the tree either way. With the tree pane hidden F8 does nothing.
TEST_F(MainWindowTest, TheKeyboardMovesTheSplitterAfterF8) {
    auto& tree = window->parts().Picture1.tvwMain;
    auto& bar = window->parts().picSplitter;
    const int clientTwips = static_cast<int>(PixelsToTwips(window->parts().panes.get_allocated_width()));
    const int start = window->SplitterLeft();
    tree.grab_focus();
    EXPECT_FALSE(bar.get_can_focus());  // Tab never stops on it

    test::PressKey(*window, GDK_KEY_F8);
    EXPECT_TRUE(bar.is_focus());
    test::PressKey(*window, GDK_KEY_Right);
    EXPECT_EQ(window->SplitterLeft(), start + kSplitterKeyStep);
    EXPECT_EQ(window->BrowserPaneSpan().left, start + kSplitterKeyStep + kSplitterWidth);
    test::PressKey(*window, GDK_KEY_End);
    EXPECT_EQ(window->SplitterLeft(), clientTwips - 300);
    test::PressKey(*window, GDK_KEY_Escape);
    EXPECT_EQ(window->SplitterLeft(), start);
    EXPECT_TRUE(tree.is_focus());

    test::PressKey(*window, GDK_KEY_F8);
    for (int i = 0; i < 40; ++i) test::PressKey(*window, GDK_KEY_Left);
    EXPECT_EQ(window->SplitterLeft(), 60);
    test::PressKey(*window, GDK_KEY_Return);
    EXPECT_EQ(window->SplitterLeft(), 60);
    EXPECT_TRUE(tree.is_focus());
    EXPECT_TRUE(RunUntil([this] { return BrowserX() == TwipsToPixels(150); }));
    test::PressKey(*window, GDK_KEY_Left);  // the move has ended: the arrows are the tree's again
    EXPECT_EQ(window->SplitterLeft(), 60);

    window->parts().mnuBar.mnuHideShow.activate();
    test::PressKey(*window, GDK_KEY_F8);
    EXPECT_FALSE(bar.is_focus());
}

TEST_F(MainWindowTest, ShrinkingStopsAtTheMinimumSize) {
    // The pane area asks for the tree pane + 1000 twips of width (less the margin the window
    // frame takes here) and the height the cool bar + 3000 twips leave; the menu and tool bars
    // may ask for more width of their own.
    const auto minimumWidth = [](int treeWidth) { return TwipsToPixels(treeWidth + 1000 - 90); };
    const auto requested = [this] {
        int minimum = 0, natural = 0;
        window->parts().panes.get_preferred_width(minimum, natural);
        return minimum;
    };
    EXPECT_NEAR(requested(), minimumWidth(3125), 1);
    ResizeTo(50, 50, [this] { return window->get_width() < 640; });
    EXPECT_GE(window->parts().panes.get_allocated_width(), minimumWidth(3125) - 1);
    const int statusTwips =
        std::max(static_cast<int>(PixelsToTwips(window->parts().sbMain.get_allocated_height())), 270);
    EXPECT_NEAR(window->parts().panes.get_allocated_height(), TwipsToPixels(3000 - statusTwips - 785), 1);

    // A narrower tree pane lowers the minimum.
    window->SplitterPressed();
    window->SplitterMoved(-100000);
    window->SplitterReleased();
    EXPECT_TRUE(RunUntil([&] { return requested() == minimumWidth(60); })) << requested();
}

TEST_F(MainWindowTest, TheSplitterNeverResizesTheWindowNorLetsAPaneCoverAnother) {
    ASSERT_TRUE(RunUntil([this] { return window->get_width() == 640; }));
    const int height = window->get_height();

    // Released at the right clamp, the tree pane's new minimum would pass the window's width.
    window->SplitterPressed();
    window->SplitterMoved(100000);
    window->SplitterReleased();
    test::RunFor(300ms);  // must not happen: the window growing
    EXPECT_EQ(window->get_width(), 640);
    EXPECT_EQ(window->get_height(), height);
    // The tree pane now leaves less than the rule's 1000 twips: the window cannot shrink at all.
    window->resize(300, 200);
    test::RunFor(300ms);  // must not happen: the window shrinking
    EXPECT_EQ(window->get_width(), 640);

    // At the left clamp the tree pane ends where the splitter starts.
    window->SplitterPressed();
    window->SplitterMoved(-100000);
    window->SplitterReleased();
    test::RunFor(300ms);  // must not happen: the window growing
    ASSERT_TRUE(test::RunUntilLaidOut(*window));
    EXPECT_EQ(window->get_width(), 640);
    // What the panes place is the tree pane or the frame that clips it.
    Gtk::Widget* placed = &window->parts().Picture1;
    while (placed->get_parent() != &window->parts().panes) placed = placed->get_parent();
    const auto tree = placed->get_allocation();
    const auto splitter = window->parts().picSplitter.get_allocation();
    EXPECT_LE(tree.get_x() + tree.get_width(), splitter.get_x());
    EXPECT_LE(splitter.get_x() + splitter.get_width(), window->parts().wbMain.widget().get_allocation().get_x());
}

TEST_F(MainWindowTest, TheMinimumSizeHoldsOnEveryResize) {
    int minimumWidth = 0, minimumHeight = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int before = window->get_width();
        ResizeTo(300, 200, [&] { return window->get_width() < before; });
        const int paneWidth = window->parts().panes.get_allocated_width();
        const int paneHeight = window->parts().panes.get_allocated_height();
        int requestedWidth = 0, natural = 0, requestedHeight = 0;
        window->parts().panes.get_preferred_width(requestedWidth, natural);
        window->parts().panes.get_preferred_height(requestedHeight, natural);
        EXPECT_GE(paneWidth, requestedWidth);
        EXPECT_GE(paneHeight, requestedHeight);
        // Nothing below the pane area is cut off.
        const auto status = window->parts().sbMain.get_allocation();
        EXPECT_LE(status.get_y() + status.get_height(), window->get_height());
        if (round == 0) {
            minimumWidth = window->get_width();
            minimumHeight = window->get_height();
        } else {
            EXPECT_EQ(window->get_width(), minimumWidth);
            EXPECT_EQ(window->get_height(), minimumHeight);
        }
        ResizeTo(700, 560, [this] { return window->get_width() == 700; });
    }
}

TEST_F(MainWindowTest, CreditsShowOnCtrlAltCAndFadeToBlack) {
    test::PressKey(*window, GDK_KEY_c, GDK_CONTROL_MASK);
    test::PressKey(*window, GDK_KEY_c, GDK_MOD1_MASK);
    EXPECT_FALSE(window->CreditsShowing());

    test::PressKey(*window, GDK_KEY_c, GdkModifierType(GDK_CONTROL_MASK | GDK_MOD1_MASK));
    ASSERT_TRUE(window->CreditsShowing());
    auto original = window->CreditsFrame();
    ASSERT_TRUE(original);
    original->flush();
    std::vector<std::uint8_t> colours(original->get_data(),
                                      original->get_data() + original->get_stride() * original->get_height());

    ASSERT_TRUE(RunUntil([this] { return window->CreditsFading(); }, 2000ms));
    test::PressKey(*window, GDK_KEY_C,
                   GdkModifierType(GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK));  // ignored while fading
    EXPECT_TRUE(window->CreditsFading());
    ASSERT_TRUE(RunUntil([this] { return !window->CreditsShowing(); }, 3000ms));

    // Shift does not matter; the full-colour image comes back.
    test::PressKey(*window, GDK_KEY_C, GdkModifierType(GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK));
    ASSERT_TRUE(window->CreditsShowing());
    auto again = window->CreditsFrame();
    again->flush();
    EXPECT_EQ(0, std::memcmp(again->get_data(), colours.data(), colours.size()));
}

TEST_F(MainWindowTest, ExitRunsTheUnloadHooksInOrder) {
    test::RecordingMainWindowHost host;
    const std::vector<std::string>& calls = host.calls;
    host.whileNoticeShows = [&] { EXPECT_FALSE(window->get_visible()); };
    window->SetHost(&host);
    window->parts().mnuBar.mnuExit.activate();
    EXPECT_EQ(calls, (std::vector<std::string>{"others", "notice", "unloaded"}));
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHWnd, "x"), "");
    EXPECT_TRUE(window->Unloading());
    window->parts().mnuBar.mnuExit.activate();  // a second Exit does nothing more
    EXPECT_EQ(calls.size(), 3u);
    window->SetHost(nullptr);
}

}  // namespace
}  // namespace quorvel
