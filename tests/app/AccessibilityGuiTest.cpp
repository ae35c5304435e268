// Every window as a screen reader sees it: each control the keyboard can reach or a reader can act
// on has a name. The windows are the program's own, opened as the program opens them, with the
// real message boxes and test doubles for the launcher and the settings.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "about/frmAbout.h"
#include "app/ProgramWindows.h"
#include "browser/SecondaryWindows.h"
#include "browser/frmBrows.h"
#include "homepage/frmBgColor.h"
#include "homepage/frmTemp.h"
#include "mainwindow/frmMain.h"
#include "platform/Accessible.h"
#include "platform/GtkDialogs.h"
#include "platform/UserFiles.h"
#include "platform/WindowLifetime.h"
#include "preferences/frmPreferences.h"
#include "search/frmSearch.h"
#include "support/AccessibleTree.h"
#include "support/GuiEnvironment.h"
#include "support/KeyPress.h"
#include "support/MainLoopWait.h"
#include "support/RecordingHost.h"
#include "support/TestApplication.h"
#include "support/TestServices.h"
#include "uninstall/frmUninstall.h"

namespace quorvel {
namespace {

using test::RunUntil;

// The shown toplevel of type T, if there is one.
template <class T>
T* Shown() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels())
        if (auto* found = dynamic_cast<T*>(window); found && found->get_mapped()) return found;
    return nullptr;
}

// The shown pop-up menu's window, if there is one.
Gtk::Window* ShownMenu() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels())
        if (window->get_mapped() && dynamic_cast<Gtk::Menu*>(window->get_child())) return window;
    return nullptr;
}

void Press(Gtk::Button& button) { button.clicked(); }

// A window reached through others: each step waits for its window to show, then acts on it (the
// step marked to be checked is walked first). Modal windows run their own loops, so the steps run
// from the main loop while the call that opens the first one waits.
struct Step {
    std::function<Gtk::Window*()> find;
    std::function<void(Gtk::Window&)> act;
    bool check = false;
};

struct WindowCase {
    const char* name;
    std::function<void()> open;
    std::vector<Step> steps;
};

class AccessibilityTest : public ::testing::Test, protected test::BasicTestServices<GtkDialogs> {
protected:
    // The built application folder (its start page, its readme); the user's page in a folder of
    // the test's own, made from that default as at a first start.
    AccessibilityTest() : BasicTestServices(std::string(QUORVEL_APP_DIR) + "/", test::UserFiles::InDir) {}
    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }

    void SetUp() override {
        ASSERT_TRUE(EnsureUserHomePage(services.appFolder, services.HomeFolder()).ok());
        tree.AddCategory("Arts");
        tree.AddSite("Museum", "http://127.0.0.1:9/museum");
        tree.AddSite("Gallery", "http://127.0.0.1:9/gallery");
        tree.AddCategory("Books");
        tree.AddSite("Library", "mailto:librarian@example.org");
        main = std::make_unique<frmMain>(services, PaneLinks{&secondary, nullptr});
        test::Join(*main);
        main->Load(tree);
        windows = std::make_unique<ProgramWindows>(services, *main, search);
        main->SetCommands(windows.get());
        ASSERT_TRUE(RunUntil([this] { return main->get_mapped(); }));
    }

    void TearDown() override {
        main->SetCommands(nullptr);
        search.Unload();
        secondary.DestroyAll();
        windows->Close();
        DestroyLater(std::move(windows));
        RunDeferredNow();
        main.reset();
        RunDeferredNow();
    }

    // Opens the case's windows, walks the ones to check and closes them again.
    test::AccessibleReport Walk(WindowCase& c) {
        test::AccessibleReport report;
        std::size_t next = 0;
        bool walked = false;
        sigc::connection poll = Glib::signal_timeout().connect(
            [&] {
                if (next >= c.steps.size()) return true;
                Step& step = c.steps[next];
                Gtk::Window* window = step.find();
                if (!window || !window->get_mapped()) return true;
                ++next;
                if (step.check) {
                    const test::AccessibleReport one = test::WalkAccessibleTree(*window);
                    report.controls += one.controls;
                    report.unnamed.insert(report.unnamed.end(), one.unnamed.begin(), one.unnamed.end());
                    walked = true;
                }
                step.act(*window);
                return true;
            },
            20);
        c.open();
        EXPECT_TRUE(RunUntil([&] { return next >= c.steps.size(); })) << c.name << ": step " << next;
        poll.disconnect();
        const bool checks = std::any_of(c.steps.begin(), c.steps.end(), [](const Step& step) { return step.check; });
        EXPECT_EQ(walked, checks) << c.name;
        return report;
    }

    test::RecordingHost host;
    SecondaryWindows secondary{host, nullptr};
    DirectoryTree tree;
    SearchWindowSlot search;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<ProgramWindows> windows;
};

const auto nothing = [](Gtk::Window&) {};

// A message box is read out as an alert: its title, then its whole text.
void ExpectAnnounced(Gtk::Window& box, const char* title, const char* text) {
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(box.gobj()));
    EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_ALERT) << title;
    EXPECT_STREQ(atk_object_get_name(accessible), title);
    EXPECT_STREQ(atk_object_get_description(accessible), text);
}

TEST_F(AccessibilityTest, EveryControlOfEveryWindowHasAName) {
    UninstallOptions quiet;
    quiet.endProcess = [] {};
    quiet.desktopFolder = "/nonexistent/";
    frmUninstall uninstall(services, quiet);
    auto answerNo = [](Gtk::Window& box) {
        EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(GTK_WIDGET(box.gobj()))), ATK_ROLE_ALERT);
        static_cast<Gtk::Dialog&>(box).response(1);
    };

    std::vector<WindowCase> cases{
        {"main window",
         [] {},
         {{[this] { return main.get(); },
           [this](Gtk::Window&) {
               // Exempt from the walk (its content is the page's), the web view still has a name.
               const char* name = atk_object_get_name(gtk_widget_get_accessible(main->parts().wbMain.widget().gobj()));
               EXPECT_TRUE(name && *name);
           },
           true}}},
        {"secondary browser window",
         [this] { secondary.OpenAddress(main->parts().wbMain, "about:blank"); },
         {{[this] { return static_cast<Gtk::Window*>(secondary.Newest()); }, nothing, true}}},
        {"search", [this] { windows->ShowSearch(); }, {{[this] { return search.Instance(); }, nothing, true}}},
        {"preferences",
         [this] { windows->ShowPreferences(); },
         {{Shown<frmPreferences>, [](Gtk::Window& w) { Press(static_cast<frmPreferences&>(w).parts().cmdCancel); },
           true}}},
        {"home page editor and colour chooser",
         [this] { windows->ShowPreferences(); },
         {{Shown<frmPreferences>, [](Gtk::Window& w) { Press(static_cast<frmPreferences&>(w).parts().cmdEdit); }},
          {Shown<frmTemp>, [](Gtk::Window& w) { static_cast<frmTemp&>(w).parts().optColor[0].set_active(true); }, true},
          {Shown<frmBgColor>, [](Gtk::Window& w) { Press(static_cast<frmBgColor&>(w).parts().cmdCancel); }, true},
          {Shown<frmTemp>, [](Gtk::Window& w) { Press(static_cast<frmTemp&>(w).parts().cmdDone); }},
          {Shown<frmPreferences>, [](Gtk::Window& w) { Press(static_cast<frmPreferences&>(w).parts().cmdCancel); }}}},
        {"add this page",
         [this] { windows->ShowAddPagePopup(); },
         {{ShownMenu, [](Gtk::Window& w) { static_cast<Gtk::Menu*>(w.get_child())->popdown(); }, true}}},
        {"About",
         [this] { windows->ShowAbout(); },
         {{Shown<frmAbout>, [](Gtk::Window& w) { Press(static_cast<frmAbout&>(w).parts().cmdOK); }, true}}},
        {"uninstall question",
         [&uninstall] { uninstall.Load([](std::function<void()> done) { done(); }); },
         {{Shown<Gtk::MessageDialog>, answerNo, true}}},
        {"message box",
         [this] {
             (void)dialogs.MsgBox("Please select a site to go to", MsgButtons::OK, MsgIcon::Exclamation,
                                  "No site selected");
         },
         {{Shown<Gtk::MessageDialog>,
           [](Gtk::Window& box) {
               ExpectAnnounced(box, "No site selected", "Please select a site to go to");
               static_cast<Gtk::Dialog&>(box).response(0);
           },
           true}}},
    };
    for (auto& c : cases) {
        const test::AccessibleReport report = Walk(c);
        EXPECT_GT(report.controls, 0) << c.name << ": no control seen; is ATK working?";
        for (const std::string& unnamed : report.unnamed) ADD_FAILURE() << c.name << ": no name on " << unnamed;
    }
}

// Controls that draw themselves say what they are and what they show.
TEST_F(AccessibilityTest, SelfDrawnControlsHaveARoleAndAName) {
    HomePageModel model;
    frmBgColor chooser(*main, model, ColorTarget::Background, [] {});
    auto parts = main->parts();
    struct Case {
        const char* what;
        Gtk::Widget& widget;
        AtkRole role;
        const char* name;  // nullptr: any name
    };
    const Case cases[] = {
        {"swatch 45", chooser.parts().picColor[45], ATK_ROLE_PUSH_BUTTON, "FUCHIA"},
        {"swatch 39", chooser.parts().picColor[39], ATK_ROLE_PUSH_BUTTON, "DEEPSKYBLUE"},  // no trailing blank
        {"regular link preview", chooser.parts().picPreview[1], ATK_ROLE_IMAGE, "Regular Hyperlink"},
        {"visited link preview", chooser.parts().picPreview[2], ATK_ROLE_IMAGE, "Visited Hyperlink"},
        {"credits picture", parts.picFolks, ATK_ROLE_IMAGE, nullptr},
        {"splitter", parts.picSplitter, ATK_ROLE_SPLIT_PANE, nullptr},
        {"progress bar", parts.sbMain.pBar, ATK_ROLE_PROGRESS_BAR, nullptr},
        {"status bar", parts.sbMain, ATK_ROLE_STATUSBAR, nullptr},
    };
    for (const Case& c : cases) {
        AtkObject* accessible = gtk_widget_get_accessible(c.widget.gobj());
        EXPECT_EQ(atk_object_get_role(accessible), c.role) << c.what;
        const char* name = atk_object_get_name(accessible);
        ASSERT_TRUE(name && *name) << c.what;
        if (c.name) {
            EXPECT_STREQ(name, c.name) << c.what;
        }
    }
}

// The walk finds what it is for: an icon-only button without a name, and not the same one named.
TEST_F(AccessibilityTest, AnUnnamedButtonIsFound) {
    Gtk::Window window;
    Gtk::Box box;
    // A picture of its own: GTK names a button after a few well-known icons, never after a drawing.
    Gtk::Button labelled("Close"), iconOnly;
    Gtk::DrawingArea picture;
    picture.set_size_request(16, 16);
    iconOnly.add(picture);
    box.add(labelled);
    box.add(iconOnly);
    window.add(box);
    window.show_all();
    ASSERT_TRUE(RunUntil([&window] { return window.get_mapped(); }));

    test::AccessibleReport report = test::WalkAccessibleTree(window);
    EXPECT_EQ(report.controls, 2);
    ASSERT_EQ(report.unnamed.size(), 1u);
    EXPECT_NE(report.unnamed[0].find("push button"), std::string::npos) << report.unnamed[0];

    SetAccessibleName(iconOnly, "Search", "Search Sites");
    report = test::WalkAccessibleTree(window);
    EXPECT_TRUE(report.unnamed.empty());
    EXPECT_STREQ(atk_object_get_description(gtk_widget_get_accessible(GTK_WIDGET(iconOnly.gobj()))), "Search Sites");
}

// Keys reach whichever window or menu holds the keyboard, as the journeys pass through menus.
void Press(Gtk::Window& window, guint keyval, guint state = 0) { test::PressKeyWhereGrabbed(window, keyval, state); }

// Tab until widget has the focus; false when it never comes. The web view takes a Tab to its page
// and hands the focus on only once the page has let it go, so each press waits for the move.
bool TabTo(Gtk::Window& window, Gtk::Widget& widget) {
    for (int press = 0; press < 80 && !widget.is_focus(); ++press) {
        Gtk::Widget* before = window.get_focus();
        Press(window, GDK_KEY_Tab);
        RunUntil([&] { return window.get_focus() != before; }, std::chrono::seconds(2));
    }
    return widget.is_focus();
}

void Type(Gtk::Window& window, const std::string& text) {
    for (const char c : text) Press(window, gdk_unicode_to_keyval(static_cast<guint32>(c)));
}

// The journeys of a new user who has only the keyboard: open a site from the tree, search and open
// a result, edit the home page and choose a colour, open About and a mail link, and start the
// uninstaller and answer No. Windows that run modally are driven by steps from the main loop.
TEST_F(AccessibilityTest, ANewUserGetsThroughWithTheKeyboardAlone) {
    auto parts = main->parts();
    auto address = [&parts] { return std::string(parts.chrome.cmbURL.get_entry_text()); };
    test::GiveKeyboard(*main);

    // A site from the tree: to the tree, the first category opened with Enter, its site opened.
    ASSERT_TRUE(TabTo(*main, parts.Picture1.tvwMain));
    Press(*main, GDK_KEY_Home);
    Press(*main, GDK_KEY_Return);
    Press(*main, GDK_KEY_Down);
    Press(*main, GDK_KEY_Return);
    EXPECT_TRUE(RunUntil([&] { return address() == "http://127.0.0.1:9/museum"; })) << address();

    // Search (Ctrl+S), type, Enter; Tab to the results, the first chosen and opened with Enter.
    Press(*main, GDK_KEY_s, GDK_CONTROL_MASK);
    ASSERT_TRUE(RunUntil([this] { return search.Instance() && search.Instance()->get_mapped(); }));
    frmSearch& found = *search.Instance();
    test::GiveKeyboard(found);
    ASSERT_TRUE(TabTo(found, found.parts().txtSearch));
    Type(found, "Gallery");
    Press(found, GDK_KEY_Return);
    ASSERT_TRUE(RunUntil([&found] { return !found.Searching() && found.parts().lvwMain.get_model(); }));
    ASSERT_TRUE(TabTo(found, found.parts().lvwMain));
    Press(found, GDK_KEY_Home);
    Press(found, GDK_KEY_Return);
    EXPECT_TRUE(RunUntil([&] { return address() == "http://127.0.0.1:9/gallery"; })) << address();

    // Preferences from the edit bar's last button, then the editor, the background colour chosen
    // from the swatches (the first one, top left), Done, and Preferences cancelled.
    test::GiveKeyboard(*main);
    ASSERT_TRUE(TabTo(*main, *parts.CoolBar1.Toolbar2Buttons[0]->get_child()));
    Press(*main, GDK_KEY_End);
    EXPECT_TRUE(parts.CoolBar1.Toolbar2Buttons.back()->get_child()->is_focus());
    auto tabAndPress = [](Gtk::Window& window, Gtk::Widget& to, guint key = GDK_KEY_Return) {
        test::GiveKeyboard(window);
        EXPECT_TRUE(TabTo(window, to)) << window.get_title();
        Press(window, key);
    };
    WindowCase editing{
        "editing",
        [this] { Press(*main, GDK_KEY_Return); },
        {{Shown<frmPreferences>,
          [&](Gtk::Window& w) { tabAndPress(w, static_cast<frmPreferences&>(w).parts().cmdEdit); }},
         {Shown<frmTemp>,
          [&](Gtk::Window& w) { tabAndPress(w, static_cast<frmTemp&>(w).parts().optColor[0], GDK_KEY_space); }},
         {Shown<frmBgColor>,
          [&](Gtk::Window& w) {
              auto& chooser = static_cast<frmBgColor&>(w);
              test::GiveKeyboard(w);
              auto onSwatch = [&chooser] {
                  for (auto& swatch : chooser.parts().picColor)
                      if (swatch.is_focus()) return true;
                  return false;
              };
              for (int press = 0; press < 160 && !onSwatch(); ++press) Press(w, GDK_KEY_Tab);
              for (int press = 0; press < 14; ++press) Press(w, GDK_KEY_Up);
              Press(w, GDK_KEY_Home);
              EXPECT_TRUE(chooser.parts().picColor[0].is_focus());
              EXPECT_EQ(chooser.parts().lblColorName.get_text(), "ALICEBLUE");
              Press(w, GDK_KEY_Return);
          }},
         {Shown<frmTemp>, [&](Gtk::Window& w) { tabAndPress(w, static_cast<frmTemp&>(w).parts().cmdDone); }},
         {Shown<frmPreferences>,
          [&](Gtk::Window& w) { tabAndPress(w, static_cast<frmPreferences&>(w).parts().cmdCancel); }}}};
    Walk(editing);
    EXPECT_NE(Glib::file_get_contents(dir.path() + "home.htm").find("#F0F8FF"), std::string::npos);

    // About from the Help menu (F10, then left round to Help, down past Keyboard Shortcuts), a
    // mail link, OK.
    WindowCase about{"About",
                     [this] {
                         test::GiveKeyboard(*main);
                         Press(*main, GDK_KEY_F10);
                         Press(*main, GDK_KEY_Left);
                         Press(*main, GDK_KEY_Down);
                         Press(*main, GDK_KEY_Down);
                         Press(*main, GDK_KEY_Return);
                     },
                     {{Shown<frmAbout>, [&](Gtk::Window& w) {
                           auto& box = static_cast<frmAbout&>(w);
                           tabAndPress(w, box.PictureOf(0));
                           tabAndPress(w, box.parts().cmdOK);
                       }}}};
    Walk(about);
    EXPECT_EQ(launcher.mails, std::vector<std::string>{AboutLinks()[0].mailTarget});

    // Uninstall from the Help menu; Tab to No and press it: nothing is removed.
    bool ended = false, removing = false;
    UninstallOptions noEnd;
    noEnd.endProcess = [&ended] { ended = true; };
    frmUninstall uninstall(services, noEnd);
    windows->signal_uninstall().connect(
        [&] { uninstall.Load([&removing](std::function<void()>) { removing = true; }); });
    WindowCase question{"uninstall question",
                        [this] {
                            test::GiveKeyboard(*main);
                            Press(*main, GDK_KEY_F10);
                            Press(*main, GDK_KEY_Left);
                            Press(*main, GDK_KEY_Down);
                            Press(*main, GDK_KEY_Down);
                            Press(*main, GDK_KEY_Down);
                            Press(*main, GDK_KEY_Return);
                        },
                        {{Shown<Gtk::MessageDialog>, [&](Gtk::Window& w) {
                              auto& box = static_cast<Gtk::Dialog&>(w);
                              tabAndPress(w, *box.get_widget_for_response(1));
                          }}}};
    Walk(question);
    EXPECT_TRUE(RunUntil([&ended] { return ended; }));
    EXPECT_FALSE(removing);
}

}  // namespace
}  // namespace quorvel
