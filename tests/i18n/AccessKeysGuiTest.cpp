// The access keys of every window with them, in English and in each language of po/LINGUAS: no
// two controls of one window answer the same Alt+key (the menu bar's menus, buttons, the "not
// answering" bar, whether shown yet or not), and no two items of one menu the same key. The
// windows: the main window and a secondary window with their menus, the message boxes and the
// input box, the save and open dialogs (whose own texts come from GTK's catalog).
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <clocale>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "QuorvelConfig.h"
#include "browser/SecondaryWindows.h"
#include "browser/frmBrows.h"
#include "common/I18n.h"
#include "directory/DirectoryTree.h"
#include "mainwindow/frmMain.h"
#include "platform/GtkDialogs.h"
#include "platform/SaveDialogs.h"
#include "platform/Translations.h"
#include "platform/WindowLifetime.h"
#include "support/GuiEnvironment.h"
#include "support/MainLoopWait.h"
#include "support/RecordingHost.h"
#include "support/ShippedLanguages.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using test::RunUntil;

// Lists, scope by scope, the access keys that more than one control or item answers to. A
// window's scope holds what Alt+key reaches in it, its menu bar's menus among them; each menu
// (a menu bar's or a submenu) is a scope of its own.
class KeyWalk {
public:
    void Window(GtkWidget* window, const std::string& name) { Scope(window, name); }

    std::vector<std::string> collisions;
    int keys = 0;  // access keys seen in all scopes

private:
    using Keys = std::map<guint, std::vector<std::string>>;

    void Scope(GtkWidget* root, const std::string& name) {
        Keys found;
        std::vector<std::pair<GtkWidget*, std::string>> menus;
        Collect(root, found, menus);
        for (const auto& [key, labels] : found) {
            keys += static_cast<int>(labels.size());

            if (labels.size() < 2) continue;
            std::string text = name + ": Alt+" + gdk_keyval_name(key) + " for";
            for (const auto& label : labels) text += " \"" + label + "\"";
            collisions.push_back(text);
        }
        for (const auto& [menu, item] : menus) Scope(menu, name + " > " + item);
    }

    static void Collect(GtkWidget* widget, Keys& found, std::vector<std::pair<GtkWidget*, std::string>>& menus) {
        // What is hidden answers no key: a page of a stack, a popover not open. A part the
        // program shows when needed is hidden with no_show_all, and counts.
        const bool menu = GTK_IS_MENU(widget);
        if (!menu && !gtk_widget_get_visible(widget) && !gtk_widget_get_no_show_all(widget)) return;
        if (GTK_IS_LABEL(widget)) {
            const guint key = gtk_label_get_mnemonic_keyval(GTK_LABEL(widget));
            if (key != GDK_KEY_VoidSymbol)
                found[gdk_keyval_to_lower(key)].push_back(gtk_label_get_label(GTK_LABEL(widget)));
        }
        if (GTK_IS_MENU_ITEM(widget)) {
            if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) {
                const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
                menus.emplace_back(submenu, label ? label : "?");
            }
        }
        if (GTK_IS_CONTAINER(widget)) {
            struct Walk {
                Keys& found;
                std::vector<std::pair<GtkWidget*, std::string>>& menus;
            } walk{found, menus};
            gtk_container_forall(
                GTK_CONTAINER(widget),
                [](GtkWidget* child, gpointer data) {
                    auto* w = static_cast<Walk*>(data);
                    Collect(child, w->found, w->menus);
                },
                &walk);
        }
    }
};

std::string Report(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "\n  " + line;
    return text;
}

// English (no catalog) and every shipped language.
std::vector<std::string> Languages() {
    std::vector<std::string> languages{"en"};
    for (std::string& language : test::ShippedLanguages(QUORVEL_PO_DIR "/LINGUAS"))
        languages.push_back(std::move(language));
    return languages;
}

// Texts are looked up afresh once the locale has been set again, GTK's own among them.
void UseLanguage(const std::string& language) {
    g_setenv("LANGUAGE", language.c_str(), TRUE);
    setlocale(LC_ALL, "");
}

// Walks each modal dialog of ours as it shows, then answers it.
class DialogWalker {
public:
    DialogWalker(KeyWalk& walk, int response) {
        tick_ = Glib::signal_timeout().connect(
            [this, &walk, response] {
                GList* windows = gtk_window_list_toplevels();
                for (GList* w = windows; w; w = w->next) {
                    if (!GTK_IS_DIALOG(w->data) || !gtk_widget_get_mapped(GTK_WIDGET(w->data))) continue;
                    const char* title = gtk_window_get_title(GTK_WINDOW(w->data));
                    walk.Window(GTK_WIDGET(w->data), std::string("dialog \"") + (title ? title : "") + "\"");
                    ++walked;
                    gtk_dialog_response(GTK_DIALOG(w->data), response);
                    break;
                }
                g_list_free(windows);
                return true;
            },
            50);
    }
    ~DialogWalker() { tick_.disconnect(); }
    int walked = 0;

private:
    sigc::connection tick_;
};

class AccessKeys : public ::testing::Test, protected test::TestServices {
protected:
    static void SetUpTestSuite() {
        g_setenv("LC_ALL", "C.UTF-8", TRUE);
        StartTranslations(QUORVEL_APP_DIR "/", config::kLocaleFromAppFolder);
        ASSERT_TRUE(test::StartGtk()) << "no display";
    }
    static void TearDownTestSuite() { UseLanguage(""); }
    void TearDown() override { RunDeferredNow(); }
};

TEST_F(AccessKeys, TheWalkFindsTwoControlsOfAWindowOrItemsOfAMenuWithOneKey) {
    Gtk::Window sample;
    Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
    Gtk::MenuBar bar;
    Gtk::MenuItem file("_File", true), fetch("F_etch", true), cut("Cu_t", true), copy("_Copy", true),
        close("_Close", true);
    Gtk::Menu menu;
    menu.append(cut);
    menu.append(copy);
    menu.append(close);
    file.set_submenu(menu);
    bar.append(file);
    Gtk::Button open("_Find", true), plain("Fine");
    box.add(bar);
    box.add(open);
    box.add(plain);
    box.add(fetch);  // a key used once in the window and once more in the menu: not a clash
    sample.add(box);
    sample.show_all();
    KeyWalk walk;
    walk.Window(GTK_WIDGET(sample.gobj()), "sample");
    EXPECT_EQ(walk.collisions, (std::vector<std::string>{"sample: Alt+f for \"_File\" \"_Find\"",
                                                         "sample > _File: Alt+c for \"_Copy\" \"_Close\""}))
        << Report(walk.collisions);
}

TEST_F(AccessKeys, AreUniqueInEveryWindowAndMenuInEachLanguage) {
    DirectoryTree tree;
    tree.AddCategory("Arts");
    tree.AddSite("Museum", "http://127.0.0.1:9/museum");
    dir.Write("home.htm", "<html><head><title>Home</title></head><body>home</body></html>");
    GtkDialogs real;
    GtkSaveDialogs saving;
    for (const std::string& language : Languages()) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        if (language != "en") {
            ASSERT_STRNE(_("Go To Site"), "Go To Site") << "no catalog for " << language;
        }
        KeyWalk walk;
        test::RecordingHost host;
        SecondaryWindows secondary(host, nullptr);
        {
            frmMain main(services, PaneLinks{&secondary, nullptr});
            main.Load(tree);
            ASSERT_TRUE(RunUntil([&] { return main.get_mapped(); }));
            walk.Window(GTK_WIDGET(main.gobj()), "main window");
            frmBrows& window = secondary.OpenAddress(main.parts().wbMain, "about:blank");
            ASSERT_TRUE(RunUntil([&] { return window.get_mapped(); }));
            walk.Window(GTK_WIDGET(window.gobj()), "secondary window");

            DialogWalker dialogs(walk, GTK_RESPONSE_CANCEL);
            for (MsgButtons buttons : {MsgButtons::OKCancel, MsgButtons::YesNoCancel, MsgButtons::RetryCancel})
                real.MsgBox("?", buttons, MsgIcon::Question, "Question");
            (void)real.InputBox(_("New Site Name"), _("New Site Name"), "");
            saving.AskSaveFile(&main, dir.path(), "file.txt", [](std::optional<std::string>) {});
            window.commands().OpenFile();
            EXPECT_EQ(dialogs.walked, 6);
            secondary.DestroyAll();
        }
        EXPECT_GT(walk.keys, 20);
        EXPECT_TRUE(walk.collisions.empty()) << language << ":" << Report(walk.collisions);
    }
}

}  // namespace
}  // namespace quorvel
