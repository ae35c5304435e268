// The main window's edit, find, print and open commands under Xvfb, driven by real key presses
// (XTest) on local pages: which of the address box and the page each command acts on, the Edit
// menu's enabling, the find bar, and GTK's print and open dialogs.
#include <gtest/gtest.h>
#include <gtk/gtkunixprint.h>
#include <gtkmm.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "browser/DownloadList.h"
#include "browser/PageCommands.h"
#include "browser/SecondaryWindows.h"
#include "mainwindow/frmMain.h"
#include "platform/SaveDialogs.h"
#include "platform/SettingsStore.h"
#include "support/DialogDriver.h"
#include "support/GuiEnvironment.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"
#include "support/MemorySettings.h"
#include "support/RecordingHost.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedSaveDialogs.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "support/TestServices.h"

// Last: X11's macros clash with names in the headers above.
#include "support/XTestInput.h"

namespace quorvel {
namespace {

using test::DialogDriver;
using test::RunUntil;
using namespace std::chrono_literals;

std::string FileURI(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string result(uri);
    g_free(uri);
    return result;
}

using test::xinput::Press;
using test::xinput::Type;

const char* kPage =
    "<html><head><title>Edit page</title></head><body>"
    "<p id='t'>apple pear apple plum apple</p><input id='f' value=''>"
    "</body></html>";

class EditCommandsGuiTest : public ::testing::Test, protected test::TestServices {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }

    void SetUp() override {
        dir.Write("home.htm", "<html><head><title>Personal</title></head><body>home</body></html>");
        page = dir.Write("edit.htm", kPage);
        pageURI = FileURI(page);
        DirectoryTree tree;
        tree.AddCategory("Arts");
        tree.AddSite("Local page", pageURI);
        downloads = std::make_unique<DownloadList>(saves);
        secondary = std::make_unique<SecondaryWindows>(host, downloads.get());
        window = std::make_unique<frmMain>(services, PaneLinks{secondary.get(), downloads.get()});
        test::Join(*window);
        window->Load(tree);
        ASSERT_TRUE(
            RunUntil([this] { return window->get_mapped() && window->parts().panes.get_allocated_width() > 1; }));
        window->present();
        ASSERT_TRUE(RunUntil([this] { return window->is_active(); })) << "the window has no input focus";
        window->pane().Navigate(pageURI);
        ASSERT_TRUE(RunUntil([this] {
            return Address() == pageURI && !window->parts().wbMain.Busy() &&
                   window->get_title() == "Quorvel - Edit page";
        }));
        clipboard = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD);
    }

    void TearDown() override {
        window.reset();
        secondary.reset();
        downloads.reset();
        test::RunPending();
    }

    PageCommands& commands() { return window->pageCommands(); }
    Gtk::Entry& entry() { return *window->parts().chrome.cmbURL.get_entry(); }
    std::string Address() { return window->parts().chrome.cmbURL.get_entry_text(); }

    void FocusAddress(int start, int end) {
        entry().grab_focus();
        entry().select_region(start, end);
    }
    void FocusPage() {
        window->parts().wbMain.GrabFocus();
        ASSERT_TRUE(RunUntil([this] { return window->get_focus() == &window->parts().wbMain.widget(); }));
        // The page takes the focus later, and resets its selection then.
        ASSERT_TRUE(RunUntil([this] { return Evaluate("String(document.hasFocus())") == "true"; }));
    }

    // Runs a script in the page; its result as text.
    std::string Evaluate(const std::string& script) {
        std::string text;
        bool finished = false;
        struct Answer {
            std::string* text;
            bool* finished;
        } answer{&text, &finished};
        webkit_web_view_evaluate_javascript(
            window->parts().wbMain.view(), script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
                auto* a = static_cast<Answer*>(data);
                if (JSCValue* value =
                        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
                    gchar* s = jsc_value_to_string(value);
                    *a->text = s ? s : "";
                    g_free(s);
                    g_object_unref(value);
                }
                *a->finished = true;
            },
            &answer);
        EXPECT_TRUE(RunUntil([&finished] { return finished; }));
        return text;
    }

    // The page's selection type, asked afresh.
    std::string PageType() {
        commands().QueryPageSelection();
        EXPECT_TRUE(RunUntil([this] { return !commands().PageSelectionPending(); }));
        return commands().PageSelectionType().value_or("(unreadable)");
    }

    std::string ClipboardText() { return clipboard->wait_for_text(); }
    void SetClipboard(const std::string& text) {
        clipboard->set_text(text);
        ASSERT_TRUE(RunUntil([this, text] { return ClipboardText() == text; }));
    }
    void EmptyClipboard() {
        clipboard->set_text("x");
        clipboard->clear();
        ASSERT_TRUE(
            RunUntil([this] { return !clipboard->wait_is_text_available() && !commands().ClipboardHasText(); }));
    }

    ScriptedSaveDialogs saves;
    test::RecordingHost host;
    std::unique_ptr<DownloadList> downloads;
    std::unique_ptr<SecondaryWindows> secondary;
    std::unique_ptr<frmMain> window;
    Glib::RefPtr<Gtk::Clipboard> clipboard;
    std::string page, pageURI;
};

TEST_F(EditCommandsGuiTest, CutAndCopyTakeTheAddressSelectionEvenWithTheFocusInThePage) {
    FocusAddress(0, 4);  // "file"
    FocusPage();
    // Selecting in the page takes the primary selection, and GTK's entry drops its own then.
    Evaluate("getSelection().selectAllChildren(document.getElementById('t'))");
    ASSERT_TRUE(RunUntil([this] { return PageType() == "Range"; }));
    EXPECT_EQ(commands().AddressSelText(), "file");

    Press(XK_c, true);
    EXPECT_TRUE(RunUntil([this] { return ClipboardText() == "file"; })) << ClipboardText();
    Press(XK_x, true);
    EXPECT_TRUE(RunUntil([this] { return Address() == pageURI.substr(4); })) << Address();
    EXPECT_EQ(ClipboardText(), "file");

    // Nothing selected in the address box any more: Copy copies the page's selection.
    Press(XK_c, true);
    EXPECT_TRUE(RunUntil([this] { return ClipboardText() == "apple pear apple plum apple"; })) << ClipboardText();
    // The tool bar's buttons do the same.
    SetClipboard("other");
    window->Toolbar2_ButtonClick(2);
    EXPECT_TRUE(RunUntil([this] { return ClipboardText() == "apple pear apple plum apple"; }));
}

TEST_F(EditCommandsGuiTest, CopyWithNothingSelectedKeepsWhatTheClipboardHeld) {
    ASSERT_EQ(PageType(), "None");
    struct Case {
        const char* how;
        std::function<void()> copy;
    };
    const Case cases[] = {
        {"tool bar", [this] { window->Toolbar2_ButtonClick(2); }},
        {"menu", [this] { window->parts().mnuBar.mnuCopy.activate(); }},
        {"Ctrl+C in the page",
         [this] {
             FocusPage();
             Press(XK_c, true);
         }},
        {"Ctrl+C in the tree",
         [this] {
             window->parts().Picture1.tvwMain.grab_focus();
             Press(XK_c, true);
         }},
        {"Ctrl+C in the address box",
         [this] {
             FocusAddress(0, 0);
             Press(XK_End);  // a key, not the program, ends the selection that the focus made
             Press(XK_c, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SetClipboard("KEEPME");
        c.copy();
        // Must not happen: the page is asked first and would copy a moment later.
        test::RunFor(300ms);
        Evaluate("1");
        EXPECT_EQ(ClipboardText(), "KEEPME");
    }
    // A caret in a form field is no selection either.
    Evaluate("document.getElementById('f').value = 'typed'; document.getElementById('f').focus()");
    FocusPage();
    window->Toolbar2_ButtonClick(2);
    test::RunFor(300ms);  // must not happen, as above
    EXPECT_EQ(ClipboardText(), "KEEPME");
    // Text selected in it is.
    Evaluate("document.getElementById('f').select()");
    window->Toolbar2_ButtonClick(2);
    EXPECT_TRUE(RunUntil([this] { return ClipboardText() == "typed"; })) << ClipboardText();
}

TEST_F(EditCommandsGuiTest, PasteGoesToTheAddressBoxOnlyWhileItHasTheFocus) {
    Evaluate("document.getElementById('f').focus()");
    FocusPage();
    SetClipboard("pasted");
    Press(XK_v, true);
    EXPECT_TRUE(RunUntil([this] { return Evaluate("document.getElementById('f').value") == "pasted"; }));
    EXPECT_EQ(Address(), pageURI);

    FocusAddress(0, 4);
    Press(XK_v, true);
    EXPECT_TRUE(RunUntil([this] { return Address() == "pasted" + pageURI.substr(4); })) << Address();

    // No text on the clipboard: the selection goes all the same.
    EmptyClipboard();
    entry().select_region(0, 6);
    Press(XK_v, true);
    EXPECT_TRUE(RunUntil([this] { return Address() == pageURI.substr(4); })) << Address();
}

TEST_F(EditCommandsGuiTest, LineBreaksPastedIntoEitherKindOfAddressBoxAreDropped) {
    const std::string pasted = "http://caf\xc3\xa9.example/page2.html\nsecond line\n";
    const std::string expected = "http://caf\xc3\xa9.example/page2.htmlsecond line";
    SetClipboard(pasted);
    // Paste with the focus in the box.
    FocusAddress(0, -1);
    Press(XK_v, true);
    EXPECT_TRUE(RunUntil([&] { return Address() == expected; })) << Address();
    // GTK's own paste (the box's context menu, the middle button) too.
    entry().set_text("");
    entry().paste_clipboard();
    EXPECT_TRUE(RunUntil([&] { return Address() == expected; })) << Address();
    // The secondary window's box.
    ASSERT_NE(secondary->OpenWindow(window->parts().wbMain), nullptr);
    Gtk::Entry& other = *secondary->Newest()->chrome().cmbURL.get_entry();
    other.paste_clipboard();
    EXPECT_TRUE(RunUntil([&] { return other.get_text() == expected; })) << other.get_text();
}

TEST_F(EditCommandsGuiTest, SelectAllTypedInTheAddressBoxSelectsThePage) {
    FocusAddress(0, 4);
    ASSERT_EQ(PageType(), "None");
    Press(XK_a, true);
    EXPECT_TRUE(RunUntil([this] { return PageType() == "Range"; }));
    // The page took the primary selection, and GTK's entry dropped its own: the box still
    // holds its selection for the commands.
    EXPECT_EQ(commands().AddressSelText(), "file");
    EXPECT_EQ(window->get_focus(), &entry());
    Press(XK_c, true);
    EXPECT_TRUE(RunUntil([this] { return ClipboardText() == "file"; })) << ClipboardText();
    // A key that moves the caret ends the selection.
    Press(XK_End);
    EXPECT_EQ(commands().AddressSelText(), "");
}

TEST_F(EditCommandsGuiTest, EditMenuIsEnabledFromTheStateWhenItOpens) {
    Gtk::Menu& menu = *window->parts().mnuBar.mnuEdit.get_submenu();
    auto enabled = [this] {
        return std::make_tuple(window->parts().mnuBar.mnuCut.get_sensitive(),
                               window->parts().mnuBar.mnuCopy.get_sensitive(),
                               window->parts().mnuBar.mnuPaste.get_sensitive());
    };
    auto open = [&] {
        menu.show();
        EXPECT_TRUE(RunUntil([this] { return !commands().PageSelectionPending(); }));
    };
    FocusPage();
    EmptyClipboard();
    open();
    EXPECT_EQ(enabled(), std::make_tuple(false, false, false));
    EXPECT_TRUE(window->parts().mnuBar.mnuSelectAll.get_sensitive());
    // The tool bar's Cut, Copy and Paste work whatever the menu says: they are never disabled.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(window->parts().CoolBar1.Toolbar2Buttons[i]->get_child()->get_sensitive()) << i;
    menu.hide();
    // Closed, the items take their shortcuts again.
    EXPECT_EQ(enabled(), std::make_tuple(true, true, true));

    // Text arriving on the clipboard while the menu is up enables Paste there and then.
    open();
    clipboard->set_text("later");
    EXPECT_TRUE(RunUntil([this] { return window->parts().mnuBar.mnuPaste.get_sensitive(); }));
    EXPECT_FALSE(window->parts().mnuBar.mnuCopy.get_sensitive());
    menu.hide();

    Press(XK_a, true);
    ASSERT_TRUE(RunUntil([this] { return PageType() == "Range"; }));
    open();
    EXPECT_EQ(enabled(), std::make_tuple(true, true, true));
    menu.hide();

    // A selection in the address box alone enables Cut and Copy too.
    Evaluate("getSelection().removeAllRanges()");
    ASSERT_EQ(PageType(), "None");
    FocusAddress(0, 4);
    FocusPage();
    open();
    EXPECT_TRUE(window->parts().mnuBar.mnuCut.get_sensitive());
    menu.hide();
}

TEST_F(EditCommandsGuiTest, FindBarSearchesAsYouTypeAndEscapeClosesIt) {
    window->parts().Picture1.tvwMain.grab_focus();
    Press(XK_f, true);
    ASSERT_TRUE(RunUntil([this] { return commands().findBar() && commands().findBar()->IsOpen(); }));
    FindBar& bar = *commands().findBar();
    ASSERT_TRUE(RunUntil([&] { return window->get_focus() == &bar.txtFind; }));

    Type("apple");
    EXPECT_TRUE(RunUntil([&] { return bar.Report() == "3 matches"; })) << bar.Report();
    Press(XK_Return);
    Press(XK_Up);
    Type("x");
    EXPECT_TRUE(RunUntil([&] { return bar.Report() == "Not found"; })) << bar.Report();

    Press(XK_Escape);
    EXPECT_TRUE(RunUntil([&] { return !bar.IsOpen(); }));
    EXPECT_EQ(window->get_focus(), &window->parts().wbMain.widget());

    // Again from the address box: the bar comes back with the last search selected.
    FocusAddress(0, 0);
    Press(XK_f, true);
    ASSERT_TRUE(RunUntil([&] { return bar.IsOpen() && window->get_focus() == &bar.txtFind; }));
    int start = 0, end = 0;
    bar.txtFind.get_selection_bounds(start, end);
    EXPECT_EQ(end - start, 6);
    Type("plum");
    EXPECT_TRUE(RunUntil([&] { return bar.Report() == "1 match"; })) << bar.Report();
    // The page selects the match of the whole text (the count of a shorter one may read the
    // same), and with it takes the primary selection, which would empty the box's selection.
    EXPECT_TRUE(RunUntil([this] { return Evaluate("getSelection().toString()") == "plum"; }));
    // The edit shortcuts edit the search text while it has the focus.
    Press(XK_a, true);
    Press(XK_c, true);
    EXPECT_TRUE(RunUntil([this] { return ClipboardText() == "plum"; })) << ClipboardText();
    bar.Close();
}

TEST_F(EditCommandsGuiTest, FindBarCountsAgainOnEveryPageAndEscapeClosesItWhileAPageLoads) {
    const std::string other = FileURI(dir.Write("other.htm", "<title>Other</title><p>apple and apple</p>"));
    Press(XK_f, true);
    ASSERT_TRUE(RunUntil([this] { return commands().findBar() && commands().findBar()->IsOpen(); }));
    FindBar& bar = *commands().findBar();
    ASSERT_TRUE(RunUntil([&] { return window->get_focus() == &bar.txtFind; }));
    Type("apple");
    ASSERT_TRUE(RunUntil([&] { return bar.Report() == "3 matches"; })) << bar.Report();

    // A new page, and back: the count is the page's on view, with nothing pressed.
    window->pane().Navigate(other);
    EXPECT_TRUE(RunUntil([&] { return window->get_title() == "Quorvel - Other" && bar.Report() == "2 matches"; }))
        << bar.Report();
    window->pane().GoBack();
    EXPECT_TRUE(RunUntil([&] { return window->get_title() == "Quorvel - Edit page" && bar.Report() == "3 matches"; }))
        << bar.Report();

    // A page that takes a minute to arrive: Escape in the find box closes the bar.
    test::LoopbackServer server(
        [](const test::LoopbackServer::Request&) { return test::LoopbackServer::Response::MinuteLongPage(); });
    window->pane().Navigate(server.URL("/slow"));
    ASSERT_TRUE(RunUntil([&] { return server.Sending() > 0 && window->parts().wbMain.Busy(); }));
    ASSERT_EQ(window->get_focus(), &bar.txtFind);
    Press(XK_Escape);
    EXPECT_TRUE(RunUntil([&] { return !bar.IsOpen(); }));
    window->parts().wbMain.Stop();
}

TEST_F(EditCommandsGuiTest, TheStatusBarShowsARunningDownloadWithItsCancelButton) {
    test::LoopbackServer server([](const test::LoopbackServer::Request&) {
        test::LoopbackServer::Response r;
        r.contentType = "application/octet-stream";
        r.headers = {{"Content-Disposition", "attachment; filename=\"big.bin\""}};
        r.body = std::string(64 * 1024 * 60, 'b');
        r.chunk = 64 * 1024;
        r.chunkDelay = 500ms;
        return r;
    });
    saves.respond = [this](const ScriptedSaveDialogs::Asked&) { return dir.path() + "big.bin"; };
    StatusBar& bar = window->parts().sbMain;
    window->pane().Navigate(server.URL("/big"));
    ASSERT_TRUE(RunUntil([&] { return bar.DownloadItems().size() == 1; }));
    EXPECT_EQ(bar.DownloadItems()[0]->label.get_text(), "big.bin");
    // Escape in the window cancels it, once the load that became the download has ended (a page
    // still loading takes the first Escape; on a busy machine that end can come late).
    ASSERT_TRUE(RunUntil([&] { return !window->parts().wbMain.Busy(); }));
    window->parts().wbMain.GrabFocus();
    Press(XK_Escape);
    EXPECT_TRUE(RunUntil([&] { return bar.DownloadItems().empty(); }));
    EXPECT_EQ(bar.sbPanel1.get_text(), "Download of big.bin cancelled");
    EXPECT_TRUE(RunUntil([this] { return downloads->Running() == 0; }));
    EXPECT_FALSE(g_file_test((dir.path() + "big.bin").c_str(), G_FILE_TEST_EXISTS));
}

// Chooses Print to File in the print dialog, as the user clicks it in the list of printers; false
// while the list does not hold it yet.
bool ChoosePrintToFile(GtkWindow* dialog) {
    GtkTreeView* list = nullptr;
    std::function<void(GtkWidget*)> find = [&](GtkWidget* widget) {
        if (!list && GTK_IS_TREE_VIEW(widget)) list = GTK_TREE_VIEW(widget);
        if (!list && GTK_IS_CONTAINER(widget)) {
            g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(widget));
            for (GList* c = children; c; c = c->next) find(GTK_WIDGET(c->data));
        }
    };
    find(GTK_WIDGET(dialog));
    GtkTreeModel* model = list ? gtk_tree_view_get_model(list) : nullptr;
    GtkTreeIter row;
    for (bool more = model && gtk_tree_model_get_iter_first(model, &row); more;
         more = gtk_tree_model_iter_next(model, &row)) {
        for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column) {
            if (!g_type_is_a(gtk_tree_model_get_column_type(model, column), G_TYPE_OBJECT)) continue;
            g_autoptr(GObject) object = nullptr;
            gtk_tree_model_get(model, &row, column, &object, -1);
            if (object && GTK_IS_PRINTER(object) && gtk_printer_is_virtual(GTK_PRINTER(object))) {
                gtk_tree_selection_select_iter(gtk_tree_view_get_selection(list), &row);
                return true;
            }
        }
    }
    return false;
}

TEST_F(EditCommandsGuiTest, PrintShowsGtksDialogAndCancelDoesNothing) {
    const std::string title = window->get_title();
    bool answered = false;
    std::string printToFile;
    DialogDriver driver("GtkPrintUnixDialog", [&](GtkWindow* dialog) {
        auto* print = GTK_PRINT_UNIX_DIALOG(dialog);
        GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(print);
        if (!printer || !gtk_printer_is_virtual(printer)) {
            ChoosePrintToFile(dialog);
            return false;
        }
        // Print to File proposes the user's folder for documents and the page's title.
        g_autoptr(GtkPrintSettings) settings = gtk_print_unix_dialog_get_settings(print);
        const gchar* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
        if (!uri || !*uri) return false;
        printToFile = uri;
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        answered = true;
        return true;
    });
    Press(XK_p, true);
    ASSERT_TRUE(RunUntil([&] { return answered; }));
    test::RunFor(200ms);  // must not happen: a navigation or a message after Cancel
    EXPECT_EQ(Address(), pageURI);
    EXPECT_EQ(window->get_title(), title);
    EXPECT_TRUE(dialogs.shown().empty());
    const gchar* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    const std::string folder = documents && g_file_test(documents, G_FILE_TEST_IS_DIR) ? documents : g_get_home_dir();
    EXPECT_EQ(printToFile, FileURI(folder + "/Edit page.pdf"));
}

TEST_F(EditCommandsGuiTest, OpenShowsTheDialogAndOpensTheChosenFile) {
    const std::string other = dir.Write("other.htm", "<html><head><title>Other</title></head><body>o</body></html>");
    // Cancel first: nothing changes.
    std::string title, folder;
    std::vector<std::string> filterNames;
    bool htmlSelected = false, htmlMatches = false, textMatches = true;
    int step = 0;
    std::chrono::steady_clock::time_point lastKeys{};
    DialogDriver driver("GtkFileChooserDialog", [&](GtkWindow* dialog) {
        auto* chooser = GTK_FILE_CHOOSER(dialog);
        if (step == 0) {
            title = gtk_window_get_title(dialog);
            gchar* current = gtk_file_chooser_get_current_folder(chooser);
            if (!current) return false;  // not yet known
            folder = current;
            g_free(current);
            GSList* filters = gtk_file_chooser_list_filters(chooser);
            for (GSList* f = filters; f; f = f->next)
                filterNames.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
            g_slist_free(filters);
            GtkFileFilter* current_filter = gtk_file_chooser_get_filter(chooser);
            htmlSelected = current_filter && std::string(gtk_file_filter_get_name(current_filter)) == "HTML Documents";
            auto matches = [&](const char* name) {
                GtkFileFilterInfo info{};
                info.contains = GtkFileFilterFlags(GTK_FILE_FILTER_DISPLAY_NAME | GTK_FILE_FILTER_FILENAME);
                info.display_name = name;
                info.filename = name;
                return current_filter && gtk_file_filter_filter(current_filter, &info);
            };
            htmlMatches = matches("a.htm") && matches("B.HTML");
            textMatches = matches("c.txt");
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            step = 1;
            return true;
        }
        if (step == 2) {
            gtk_file_chooser_set_filename(chooser, other.c_str());
            gchar* chosen = gtk_file_chooser_get_filename(chooser);
            const bool ready = chosen && other == chosen;
            g_free(chosen);
            if (!ready) return false;  // the folder is still loading
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
            step = 3;
            return true;
        }
        if (step == 4 || step == 6) {
            // A name typed into the location field, of a file that does not exist. Keys sent
            // through the X server arrive a while later on a busy machine: each action is given
            // a second to show before it is tried again, or a half-typed name would be wiped
            // and typed anew for ever.
            const auto now = std::chrono::steady_clock::now();
            if (now - lastKeys < std::chrono::seconds(1)) return false;
            GtkWidget* focus = gtk_window_get_focus(dialog);
            if (!focus || !GTK_IS_ENTRY(focus)) {
                Press(XK_l, true);
                lastKeys = now;
                return false;
            }
            if (std::string(gtk_entry_get_text(GTK_ENTRY(focus))) != "missing") {
                gtk_editable_delete_text(GTK_EDITABLE(focus), 0, -1);
                Type("missing");
                lastKeys = now;
                return false;
            }
            lastKeys = {};
            ++step;
            Press(XK_Return);
            return true;
        }
        if (step == 5 && !dialogs.shown().empty()) {  // back after No
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            step = 6;
            return true;
        }
        return false;
    });

    Press(XK_o, true);
    ASSERT_TRUE(RunUntil([&] { return step == 1; }));
    test::RunFor(200ms);  // must not happen: a navigation after Cancel
    EXPECT_EQ(title, "Quorvel - Open File Dialog");
    EXPECT_EQ(folder + "/", dir.path());
    EXPECT_EQ(filterNames, (std::vector<std::string>{"HTML Documents", "All Files"}));
    EXPECT_TRUE(htmlSelected);
    EXPECT_TRUE(htmlMatches);
    EXPECT_FALSE(textMatches);
    EXPECT_EQ(Address(), pageURI);

    step = 2;
    window->parts().mnuBar.mnuOpen.activate();
    ASSERT_EQ(step, 3);
    EXPECT_TRUE(RunUntil([&] { return Address() == FileURI(other) && window->get_title() == "Quorvel - Other"; }))
        << Address() << " " << window->get_title();
    EXPECT_TRUE(dialogs.shown().empty());

    // The question before a name that does not exist comes back; No returns to the dialog.
    const std::string missing = dir.path() + "missing.html";  // the default extension added
    const std::string before = Address();
    dialogs.AnswerMsgBox(MsgResult::No);
    step = 4;
    window->parts().mnuBar.mnuOpen.activate();
    ASSERT_EQ(step, 6);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Quorvel - Open File Dialog");
    EXPECT_EQ(dialogs.shown()[0].text, OpenCreatePrompt(missing));
    EXPECT_EQ(dialogs.shown()[0].buttons, MsgButtons::YesNo);
    test::RunFor(200ms);  // must not happen: a navigation after No
    EXPECT_EQ(Address(), before);

    // Yes: the pane goes to the file, and WebKit shows its error page for it.
    dialogs.AnswerMsgBox(MsgResult::Yes);
    window->parts().mnuBar.mnuOpen.activate();
    EXPECT_EQ(step, 7);
    EXPECT_TRUE(RunUntil([&] { return Address() == FileURI(missing) && !window->parts().wbMain.Busy(); })) << Address();
}

}  // namespace
}  // namespace quorvel
