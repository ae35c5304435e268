// Every window as a screen reader sees it: each control the keyboard can reach or a reader can act
// on has a name. The windows are the program's own, opened as the program opens them, with the
// real message boxes and test doubles for the launcher and the settings.
#include <gtest/gtest.h>
#include <gtkmm.h>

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
#include "platform/WindowLifetime.h"
#include "preferences/frmPreferences.h"
#include "search/frmSearch.h"
#include "support/AccessibleTree.h"
#include "support/GuiEnvironment.h"
#include "support/MainLoopWait.h"
#include "support/MemorySettings.h"
#include "support/RecordingHost.h"
#include "support/RecordingLauncher.h"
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

class AccessibilityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }

    void SetUp() override {
        tree.AddCategory("Arts");
        tree.AddSite("Museum", "http://127.0.0.1:9/museum");
        tree.AddCategory("Books");
        tree.AddSite("Library", "mailto:librarian@example.org");
        main = std::make_unique<frmMain>(services, PaneLinks{&secondary, nullptr});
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

    // Opens the case's windows, walks the one to check and closes them again.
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
        EXPECT_TRUE(walked) << c.name;
        return report;
    }

    GtkDialogs dialogs;
    MemorySettings settings;
    test::RecordingLauncher launcher;
    // The built application folder: its start page, its readme.
    Services services{dialogs, settings, std::string(QUORVEL_APP_DIR) + "/", launcher};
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
    frmUninstall uninstall(services);
    uninstall.endProcess = [] {};
    uninstall.desktopFolder = "/nonexistent/";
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
         {{Shown<frmPreferences>, [](Gtk::Window& w) { Press(static_cast<frmPreferences&>(w).cmdCancel); }, true}}},
        {"home page editor and colour chooser",
         [this] { windows->ShowPreferences(); },
         {{Shown<frmPreferences>, [](Gtk::Window& w) { Press(static_cast<frmPreferences&>(w).cmdEdit); }},
          {Shown<frmTemp>, [](Gtk::Window& w) { static_cast<frmTemp&>(w).optColor[0].set_active(true); }, true},
          {Shown<frmBgColor>, [](Gtk::Window& w) { Press(static_cast<frmBgColor&>(w).cmdCancel); }, true},
          {Shown<frmTemp>, [](Gtk::Window& w) { Press(static_cast<frmTemp&>(w).cmdDone); }},
          {Shown<frmPreferences>, [](Gtk::Window& w) { Press(static_cast<frmPreferences&>(w).cmdCancel); }}}},
        {"add this page",
         [this] { windows->ShowAddPagePopup(); },
         {{ShownMenu, [](Gtk::Window& w) { static_cast<Gtk::Menu*>(w.get_child())->popdown(); }, true}}},
        {"About",
         [this] { windows->ShowAbout(); },
         {{Shown<frmAbout>, [](Gtk::Window& w) { Press(static_cast<frmAbout&>(w).cmdOK); }, true}}},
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

}  // namespace
}  // namespace quorvel
