// Every window as a screen reader sees it: each control the keyboard can reach or a reader can act
// on has a name. The windows are the program's own, opened as the program opens them, with the
// real message boxes and test doubles for the launcher and the settings.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <webkit2/webkit2.h>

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
    AtkRole role = ATK_ROLE_INVALID;  // what a checked window must be to a reader; INVALID: any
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
                    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(window->gobj()));
                    const char* title = atk_object_get_name(accessible);
                    // A pop-up menu's window is none to a reader, which reads the menu.
                    if (window->get_window_type() == Gtk::WINDOW_TOPLEVEL) {
                        EXPECT_TRUE(title && *title) << c.name << ": the window has no name";
                    }
                    if (step.role != ATK_ROLE_INVALID) {
                        EXPECT_EQ(atk_object_get_role(accessible), step.role)
                            << c.name << " is a " << atk_role_get_name(atk_object_get_role(accessible));
                    }
                    const test::AccessibleReport one = test::WalkAccessibleTree(*window);
                    report.controls += one.controls;
                    for (auto [to, from] : {std::pair{&report.unnamed, &one.unnamed},
                                            std::pair{&report.withoutAction, &one.withoutAction},
                                            std::pair{&report.duplicates, &one.duplicates}})
                        to->insert(to->end(), from->begin(), from->end());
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

TEST_F(AccessibilityTest, EveryControlOfEveryWindowHasANameOfItsOwnAndAnAction) {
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
        {"search",
         [this] { windows->ShowSearch(); },
         {{[this] { return search.Instance(); }, nothing, true, ATK_ROLE_DIALOG}}},
        {"preferences",
         [this] { windows->ShowPreferences(); },
         {{Shown<frmPreferences>, [](Gtk::Window& w) { Press(static_cast<frmPreferences&>(w).parts().cmdCancel); },
           true, ATK_ROLE_DIALOG}}},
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
        for (const std::string& inert : report.withoutAction) ADD_FAILURE() << c.name << ": no action on " << inert;
        for (const std::string& twice : report.duplicates) ADD_FAILURE() << c.name << ": one name for two, " << twice;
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

// The bar over a page that has stopped answering: every button of it has a name, GTK's own close
// button too, which a reader finds whether or not it is drawn.
TEST_F(AccessibilityTest, TheNotAnsweringBarsButtonsHaveNames) {
    std::vector<GtkWidget*> buttons;
    std::function<void(GtkWidget*)> look = [&](GtkWidget* widget) {
        if (GTK_IS_BUTTON(widget)) buttons.push_back(widget);
        if (GTK_IS_CONTAINER(widget))
            gtk_container_forall(
                GTK_CONTAINER(widget),
                [](GtkWidget* child, gpointer data) { (*static_cast<std::function<void(GtkWidget*)>*>(data))(child); },
                &look);
    };
    Gtk::Widget& area = main->parts().wbMain.area();
    for (Gtk::Widget* child : static_cast<Gtk::Container&>(area).get_children())
        if (GTK_IS_INFO_BAR(child->gobj())) look(child->gobj());
    EXPECT_EQ(buttons.size(), 3u);  // Stop the Page, Wait, and the close button
    for (GtkWidget* button : buttons) {
        const char* name = atk_object_get_name(gtk_widget_get_accessible(button));
        EXPECT_TRUE(name && *name) << G_OBJECT_TYPE_NAME(button);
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
              // The focus starts on Cancel; the first Tab is on the first swatch, top left, and
              // the next on the one beside it, as the swatches are read.
              auto& chooser = static_cast<frmBgColor&>(w);
              test::GiveKeyboard(w);
              EXPECT_TRUE(chooser.parts().cmdCancel.is_focus());
              Press(w, GDK_KEY_Tab);
              EXPECT_TRUE(chooser.parts().picColor[0].is_focus());
              Press(w, GDK_KEY_Tab);
              EXPECT_TRUE(chooser.parts().picColor[1].is_focus());
              Press(w, GDK_KEY_Left);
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

// F6 goes round the window's panes, Shift+F6 the other way; Tab and Shift+Tab go through the
// address band: the box, its list's button, Go.
TEST_F(AccessibilityTest, F6MovesBetweenThePanesAndTabThroughTheAddressBand) {
    auto parts = main->parts();
    Gtk::Entry& address = *parts.chrome.cmbURL.get_entry();
    Gtk::Widget& tree = parts.Picture1.tvwMain;
    Gtk::Widget& page = parts.wbMain.widget();
    Gtk::Widget& go = *parts.chrome.Toolbar1Go->get_child();
    // The list's button takes the focus once there is a list to drop down.
    parts.chrome.cmbURL.append("http://127.0.0.1:9/typed");
    test::GiveKeyboard(*main);

    address.grab_focus();
    Press(*main, GDK_KEY_Tab);
    Gtk::Widget* list = main->get_focus();
    ASSERT_TRUE(list && GTK_IS_TOGGLE_BUTTON(list->gobj()) && list->is_ancestor(parts.chrome.cmbURL));
    const char* listName = atk_object_get_name(gtk_widget_get_accessible(list->gobj()));
    EXPECT_TRUE(listName && *listName);
    Press(*main, GDK_KEY_Tab);
    EXPECT_TRUE(go.is_focus());
    Press(*main, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    EXPECT_EQ(main->get_focus(), list);
    Press(*main, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    EXPECT_TRUE(address.is_focus());

    struct Move {
        Gtk::Widget* from;
        guint state;
        Gtk::Widget* to;
    };
    const Move moves[] = {
        {&address, 0, &tree},
        {&tree, 0, &page},
        {&page, 0, &address},
        {&go, 0, &tree},
        {&address, GDK_SHIFT_MASK, &page},
        {&page, GDK_SHIFT_MASK, &tree},
        {&tree, GDK_SHIFT_MASK, &address},
    };
    for (const Move& move : moves) {
        move.from->grab_focus();
        Press(*main, GDK_KEY_F6, move.state);
        EXPECT_TRUE(move.to->is_focus()) << G_OBJECT_TYPE_NAME(move.from->gobj()) << (move.state ? " Shift+F6" : " F6")
                                         << " went to " << G_OBJECT_TYPE_NAME(main->get_focus()->gobj());
    }
    // Coming back to the address box selects its text, as Ctrl+L does.
    address.set_text("http://127.0.0.1:9/typed");
    page.grab_focus();
    Press(*main, GDK_KEY_F6);
    int start = 0, end = 0;
    EXPECT_TRUE(address.get_selection_bounds(start, end));
    EXPECT_EQ(end - start, static_cast<int>(address.get_text_length()));

    // A hidden tree is passed over.
    main->mnuHideShow_Click();
    address.grab_focus();
    Press(*main, GDK_KEY_F6);
    EXPECT_TRUE(page.is_focus());
    main->mnuHideShow_Click();

    // A page's window has the address box and the page.
    secondary.OpenAddress(parts.wbMain, "about:blank");
    ASSERT_TRUE(RunUntil([this] { return secondary.Newest() && secondary.Newest()->get_mapped(); }));
    Gtk::Window& window = *secondary.Newest();
    test::GiveKeyboard(window);
    auto focusType = [&window] {
        return std::string(window.get_focus() ? G_OBJECT_TYPE_NAME(window.get_focus()->gobj()) : "none");
    };
    for (const char* expected : {"WebKitWebView", "GtkEntry", "WebKitWebView"}) {
        Press(window, GDK_KEY_F6);
        EXPECT_EQ(focusType(), expected);
    }
}

// Runs script in browser's page and returns its value as text.
std::string Evaluate(WebBrowser& browser, const std::string& script) {
    struct Answer {
        std::string text;
        bool done = false;
    };
    auto answer = std::make_shared<Answer>();
    webkit_web_view_evaluate_javascript(
        browser.view(), script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::shared_ptr<Answer>> held(static_cast<std::shared_ptr<Answer>*>(data));
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
                g_autofree gchar* text = jsc_value_to_string(value);
                (*held)->text = text ? text : "";
                g_object_unref(value);
            }
            (*held)->done = true;
        },
        new std::shared_ptr<Answer>(answer));
    EXPECT_TRUE(RunUntil([&answer] { return answer->done; })) << script;
    return answer->text;
}

// The start page's empty link slots are no Tab stops and nothing to a reader; the file is left as
// it was, and another page's empty links are its own.
TEST_F(AccessibilityTest, TheStartPageTabsOnlyThroughItsLinks) {
    WebBrowser& browser = main->parts().wbMain;
    const std::string home = dir.path() + "home.htm";
    const std::string before = Glib::file_get_contents(home);
    ASSERT_TRUE(
        RunUntil([&] { return browser.LocationURL().find("home.htm") != std::string::npos && !browser.Busy(); }));
    auto evaluate = [&browser](const std::string& script) { return Evaluate(browser, script); };
    const std::string shownEmpty =
        "String(Array.from(document.querySelectorAll('a')).filter("
        "a => a.textContent.trim() === '' && getComputedStyle(a).display !== 'none').length)";
    EXPECT_EQ(evaluate("String(document.querySelectorAll('a[href=\"\"]').length)"), "84");
    EXPECT_EQ(evaluate(shownEmpty), "0");

    // Tab from the top of the page: every stop is a link with a text.
    test::GiveKeyboard(*main);
    browser.GrabFocus();
    for (int press = 0; press < 8; ++press) {
        Press(*main, GDK_KEY_Tab);
        const std::string stop = evaluate("document.activeElement.tagName + ':' + document.activeElement.textContent");
        EXPECT_TRUE(stop.rfind("A:", 0) == 0 && stop.size() > 2) << "Tab " << press + 1 << " on " << stop;
    }
    EXPECT_EQ(Glib::file_get_contents(home), before);

    const std::string other = dir.path() + "other.htm";
    Glib::file_set_contents(other, "<html><body><A href=\"\"></A><A href=\"x.htm\">x</A></body></html>");
    main->pane().Navigate(other);
    ASSERT_TRUE(
        RunUntil([&] { return browser.LocationURL().find("other.htm") != std::string::npos && !browser.Busy(); }));
    EXPECT_EQ(evaluate(shownEmpty), "1");
}

// Walks window with Tab from where its focus is, count times: the controls it stops on.
std::vector<Gtk::Widget*> TabStops(Gtk::Window& window, int count, guint keyval = GDK_KEY_Tab, guint state = 0) {
    std::vector<Gtk::Widget*> stops;
    for (int press = 0; press < count; ++press) {
        Press(window, keyval, state);
        stops.push_back(window.get_focus());
    }
    return stops;
}

// What widget draws, as the screen would show it.
std::vector<unsigned char> Drawn(Gtk::Widget& widget) {
    const int width = std::max(widget.get_allocated_width(), 1), height = std::max(widget.get_allocated_height(), 1);
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    auto cr = Cairo::Context::create(surface);
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    gtk_widget_draw(widget.gobj(), cr->cobj());
    surface->flush();
    const unsigned char* data = surface->get_data();
    return std::vector<unsigned char>(data, data + surface->get_stride() * height);
}

// The pixels that the focus changes clearly (by more than 96 of 255 in a channel) when widget
// takes it from elsewhere: a faint or dotted ring changes few, a solid ring all round many.
// drawn is what shows it: widget or a pane round it.
int PixelsTheFocusChanges(Gtk::Window& window, Gtk::Widget& widget, Gtk::Widget& drawn, Gtk::Widget& elsewhere) {
    test::GiveKeyboard(window);
    elsewhere.grab_focus();
    const std::vector<unsigned char> without = Drawn(drawn);
    widget.grab_focus();
    EXPECT_TRUE(widget.has_focus()) << G_OBJECT_TYPE_NAME(widget.gobj());
    const std::vector<unsigned char> with = Drawn(drawn);
    int changed = 0;
    for (std::size_t pixel = 0; pixel + 3 < with.size() && pixel + 3 < without.size(); pixel += 4) {
        int most = 0;
        for (int channel = 0; channel < 3; ++channel)
            most = std::max(most, std::abs(with[pixel + channel] - without[pixel + channel]));
        if (most > 96) ++changed;
    }
    return changed;
}

// Shows the focus clearly: at least a solid line of the widget's perimeter.
void ExpectFocusShown(Gtk::Window& window, Gtk::Widget& widget, Gtk::Widget& elsewhere, const char* what,
                      Gtk::Widget* pane = nullptr) {
    Gtk::Widget& drawn = pane ? *pane : widget;
    const int perimeter = 2 * (drawn.get_allocated_width() + drawn.get_allocated_height());
    EXPECT_GE(PixelsTheFocusChanges(window, widget, drawn, elsewhere), perimeter) << what;
}

// About goes as it is read: the credits, the other links, the readme, Print, OK; the colour
// chooser from its first swatch. The controls that draw themselves show the focus clearly.
TEST_F(AccessibilityTest, TabGoesInReadingOrderAndTheFocusShows) {
    WindowCase about{"About",
                     [this] { windows->ShowAbout(); },
                     {{Shown<frmAbout>, [](Gtk::Window& w) {
                           auto& box = static_cast<frmAbout&>(w);
                           test::GiveKeyboard(w);
                           ASSERT_TRUE(box.parts().cmdOK.is_focus());
                           std::vector<Gtk::Widget*> expected;
                           for (std::size_t link = 0; link < AboutLinks().size(); ++link)
                               expected.push_back(&box.PictureOf(link));
                           expected.push_back(&box.parts().Text1);
                           expected.push_back(&box.parts().cmdPrint);
                           expected.push_back(&box.parts().cmdOK);
                           EXPECT_EQ(TabStops(w, static_cast<int>(expected.size())), expected);
                           std::vector<Gtk::Widget*> back(expected.rbegin() + 1, expected.rend());
                           back.push_back(expected.back());
                           EXPECT_EQ(TabStops(w, static_cast<int>(back.size()), GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK),
                                     back);
                           ExpectFocusShown(w, box.PictureOf(0), box.parts().cmdOK, "About's first link");
                           Press(box.parts().cmdOK);
                       }}}};
    Walk(about);

    WindowCase editing{
        "editor",
        [this] { windows->ShowPreferences(); },
        {{Shown<frmPreferences>, [](Gtk::Window& w) { Press(static_cast<frmPreferences&>(w).parts().cmdEdit); }},
         {Shown<frmTemp>,
          [](Gtk::Window& w) {
              auto parts = static_cast<frmTemp&>(w).parts();
              ExpectFocusShown(w, parts.optList[0], parts.txtTitle, "a category option");
              ExpectFocusShown(w, parts.Picture1, parts.txtTitle, "Page colours");
              Press(parts.cmdDone);
          }},
         {Shown<frmPreferences>, [](Gtk::Window& w) { Press(static_cast<frmPreferences&>(w).parts().cmdCancel); }}}};
    Walk(editing);

    // The tree, with and without a row chosen.
    auto parts = main->parts();
    ExpectFocusShown(*main, parts.Picture1.tvwMain, *parts.chrome.cmbURL.get_entry(), "the tree",
                     &parts.Picture1.treeScroll);
    ExpectFocusShown(*main, parts.Picture1.tvwMain, *parts.chrome.cmbURL.get_entry(), "the tree, a row chosen",
                     &parts.Picture1.treeScroll);
}

// A reader's action does what a click does: a swatch chooses its colour, a link opens the mail
// program.
TEST_F(AccessibilityTest, ActionsOfSelfDrawnControlsActAsAClick) {
    HomePageModel model;
    bool closed = false;
    frmBgColor chooser(*main, model, ColorTarget::Background, [&closed] { closed = true; });
    chooser.show();
    AtkObject* swatch = gtk_widget_get_accessible(GTK_WIDGET(chooser.parts().picColor[0].gobj()));
    ASSERT_TRUE(ATK_IS_ACTION(swatch));
    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(swatch)), 1);
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(swatch), 0), "click");
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(swatch), 0));
    EXPECT_TRUE(RunUntil([&closed] { return closed; }));
    EXPECT_EQ(model.BackgroundColor, "#F0F8FF");

    frmAbout box(services, 2027);
    box.show();
    AtkObject* link = gtk_widget_get_accessible(GTK_WIDGET(box.PictureOf(0).gobj()));
    ASSERT_TRUE(ATK_IS_ACTION(link));
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(link), 0));
    EXPECT_TRUE(RunUntil([this] { return !launcher.mails.empty(); }));
    EXPECT_EQ(launcher.mails, std::vector<std::string>{AboutLinks()[0].mailTarget});
}

}  // namespace
}  // namespace quorvel
