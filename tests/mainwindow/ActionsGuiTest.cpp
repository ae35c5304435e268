// The commands of both kinds of browser window as actions: every key the windows know reaches its
// command in the window that has it and in no other, keys that are not the windows' go on to the
// focused control, menus and buttons carry out the actions their tables list and show their keys,
// and the keyboard shortcuts window lists the keys.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "browser/BrowserActions.h"
#include "browser/SecondaryWindows.h"
#include "browser/frmBrows.h"
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/frmMain.h"
#include "platform/WindowLifetime.h"
#include "support/GuiEnvironment.h"
#include "support/KeyPress.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"
#include "support/RecordingHost.h"
#include "support/TestApplication.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using test::RunUntil;

struct RecordingCommands : MainWindowCommands {
    std::vector<std::string> calls;
    void ShowSearch() override { calls.push_back("Search"); }
    void ShowPreferences() override { calls.push_back("Preferences"); }
    void ShowAbout() override { calls.push_back("About"); }
    void ShowUninstall() override { calls.push_back("Uninstall"); }
    void ShowAddPagePopup() override { calls.push_back("AddPage"); }
};

// The actions of a window that a key sets off, noted instead of carried out (a print dialog or a
// closed window would end the walk through the keys).
class ActionRecorder {
public:
    explicit ActionRecorder(Gtk::ApplicationWindow& window) {
        for (const Glib::ustring& name : window.list_actions()) {
            auto action = Glib::RefPtr<Gio::SimpleAction>::cast_dynamic(window.lookup_action(name));
            watched_.push_back({"win." + std::string(name), this, action});
            // Before the window's own handler, which gtkmm connects after.
            watched_.back().handler =
                g_signal_connect(action->gobj(), "activate", G_CALLBACK(&Activated), &watched_.back());
        }
    }
    ~ActionRecorder() {
        for (const Watched& w : watched_) g_signal_handler_disconnect(w.action->gobj(), w.handler);
    }

    // The actions set off since the last call.
    std::vector<std::string> Take() { return std::exchange(activated_, {}); }

private:
    struct Watched {
        std::string name;
        ActionRecorder* recorder;
        Glib::RefPtr<Gio::SimpleAction> action;
        gulong handler = 0;
    };
    static void Activated(GSimpleAction* action, GVariant*, gpointer data) {
        auto* watched = static_cast<Watched*>(data);
        watched->recorder->activated_.push_back(watched->name);
        g_signal_stop_emission_by_name(action, "activate");
    }

    std::list<Watched> watched_;
    std::vector<std::string> activated_;
};

class ActionsTest : public ::testing::Test, protected test::TestServices {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }

    void SetUp() override {
        dir.Write("home.htm", "<html><head><title>Home</title></head><body>home</body></html>");
        secondary = std::make_unique<SecondaryWindows>(host, nullptr);
        main = std::make_unique<frmMain>(services, PaneLinks{secondary.get(), nullptr});
        main->SetCommands(&commands);
        test::Join(*main);
        test::Application().add_action("quit", [this] { ++quits; });
        main->Load(DirectoryTree{});
        ASSERT_TRUE(RunUntil([this] { return main->get_mapped() && main->get_title() == "Quorvel - Home"; }));
        popup = &secondary->OpenAddress(main->pane().browser(), "about:blank");
        ASSERT_TRUE(RunUntil([this] { return popup->get_mapped() && !popup->browser().Busy(); }));
    }

    void TearDown() override {
        test::Application().remove_action("quit");
        secondary->DestroyAll();
        main.reset();
        secondary.reset();
        RunDeferredNow();
        test::RunPending();
    }

    // The actions a key sets off in window, which has no control with the focus.
    static std::vector<std::string> Pressed(Gtk::ApplicationWindow& window, ActionRecorder& recorder, guint keyval,
                                            guint state) {
        window.unset_focus();
        test::PressKey(window, keyval, state);
        return recorder.Take();
    }

    // The "win." actions the window's tables list.
    static std::set<std::string> Listed(const std::vector<const ActionTable*>& tables) {
        std::set<std::string> names;
        for (const ActionTable* table : tables) {
            for (const ActionEntry& entry : *table) {
                if (std::string(entry.name).rfind("win.", 0) == 0) names.insert(entry.name);
            }
        }
        return names;
    }

    // Every menu item and tool button under widget, with the action it carries out ("" for none).
    static void Controls(GtkWidget* widget, std::map<GtkWidget*, std::string>& found) {
        if (GTK_IS_MENU_ITEM(widget) || GTK_IS_TOOL_BUTTON(widget)) {
            const gchar* action = gtk_actionable_get_action_name(GTK_ACTIONABLE(widget));
            found[widget] = action ? action : "";
        }
        if (GTK_IS_MENU_ITEM(widget)) {
            if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) Controls(submenu, found);
        }
        if (GTK_IS_CONTAINER(widget)) {
            gtk_container_forall(
                GTK_CONTAINER(widget),
                [](GtkWidget* child, gpointer data) {
                    Controls(child, *static_cast<std::map<GtkWidget*, std::string>*>(data));
                },
                &found);
        }
    }

    // The key a menu item shows beside its caption, in GTK's accelerator form; "" for none.
    static std::string ShownKey(Gtk::MenuItem& item) {
        auto* label = dynamic_cast<Gtk::AccelLabel*>(item.get_child());
        if (!label) return "";
        guint key = 0;
        Gdk::ModifierType modifiers{};
        label->get_accel(key, modifiers);
        return key ? std::string(Gtk::AccelGroup::name(key, modifiers)) : "";
    }

    // The keyboard shortcuts window shown over window, or nullptr.
    static Gtk::ShortcutsWindow* ShortcutsOver(Gtk::Window& window) {
        for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
            auto* shortcuts = dynamic_cast<Gtk::ShortcutsWindow*>(w);
            if (shortcuts && shortcuts->get_visible() && shortcuts->get_transient_for() == &window) return shortcuts;
        }
        return nullptr;
    }

    // Its lines: title and keys, by group title.
    using ShortcutLines = std::map<std::string, std::map<std::string, std::string>>;
    static ShortcutLines Lines(Gtk::ShortcutsWindow& window) {
        ShortcutLines lines;
        LinesUnder(GTK_WIDGET(window.gobj()), std::nullopt, lines);
        return lines;
    }
    // The window's search keeps shortcuts of its own, outside the groups.
    static void LinesUnder(GtkWidget* widget, std::optional<std::string> group, ShortcutLines& lines) {
        if (GTK_IS_SHORTCUTS_GROUP(widget)) group = Property(widget, "title");
        if (GTK_IS_SHORTCUTS_SHORTCUT(widget) && group)
            lines[*group][Property(widget, "title")] = Property(widget, "accelerator");
        if (!GTK_IS_CONTAINER(widget)) return;
        std::vector<GtkWidget*> children;
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) { static_cast<std::vector<GtkWidget*>*>(data)->push_back(child); },
            &children);
        for (GtkWidget* child : children) LinesUnder(child, group, lines);
    }
    static std::string Property(GtkWidget* widget, const char* name) {
        g_autofree gchar* value = nullptr;
        g_object_get(widget, name, &value, nullptr);
        return value ? value : "";
    }

    test::RecordingHost host;
    RecordingCommands commands;
    int quits = 0;
    std::unique_ptr<SecondaryWindows> secondary;
    std::unique_ptr<frmMain> main;
    frmBrows* popup = nullptr;
};

// Every key of the main window's and the secondary window's menus, and the keys every browser
// window has, reach their command; in the window without that command, and with other modifiers,
// they reach none.
TEST_F(ActionsTest, EveryKeyReachesItsCommandInTheWindowsThatHaveIt) {
    constexpr guint C = GDK_CONTROL_MASK, S = GDK_SHIFT_MASK, A = GDK_MOD1_MASK;
    struct Case {
        guint keyval, state;
        const char* main;   // the action it sets off in the main window, "" for none
        const char* popup;  // and in a secondary window
    };
    const Case cases[] = {
        // The menus' shortcuts.
        {GDK_KEY_o, C, "win.open", "win.open"},
        {GDK_KEY_p, C, "win.print", "win.print"},
        {GDK_KEY_x, C, "win.cut", "win.cut"},
        {GDK_KEY_c, C, "win.copy", "win.copy"},
        {GDK_KEY_v, C, "win.paste", "win.paste"},
        {GDK_KEY_a, C, "win.select-all", "win.select-all"},
        {GDK_KEY_s, C, "win.search", ""},
        {GDK_KEY_f, C, "win.find", ""},
        {GDK_KEY_b, C, "win.menu-back", ""},
        {GDK_KEY_n, C, "win.menu-forward", ""},
        // Every browser window's keys.
        {GDK_KEY_F5, 0, "win.reload", "win.reload"},
        {GDK_KEY_r, C, "win.reload", "win.reload"},
        {GDK_KEY_R, C | S, "win.reload-bypass-cache", "win.reload-bypass-cache"},
        {GDK_KEY_Left, A, "win.back", "win.back"},
        {GDK_KEY_KP_Left, A, "win.back", "win.back"},
        {GDK_KEY_Right, A, "win.forward", "win.forward"},
        {GDK_KEY_KP_Right, A, "win.forward", "win.forward"},
        {GDK_KEY_l, C, "win.focus-address", "win.focus-address"},
        {GDK_KEY_plus, C | S, "win.zoom-in", "win.zoom-in"},
        {GDK_KEY_equal, C, "win.zoom-in", "win.zoom-in"},
        {GDK_KEY_KP_Add, C, "win.zoom-in", "win.zoom-in"},
        {GDK_KEY_KP_Add, C | S, "win.zoom-in", "win.zoom-in"},
        {GDK_KEY_minus, C, "win.zoom-out", "win.zoom-out"},
        {GDK_KEY_underscore, C | S, "win.zoom-out", "win.zoom-out"},
        {GDK_KEY_KP_Subtract, C, "win.zoom-out", "win.zoom-out"},
        {GDK_KEY_KP_Subtract, C | S, "win.zoom-out", "win.zoom-out"},
        {GDK_KEY_0, C, "win.zoom-reset", "win.zoom-reset"},
        {GDK_KEY_KP_0, C | GDK_MOD2_MASK, "win.zoom-reset", "win.zoom-reset"},  // the keypad's 0 with Num Lock
        {GDK_KEY_F11, 0, "win.fullscreen", "win.fullscreen"},
        {GDK_KEY_w, C, "win.close", "win.close"},
        {GDK_KEY_q, C, "win.quit", "win.quit"},
        {GDK_KEY_question, C | S, "win.show-help-overlay", "win.show-help-overlay"},
        {GDK_KEY_slash, C | S, "win.show-help-overlay", "win.show-help-overlay"},
        {GDK_KEY_F8, 0, "win.move-splitter", ""},
        // Num Lock and Caps Lock do not count.
        {GDK_KEY_F11, GDK_MOD2_MASK, "win.fullscreen", "win.fullscreen"},
        {GDK_KEY_r, C | GDK_LOCK_MASK, "win.reload", "win.reload"},
        // Escape is the page's, or the focused control's, while nothing loads and no download runs.
        {GDK_KEY_Escape, 0, "", ""},
        // Other modifiers make other keys, which are not the windows'.
        {GDK_KEY_F5, A, "", ""},
        {GDK_KEY_F5, GDK_SUPER_MASK | GDK_MOD4_MASK, "", ""},
        {GDK_KEY_F11, C, "", ""},
        {GDK_KEY_r, 0, "", ""},
        {GDK_KEY_r, C | A, "", ""},
        {GDK_KEY_W, C | S, "", ""},
        {GDK_KEY_Q, C | S, "", ""},
        {GDK_KEY_q, 0, "", ""},
        {GDK_KEY_Escape, S, "", ""},
        {GDK_KEY_Left, 0, "", ""},
        {GDK_KEY_Left, C, "", ""},
        {GDK_KEY_Up, A, "", ""},
        {GDK_KEY_l, 0, "", ""},
        {GDK_KEY_L, C | S, "", ""},
        {GDK_KEY_parenright, C | S, "", ""},  // Ctrl+Shift+0
        {GDK_KEY_z, C, "", ""},               // the focused control's Undo
        {GDK_KEY_F8, C, "", ""},
    };
    ActionRecorder inMain(*main), inPopup(*popup);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << gdk_keyval_name(c.keyval) << " " << c.state);
        const std::vector<std::string> none;
        const std::vector<std::string> wantedMain = *c.main ? std::vector<std::string>{c.main} : none;
        const std::vector<std::string> wantedPopup = *c.popup ? std::vector<std::string>{c.popup} : none;
        EXPECT_EQ(Pressed(*main, inMain, c.keyval, c.state), wantedMain);
        EXPECT_EQ(Pressed(*popup, inPopup, c.keyval, c.state), wantedPopup);
    }
    // Plain letters and the edit keys with Shift as well are typing, not commands.
    for (const guint letter : {GDK_KEY_b, GDK_KEY_n, GDK_KEY_s, GDK_KEY_p, GDK_KEY_o, GDK_KEY_f, GDK_KEY_x, GDK_KEY_c,
                               GDK_KEY_v, GDK_KEY_a}) {
        SCOPED_TRACE(gdk_keyval_name(letter));
        EXPECT_TRUE(Pressed(*main, inMain, letter, 0).empty());
        EXPECT_TRUE(Pressed(*main, inMain, gdk_keyval_to_upper(letter), C | S).empty());
        EXPECT_TRUE(Pressed(*popup, inPopup, gdk_keyval_to_upper(letter), C | S).empty());
    }
}

// Escape stops a page while it loads, but is the find bar's while the bar has the focus; F8 is the
// focused control's while the tree pane, and its splitter, is hidden.
TEST_F(ActionsTest, KeysWhoseCommandDependsOnTheMomentLeaveTheKeyOtherwise) {
    test::LoopbackServer server(
        [](const test::LoopbackServer::Request&) { return test::LoopbackServer::Response::MinuteLongPage(); });
    main->pane().Navigate(server.URL("/slow"));
    ASSERT_TRUE(RunUntil([&] { return server.Sending() > 0 && main->pane().browser().Busy(); }));
    ActionRecorder inMain(*main);
    EXPECT_EQ(Pressed(*main, inMain, GDK_KEY_Escape, 0), std::vector<std::string>{"win.stop-or-cancel"});
    main->pageCommands().FindOnPage();
    ASSERT_TRUE(RunUntil([this] { return main->get_focus() == &main->pageCommands().findBar()->txtFind; }));
    test::PressKey(*main, GDK_KEY_Escape);
    EXPECT_TRUE(inMain.Take().empty());
    EXPECT_FALSE(main->pageCommands().findBar()->IsOpen());
    main->pane().Stop();

    EXPECT_EQ(Pressed(*main, inMain, GDK_KEY_F8, 0), std::vector<std::string>{"win.move-splitter"});
    main->mnuHideShow_Click();
    EXPECT_TRUE(Pressed(*main, inMain, GDK_KEY_F8, 0).empty());
    main->mnuHideShow_Click();
    EXPECT_EQ(Pressed(*main, inMain, GDK_KEY_F8, 0), std::vector<std::string>{"win.move-splitter"});
}

// Each window has the actions its tables list and no other, every menu item and button carries
// one of them out, and the items of the menus show the keys of their commands.
TEST_F(ActionsTest, MenusAndButtonsCarryOutTheActionsTheTablesList) {
    struct Window {
        Gtk::ApplicationWindow& window;
        std::vector<const ActionTable*> tables;
    };
    for (const Window& w : {Window{*main, {&BrowserWindowActions(), &MainWindowActions()}},
                            Window{*popup, {&BrowserWindowActions(), &SecondaryWindowActions()}}}) {
        SCOPED_TRACE(w.window.get_name());
        std::set<std::string> actions;
        for (const Glib::ustring& name : w.window.list_actions()) actions.insert("win." + std::string(name));
        EXPECT_EQ(actions, Listed(w.tables));
        std::map<GtkWidget*, std::string> controls;
        Controls(GTK_WIDGET(w.window.gobj()), controls);
        EXPECT_GT(controls.size(), 20u);
        for (const auto& [widget, action] : controls) {
            if (GTK_IS_SEPARATOR_MENU_ITEM(widget)) continue;
            const bool opensMenu = GTK_IS_MENU_ITEM(widget) && gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget));
            if (opensMenu) {
                EXPECT_EQ(action, "") << gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
            } else {
                EXPECT_EQ(actions.count(action), 1u)
                    << (GTK_IS_MENU_ITEM(widget) ? gtk_menu_item_get_label(GTK_MENU_ITEM(widget)) : "a tool button")
                    << ": " << action;
            }
        }
    }

    // The menus' items show the keys the menus were given, and the items without one show none.
    MainMenuBar& m = main->parts().mnuBar;
    const std::pair<Gtk::MenuItem*, const char*> shown[] = {
        {&m.mnuOpen, "<Primary>o"},
        {&m.mnuPrint, "<Primary>p"},
        {&m.mnuExit, ""},
        {&m.mnuCut, "<Primary>x"},
        {&m.mnuCopy, "<Primary>c"},
        {&m.mnuPaste, "<Primary>v"},
        {&m.mnuSelectAll, "<Primary>a"},
        {&m.mnuPreferences, ""},
        {&m.mnuSearch, "<Primary>s"},
        {&m.mnuHideShow, ""},
        {&m.mnuFind, "<Primary>f"},
        {&m.mnuBack, "<Primary>b"},
        {&m.mnuForward, "<Primary>n"},
        {&m.mnuHideShowTool, ""},
        {&m.mnuShortcuts, "<Primary>question"},
        {&m.mnuAbout, ""},
        {&m.mnuUninstall, ""},
        {&popup->parts().mnuOpen, "<Primary>o"},
        {&popup->parts().mnuPrint, "<Primary>p"},
        {&popup->parts().mnuExit, ""},
        {&popup->parts().mnuCut, "<Primary>x"},
        {&popup->parts().mnuCopy, "<Primary>c"},
        {&popup->parts().mnuPaste, "<Primary>v"},
        {&popup->parts().mnuSelectAll, "<Primary>a"},
        {&popup->parts().mnuPreferences, ""},
        {&popup->parts().mnuShortcuts, "<Primary>question"},
        {&popup->parts().mnuAbout, ""},
    };
    for (const auto& [item, key] : shown) EXPECT_EQ(ShownKey(*item), key) << item->get_label();

    // Ctrl+Q asks the application to end, from either window.
    for (Gtk::ApplicationWindow* window :
         {static_cast<Gtk::ApplicationWindow*>(main.get()), static_cast<Gtk::ApplicationWindow*>(popup)}) {
        window->activate_action("quit");
    }
    EXPECT_EQ(quits, 2);
}

// Ctrl+? and the Help menu show the keyboard shortcuts window over the window: every key it has,
// by group, those of the window's own commands only.
TEST_F(ActionsTest, TheShortcutsWindowListsTheKeysOfItsWindow) {
    test::PressKey(*main, GDK_KEY_question, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    ASSERT_TRUE(RunUntil([this] { return ShortcutsOver(*main) != nullptr; }));
    Gtk::ShortcutsWindow* shortcuts = ShortcutsOver(*main);
    EXPECT_TRUE(shortcuts->get_modal());
    auto lines = Lines(*shortcuts);
    EXPECT_EQ(lines["Navigation"]["Back"], "<Alt>Left <Primary>b");
    EXPECT_EQ(lines["Navigation"]["Refresh"], "F5 <Primary>r");
    EXPECT_EQ(lines["Navigation"]["Stop loading the page, or cancel the newest download"], "Escape");
    EXPECT_EQ(lines["Editing"]["Find on this page"], "<Primary>f");
    EXPECT_EQ(lines["View"]["Zoom in"], "<Primary>plus");
    EXPECT_EQ(lines["View"]["Move the divider between the sites and the page"], "F8");
    EXPECT_EQ(lines["General"]["Keyboard Shortcuts"], "<Primary>question");
    EXPECT_EQ(lines["General"]["Quit"], "<Primary>q");
    for (const auto& [group, inGroup] : lines) {
        EXPECT_FALSE(group.empty());
        for (const auto& [title, keys] : inGroup) {
            EXPECT_FALSE(title.empty()) << group;
            // Every key it lists is one GTK reads.
            for (const std::string& key : Glib::Regex::split_simple(" ", keys)) {
                guint keyval = 0;
                GdkModifierType modifiers{};
                gtk_accelerator_parse(key.c_str(), &keyval, &modifiers);
                EXPECT_NE(keyval, 0u) << title << ": " << key;
            }
        }
    }

    // Escape closes it; the Help menu brings it back.
    test::PressKey(*shortcuts, GDK_KEY_Escape);
    EXPECT_TRUE(RunUntil([this] { return ShortcutsOver(*main) == nullptr; }));
    main->parts().mnuBar.mnuShortcuts.activate();
    EXPECT_TRUE(RunUntil([this] { return ShortcutsOver(*main) != nullptr; }));

    // A secondary window's has none of the main window's own commands.
    popup->parts().mnuShortcuts.activate();
    ASSERT_TRUE(RunUntil([this] { return ShortcutsOver(*popup) != nullptr; }));
    lines = Lines(*ShortcutsOver(*popup));
    EXPECT_EQ(lines["Navigation"]["Back"], "<Alt>Left");
    EXPECT_EQ(lines["Editing"].count("Find on this page"), 0u);
    EXPECT_EQ(lines["General"].count("Search Quorvel"), 0u);
    EXPECT_EQ(lines["View"].count("Move the divider between the sites and the page"), 0u);
    EXPECT_EQ(lines["General"]["Close this window"], "<Primary>w");
    // It goes with its window.
    popup->Unload();
    EXPECT_EQ(ShortcutsOver(*popup), nullptr);
}

}  // namespace
}  // namespace quorvel
