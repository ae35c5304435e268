// Every window under a catalog that wraps each message in "[[" and "]]": a label, button, menu
// item, tooltip, title, placeholder or column header that shows up without the brackets never
// went through the catalog. Texts that are data (what the test itself put in: site names,
// addresses, page titles) are listed per window; texts without a letter (the clock, counts) say
// nothing to translate. Pictures drawn with Cairo and the read-me in the About box are not
// walked.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QuorvelConfig.h"
#include "about/AboutBox.h"
#include "about/frmAbout.h"
#include "app/frmSplash.h"
#include "app/frmUnload.h"
#include "browser/SecondaryWindows.h"
#include "common/I18n.h"
#include "directory/DirectoryTree.h"
#include "history/History.h"
#include "history/frmHistory.h"
#include "homepage/HomePagePopup.h"
#include "homepage/HomePageReader.h"
#include "homepage/frmBgColor.h"
#include "homepage/frmTemp.h"
#include "mainwindow/frmMain.h"
#include "platform/GtkDialogs.h"
#include "platform/Translations.h"
#include "platform/WindowLifetime.h"
#include "preferences/frmPreferences.h"
#include "search/SearchEngine.h"
#include "search/frmSearch.h"
#include "support/FixedHomePage.h"
#include "support/GuiEnvironment.h"
#include "support/MainLoopWait.h"
#include "support/MemorySettings.h"
#include "support/RecordingHost.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestServices.h"
#include "uninstall/Uninstall.h"

namespace quorvel {
namespace {

using test::RunUntil;

// Steps through whole UTF-8 characters, not bytes, so an accented or non-Latin letter counts as
// well. Text such as "12:30" and the empty string give false. The text has to be valid UTF-8.
bool HasLetter(const std::string& text) {
    for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
        if (g_unichar_isalpha(g_utf8_get_char(p))) return true;
    }
    return false;
}

// Only the two ends are compared, so the brackets must be the outermost characters: "[[Go To
// Site]]" passes, but the same text with a colon put on by the code, "[[Go To Site]]:", does not.
// The shortest text that passes is "[[]]".
bool Wrapped(const std::string& text) {
    return text.size() >= 4 && text.compare(0, 2, "[[") == 0 && text.compare(text.size() - 2, 2, "]]") == 0;
}

// Walks a window's widgets, the internal ones and the menus they open included, and lists the
// texts that did not come from the catalog.
class TextWalk {
public:
    // An entry in data excuses a text only when it equals the whole text after trimming: "News"
    // does not cover "News site".
    explicit TextWalk(std::set<std::string> data = {}) : data_(std::move(data)) {}

    // Window reads the title first, since the title is a property of the window and the walk
    // through the children would not bring it up. A window without a title is accepted.
    void Window(Gtk::Window& window) { Window(window.gobj()); }
    void Window(GtkWindow* window) {
        if (const char* title = gtk_window_get_title(window)) Check("title", title);
        Walk(GTK_WIDGET(window));
    }
    // For a part that is not a window of its own, such as a popup menu.
    void Widget(Gtk::Widget& widget) { Walk(widget.gobj()); }

    // The findings in the order of the walk, each as kind and text, for example "tooltip: Plain
    // tip". Empty means that nothing was missed.
    std::vector<std::string> unwrapped;

private:
    // Text passes if it has no letter, is listed as data or is wrapped. The spaces at both ends
    // are dropped for the comparison only, so "[[Name]] " passes, while a finding is reported with
    // its spaces.
    void Check(const char* what, const std::string& text) {
        std::string trimmed = text;
        while (!trimmed.empty() && g_ascii_isspace(trimmed.back())) trimmed.pop_back();
        while (!trimmed.empty() && g_ascii_isspace(trimmed.front())) trimmed.erase(0, 1);
        if (!HasLetter(trimmed) || data_.count(trimmed) || Wrapped(trimmed)) return;
        unwrapped.push_back(std::string(what) + ": " + text);
    }

    // Looks at one widget, then goes down into its submenu and children. Visibility is not asked
    // for, so hidden widgets are checked too, and a window can be walked before it is shown.
    void Walk(GtkWidget* widget) {
        // A widget can be reached by more than one path, for instance a submenu. The set makes
        // each one count once and ends the recursion if the paths form a circle.
        if (!walked_.insert(widget).second) return;
        if (g_autofree gchar* tip = gtk_widget_get_tooltip_text(widget)) Check("tooltip", tip);
        // gtk_label_get_text gives the text as displayed, without markup or mnemonic underscores,
        // so these cannot hide the brackets at the ends.
        if (GTK_IS_LABEL(widget)) Check("label", gtk_label_get_text(GTK_LABEL(widget)));
        if (GTK_IS_TOOL_BUTTON(widget)) {
            if (const char* label = gtk_tool_button_get_label(GTK_TOOL_BUTTON(widget))) Check("tool button", label);
        }
        if (GTK_IS_ENTRY(widget)) {
            // Only the hint is read. What the entry contains is not checked, so a default value
            // typed in by the code needs no place among the data.
            if (const char* hint = gtk_entry_get_placeholder_text(GTK_ENTRY(widget))) Check("placeholder", hint);
        }
        if (GTK_IS_TREE_VIEW(widget)) {
            // Columns are not widgets, so their titles are asked for here. Cell texts are drawn by
            // renderers and are not read. The list belongs to the caller, the columns in it do
            // not, hence g_list_free without freeing the elements.
            GList* columns = gtk_tree_view_get_columns(GTK_TREE_VIEW(widget));
            for (GList* c = columns; c; c = c->next) {
                if (const char* title = gtk_tree_view_column_get_title(GTK_TREE_VIEW_COLUMN(c->data)))
                    Check("column", title);
            }
            g_list_free(columns);
        }
        if (GTK_IS_MENU_ITEM(widget)) {
            // A submenu is not a child of its menu item, so the container step below would pass it
            // by.
            if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) Walk(submenu);
        }
        if (GTK_IS_CONTAINER(widget)) {
            // forall, unlike foreach, also hands over internal children, the parts a composite
            // widget builds for itself. The callback is a plain C function pointer and cannot
            // capture, so this travels as the user data.
            gtk_container_forall(
                GTK_CONTAINER(widget),
                [](GtkWidget* child, gpointer self) { static_cast<TextWalk*>(self)->Walk(child); }, this);
        }
    }

    std::set<std::string> data_;
    // Holds bare pointers without a reference, so a walk should not outlive its widgets: a new
    // widget at an old address would be taken for one already seen. The tests use a new TextWalk
    // for each window.
    std::set<GtkWidget*> walked_;
};

class UntranslatedText : public ::testing::Test, protected test::TestServices {
protected:
    static void SetUpTestSuite() {
        // "xx" is no language: only the test catalog answers it. LANGUAGE counts in any locale
        // but C, so the C locale's UTF-8 form stands in for the user's.
        g_setenv("LANGUAGE", "xx", TRUE);
        // Both variables have to be set before StartTranslations, and they overwrite what the
        // user's environment holds.
        g_setenv("LC_ALL", "C.UTF-8", TRUE);
        StartTranslations(QUORVEL_APP_DIR "/", config::kLocaleFromAppFolder);
        ASSERT_TRUE(test::StartGtk()) << "no display";
        // Without this check a catalog that did not load would show up as a long list of unwrapped
        // texts in each test instead of one clear cause.
        ASSERT_STREQ(_("Go To Site"), "[[Go To Site]]") << "the test catalog was not found";
    }

    void TearDown() override { RunDeferredNow(); }

    // The keyboard shortcuts window over window: its title and the titles of its groups and lines.
    // Its other texts (the search, the key names) are GTK's own.
    static void ExpectShortcutsTranslated(Gtk::Window& window) {
        // The shortcuts window is a separate toplevel, so walking its parent does not reach it. It
        // is found by type, visibility and parent; the parent tells the main window's from a
        // secondary window's. A failed wait leaves only this helper, and the calling test goes on.
        Gtk::Window* shortcuts = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            for (Gtk::Window* w : Gtk::Window::list_toplevels())
                if (dynamic_cast<Gtk::ShortcutsWindow*>(w) && w->get_visible() && w->get_transient_for() == &window)
                    shortcuts = w;
            return shortcuts != nullptr;
        }));
        std::vector<std::string> texts{shortcuts->get_title()};
        CollectTitles(GTK_WIDGET(shortcuts->gobj()), texts);
        // The loop below would pass with nothing but the window title, so this makes sure the
        // groups and lines were found: the title and at least ten more.
        EXPECT_GT(texts.size(), 10u);
        for (const std::string& text : texts) EXPECT_TRUE(Wrapped(text)) << text;
        shortcuts->hide();
    }
    // Collects depth first. A group is a container as well, so after its own title the walk goes
    // on to the lines in it.
    static void CollectTitles(GtkWidget* widget, std::vector<std::string>& texts) {
        if (GTK_IS_SHORTCUTS_GROUP(widget) || GTK_IS_SHORTCUTS_SHORTCUT(widget)) {
            g_autofree gchar* title = nullptr;
            g_object_get(widget, "title", &title, nullptr);
            // A missing title is kept as an empty string, which then fails Wrapped instead of
            // going unnoticed. g_object_get returned a copy, freed by g_autofree.
            texts.push_back(title ? title : "");
        }
        if (!GTK_IS_CONTAINER(widget)) return;
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) {
                CollectTitles(child, *static_cast<std::vector<std::string>*>(data));
            },
            &texts);
    }

    static std::string Report(const std::vector<std::string>& unwrapped) {
        std::string text;
        for (const auto& line : unwrapped) text += "\n  " + line;
        return text;
    }
};

// Proves that the walk can fail, as the other tests expect an empty list. Each button has one
// translated and one plain text, so exactly three findings remain, in walk order: the title, the
// first button's label, the second one's tooltip.
TEST_F(UntranslatedText, TheWalkFindsATextThatMissedTheCatalog) {
    Gtk::Window sample;
    sample.set_title("Sample");
    Gtk::Box box;
    Gtk::Button plain("Unwrapped");
    plain.set_tooltip_text(_("Go To Site"));
    Gtk::Button translated(_("Go To Site"));
    translated.set_tooltip_text("Plain tip");
    box.add(plain);
    box.add(translated);
    sample.add(box);
    TextWalk walk;
    walk.Window(sample);
    EXPECT_EQ(walk.unwrapped, (std::vector<std::string>{"title: Sample", "label: Unwrapped", "tooltip: Plain tip"}));
}

TEST_F(UntranslatedText, MainAndSecondaryBrowserWindows) {
    dir.Write("home.htm", "<html><head><title>Personal</title></head><body>home</body></html>");
    DirectoryTree tree;
    tree.AddCategory("Arts");
    tree.AddSite("Museum", "http://127.0.0.1:9/museum");
    test::RecordingHost host;
    SecondaryWindows secondary(host, nullptr);
    {
        // The inner block destroys main before secondary and host, which were declared earlier and
        // to which it holds links.
        frmMain main(services, PaneLinks{&secondary, nullptr});
        main.Load(tree);
        ASSERT_TRUE(RunUntil([&] { return main.get_mapped() && main.get_title() != ""; }));
        ASSERT_TRUE(RunUntil([&] { return !main.parts().wbMain.Busy(); }));
        // "Personal" is the title of the home page written above, so it is data wherever the
        // window shows it.
        TextWalk walk({"Personal"});
        walk.Window(main);
        EXPECT_TRUE(walk.unwrapped.empty()) << Report(walk.unwrapped);
        main.activate_action("show-help-overlay");
        ExpectShortcutsTranslated(main);

        frmBrows& window = secondary.OpenAddress(main.parts().wbMain, "about:blank");
        ASSERT_TRUE(RunUntil([&] { return window.get_mapped() && !window.browser().Busy(); }));
        TextWalk secondaryWalk({"about:blank"});
        secondaryWalk.Window(window);
        EXPECT_TRUE(secondaryWalk.unwrapped.empty()) << Report(secondaryWalk.unwrapped);
        window.activate_action("show-help-overlay");
        ExpectShortcutsTranslated(window);
        secondary.DestroyAll();
    }
}

TEST_F(UntranslatedText, SearchWindowAndItsMessages) {
    DirectoryTree tree;
    tree.AddCategory("Arts");
    tree.AddSite("Museum", "http://127.0.0.1:9/museum");
    SearchWindowSlot slot;
    frmSearch& search = slot.ShowFor(nullptr, services, tree, {});
    ASSERT_TRUE(RunUntil([&] { return search.get_mapped(); }));
    TextWalk walk;
    walk.Window(search);
    EXPECT_TRUE(walk.unwrapped.empty()) << Report(walk.unwrapped);

    // These messages are not on display in the walked window, so their texts are checked directly.
    for (SearchMessage m :
         {SearchMessage::InvalidSearchRequest, SearchMessage::NoResultsToSearch, SearchMessage::NoMatchesFound}) {
        EXPECT_TRUE(Wrapped(TextOf(m).title) && Wrapped(TextOf(m).text)) << TextOf(m).title;
    }
    EXPECT_TRUE(Wrapped(ContinueQuestion().title) && Wrapped(ContinueQuestion().text));
    for (const auto kind :
         {FoundLabel::Kind::MatchesFound, FoundLabel::Kind::MatchesRemaining, FoundLabel::Kind::SitesFound}) {
        EXPECT_TRUE(Wrapped(FoundLabel{kind, 3}.Text())) << FoundLabel{kind, 3}.Text();
    }
    // The exact text shows that the numbers are filled in inside the brackets, so the sentence is
    // translated as one message and not put together from pieces.
    EXPECT_EQ((ScanLabel{ScanLabel::Kind::ScanningSite, 2, 9}.Text()), "[[Scanning Site 2 of 9]]");
}

using test::FixedPageSource;
using test::NoWriter;

TEST_F(UntranslatedText, HomePageEditorColourChooserAndAddThisPage) {
    auto source = std::make_unique<FixedPageSource>();
    source->page.PageTitle = "My Page";
    source->page.Headings = {"News", "Mail", "Shops", "Fun"};
    source->page.Sites[0][0] = HomeSite{"http://news.example/", "News site"};
    source->page.SiteCounts[0] = 1;
    HomePageModel model;
    NoWriter writer;
    // The page has to be filled in before this line: the move leaves source empty.
    frmTemp editor(services, model, writer, std::move(source));
    editor.Open([] {});
    // Waits for the title as well as the window, so that the walk sees the editor with its page
    // loaded.
    ASSERT_TRUE(RunUntil([&] { return editor.get_visible() && editor.parts().txtTitle.get_text() == "My Page"; }));
    const std::set<std::string> page{"My Page", "News", "Mail", "Shops", "Fun", "News site", "http://news.example/"};
    TextWalk walk(page);
    walk.Window(editor);
    EXPECT_TRUE(walk.unwrapped.empty()) << Report(walk.unwrapped);

    editor.parts().optColor[0].set_active(true);
    frmBgColor* chooser = editor.ColorChooser();
    ASSERT_NE(chooser, nullptr);
    // Hovering comes before the walk so that the colour name label has a text to check.
    chooser->Hover(45);
    TextWalk chooserWalk;
    chooserWalk.Window(*chooser);
    EXPECT_TRUE(chooserWalk.unwrapped.empty()) << Report(chooserWalk.unwrapped);
    EXPECT_EQ(chooser->parts().lblColorName.get_text(), "[[FUCHIA]]");
    chooser->Click(0);
    editor.parts().cmdDone.clicked();

    HomePageReader reader;
    // Both answers are also in page, so the popup may show either without being reported.
    struct Host : HomePageHost {
        void SetCategoryCaptions(const std::array<std::string, kHomeCategories>&) override {}
        std::string CurrentAddress() override { return "http://news.example/"; }
        std::string CurrentLocationName() override { return "News"; }
        void Reload() override {}
    } host;
    HomePagePopup popup(services, model, reader, host);
    popup.SetCaptions({"News", "Mail", "Shops", "Fun"});
    TextWalk popupWalk(page);
    popupWalk.Widget(popup.parts().mnuHeadNames);
    EXPECT_TRUE(popupWalk.unwrapped.empty()) << Report(popupWalk.unwrapped);
}

TEST_F(UntranslatedText, PreferencesAboutSplashAndClosingNotice) {
    frmPreferences preferences(services, {});
    preferences.show();
    test::RunPending();
    TextWalk walk;
    walk.Window(preferences);
    EXPECT_TRUE(walk.unwrapped.empty()) << Report(walk.unwrapped);

    frmAbout about(services, 2026);
    about.show();
    ASSERT_TRUE(RunUntil([&] { return about.get_mapped(); }));
    std::set<std::string> mail;
    // The addresses come from the same list the box uses, so a changed link needs no change here.
    for (const AboutLink& link : AboutLinks()) mail.insert(link.mailTarget);
    TextWalk aboutWalk(mail);
    aboutWalk.Window(about);
    EXPECT_TRUE(aboutWalk.unwrapped.empty()) << Report(aboutWalk.unwrapped);

    frmSplash splash;
    splash.SetInfo(_("Starting Quorvel"));
    TextWalk splashWalk({config::kContactEmail});
    splashWalk.Window(splash);
    EXPECT_TRUE(splashWalk.unwrapped.empty()) << Report(splashWalk.unwrapped);

    frmUnload notice;
    TextWalk noticeWalk;
    noticeWalk.Window(notice);
    EXPECT_TRUE(noticeWalk.unwrapped.empty()) << Report(noticeWalk.unwrapped);
}

TEST_F(UntranslatedText, HistoryWindowAndItsMessages) {
    const std::string folder = dir.path() + "history/";
    {
        // The block closes this database before History opens the same folder.
        HistoryDatabase db;
        ASSERT_EQ(db.Open(folder).state, HistoryOpening::State::Opened);
        ASSERT_TRUE(db.RecordVisit("https://example.org/museum", "Museum", g_get_real_time()).ok());
    }
    History history(folder);
    HistoryWindowSlot slot;
    frmHistory& window = slot.ShowFor(nullptr, services, history, {});
    ASSERT_TRUE(RunUntil([&] { return window.get_mapped() && !window.Filling(); }));
    ASSERT_EQ(window.lvwHistory.get_model()->children().size(), 1u);
    TextWalk walk({"Museum", "https://example.org/museum"});
    walk.Window(window);
    EXPECT_TRUE(walk.unwrapped.empty()) << Report(walk.unwrapped);
    // The walk would accept a count label that is empty or only a number; this demands a wrapped
    // message.
    EXPECT_TRUE(Wrapped(window.lblCount.get_text())) << window.lblCount.get_text();
    slot.Unload();

    HistoryOpening damaged{HistoryOpening::State::StartedAnew, folder + "history.sqlite.bak", {}};
    HistoryOpening unavailable{HistoryOpening::State::Unavailable, {}, {75, "locked"}};
    EXPECT_TRUE(Wrapped(HistoryOpeningMessage(damaged))) << HistoryOpeningMessage(damaged);
    EXPECT_TRUE(Wrapped(HistoryOpeningMessage(unavailable))) << HistoryOpeningMessage(unavailable);
}

// The real message and input boxes: walked while they wait for their answer, then answered.
TEST_F(UntranslatedText, UninstallQuestionAndInputBoxThroughTheRealDialogs) {
    GtkDialogs real;
    std::vector<std::string> unwrapped;
    int walked = 0;
    // The dialog calls return only once answered, so the timer has to be running before them. It
    // looks every 50 ms and stays connected until disconnect. response is captured by value
    // because the parameter is gone when the timer fires.
    auto answerWhenShown = [&](int response) {
        return Glib::signal_timeout().connect(
            [&, response] {
                GList* windows = gtk_window_list_toplevels();
                for (GList* w = windows; w; w = w->next) {
                    if (!GTK_IS_DIALOG(w->data) || !gtk_widget_get_mapped(GTK_WIDGET(w->data))) continue;
                    TextWalk walk;
                    walk.Window(GTK_WINDOW(w->data));
                    unwrapped.insert(unwrapped.end(), walk.unwrapped.begin(), walk.unwrapped.end());
                    ++walked;
                    gtk_dialog_response(GTK_DIALOG(w->data), response);
                    // The list holds no references and the response may destroy the dialog, so the
                    // loop stops here and does not touch the remaining windows.
                    break;
                }
                g_list_free(windows);
                return true;
            },
            50);
    };
    sigc::connection answering = answerWhenShown(1);  // the second button: No
    EXPECT_FALSE(ConfirmUninstall(real));
    // Disconnecting before answering is reused matters: the first timer would otherwise keep
    // running and answer the input box with 1.
    answering.disconnect();
    answering = answerWhenShown(GTK_RESPONSE_CANCEL);
    // Cancel has to give no value at all, not the default text.
    EXPECT_FALSE(real.InputBox(_("New Site Name"), _("New Site Name"), "http://").has_value());
    answering.disconnect();
    // One walk for each dialog. Without this, a dialog that was never walked would leave unwrapped
    // empty and pass.
    EXPECT_EQ(walked, 2);
    EXPECT_TRUE(unwrapped.empty()) << Report(unwrapped);
}

}  // namespace
}  // namespace quorvel
