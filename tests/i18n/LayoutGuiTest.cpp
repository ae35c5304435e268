// Every window laid out for its texts, in English, under the long test catalog "xl" (each
// message 40% longer) and in each shipped language: no text is cut and no two controls overlap.
// A window is walked once it has been laid out and painted, its internal widgets included:
// - a label is cut when it has less room than it asks for (its width when it does not wrap, the
//   height its lines take at the width it got when it does), or when it shows an ellipsis; a
//   read-only text box is cut when its text is wider than the box;
// - a control is cut when it reaches past the edge of the control that holds it (or of the
//   screen), except inside what scrolls (a list, a text view, a viewport);
// - two controls overlap when the rectangles of two children of one container meet, except where
//   a container lays them over one another on purpose (an overlay's layers, a scrolled window's
//   scroll bars).
// Texts that are data (page titles, addresses, the status line) may be ellipsized: each window
// lists those it shows.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QuorvelConfig.h"
#include "about/AboutBox.h"
#include "about/frmAbout.h"
#include "app/frmSplash.h"
#include "app/frmUnload.h"
#include "browser/FindBar.h"
#include "browser/NotAnsweringBar.h"
#include "browser/PageCommands.h"
#include "browser/SecondaryWindowRules.h"
#include "browser/SecondaryWindows.h"
#include "common/I18n.h"
#include "directory/DirectoryTree.h"
#include "history/History.h"
#include "history/frmHistory.h"
#include "homepage/ColorTable.h"
#include "homepage/HomePagePopup.h"
#include "homepage/HomePageReader.h"
#include "homepage/frmBgColor.h"
#include "homepage/frmTemp.h"
#include "mainwindow/frmMain.h"
#include "platform/GtkDialogs.h"
#include "platform/Translations.h"
#include "platform/Twips.h"
#include "platform/WindowLifetime.h"
#include "platform/WindowPicture.h"
#include "preferences/frmPreferences.h"
#include "search/SearchEngine.h"
#include "search/frmSearch.h"
#include "support/FixedHomePage.h"
#include "support/GuiEnvironment.h"
#include "support/MainLoopWait.h"
#include "support/RecordingHost.h"
#include "support/TestServices.h"
#include "uninstall/Uninstall.h"

namespace quorvel {
namespace {

using test::RunUntil;

// The first text inside a widget, to tell a box or a button by what it shows.
const char* FirstText(GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    const char* text = nullptr;
    for (GList* c = children; c && !text; c = c->next) text = FirstText(GTK_WIDGET(c->data));
    g_list_free(children);
    return text;
}

std::string Describe(GtkWidget* widget) {
    std::string text = G_OBJECT_TYPE_NAME(widget);
    if (text.rfind("gtkmm__", 0) == 0) text.erase(0, 7);
    const char* caption = nullptr;
    if (GTK_IS_LABEL(widget))
        caption = gtk_label_get_text(GTK_LABEL(widget));
    else if (GTK_IS_BUTTON(widget))
        caption = gtk_button_get_label(GTK_BUTTON(widget));
    else if (GTK_IS_FRAME(widget))
        caption = gtk_frame_get_label(GTK_FRAME(widget));
    else if (GTK_IS_ENTRY(widget))
        caption = gtk_entry_get_text(GTK_ENTRY(widget));
    else if (GTK_IS_MENU_ITEM(widget))
        caption = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
    else if (GTK_IS_TOOL_BUTTON(widget))
        caption = gtk_tool_button_get_label(GTK_TOOL_BUTTON(widget));
    else if (const char* name = gtk_widget_get_name(widget); name && name != std::string(G_OBJECT_TYPE_NAME(widget)))
        caption = name;
    if (caption && *caption) return text + " \"" + std::string(caption) + "\"";
    if (const char* inside = FirstText(widget); inside && *inside) text += " with \"" + std::string(inside) + "\"";
    return text;
}

// Where a widget is, in its toplevel's coordinates.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    [[nodiscard]] bool Meets(const Box& other) const {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height && other.y < y + height;
    }
    [[nodiscard]] bool Holds(const Box& inner) const {
        return inner.x >= x && inner.y >= y && inner.x + inner.width <= x + width &&
               inner.y + inner.height <= y + height;
    }
    [[nodiscard]] std::string Text() const {
        return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
    }
};

std::optional<Box> Where(GtkWidget* widget) {
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    int x = 0, y = 0;
    if (!gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y)) return std::nullopt;
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    return Box{x, y, a.width, a.height};
}

bool Scrolls(GtkWidget* container) {
    return GTK_IS_VIEWPORT(container) || GTK_IS_TREE_VIEW(container) || GTK_IS_TEXT_VIEW(container) ||
           GTK_IS_LAYOUT(container) || GTK_IS_ICON_VIEW(container);
}

// Lists what is cut and what overlaps in a window.
class LayoutWalk {
public:
    // data: texts that are not the program's own (page titles, addresses, names), which may be
    // ellipsized where they do not fit; lines: labels that show such texts, whatever they hold.
    explicit LayoutWalk(std::set<std::string> data = {}, std::set<GtkWidget*> lines = {})
        : data_(std::move(data)),
          lines_(std::move(lines)) {}

    void Window(Gtk::Window& window) { Window(GTK_WIDGET(window.gobj())); }
    void Window(GtkWidget* window) {
        if (auto box = Where(window)) {
            GdkRectangle area;
            gdk_monitor_get_workarea(
                gdk_display_get_monitor_at_window(gtk_widget_get_display(window), gtk_widget_get_window(window)),
                &area);
            if (box->width > area.width || box->height > area.height)
                faults.push_back("larger than the screen: " + Describe(window) + " " + box->Text());
        }
        Walk(window);
    }

    std::vector<std::string> faults;

private:
    static bool Shown(GtkWidget* widget) {
        if (!gtk_widget_is_drawable(widget) || !gtk_widget_get_child_visible(widget)) return false;
        // An area that only takes the pointer's events, drawing nothing.
        if (GTK_IS_EVENT_BOX(widget) && !gtk_event_box_get_visible_window(GTK_EVENT_BOX(widget)) &&
            !gtk_bin_get_child(GTK_BIN(widget)))
            return false;
        GtkAllocation a;
        gtk_widget_get_allocation(widget, &a);
        return a.width > 1 && a.height > 1;
    }

    void CheckLabel(GtkWidget* widget) {
        GtkLabel* label = GTK_LABEL(widget);
        const std::string text = gtk_label_get_text(label);
        if (text.empty()) return;
        if (gtk_label_get_ellipsize(label) != PANGO_ELLIPSIZE_NONE) {
            if (pango_layout_is_ellipsized(gtk_label_get_layout(label)) && !data_.count(text) && !lines_.count(widget))
                faults.push_back("cut with an ellipsis: " + Describe(widget));
            return;
        }
        // Requests count the margins, allocations do not.
        const int width = gtk_widget_get_allocated_width(widget) + gtk_widget_get_margin_start(widget) +
                          gtk_widget_get_margin_end(widget);
        const int height = gtk_widget_get_allocated_height(widget) + gtk_widget_get_margin_top(widget) +
                           gtk_widget_get_margin_bottom(widget);
        int minimumWidth = 0, naturalWidth = 0, minimumHeight = 0, naturalHeight = 0;
        gtk_widget_get_preferred_width(widget, &minimumWidth, &naturalWidth);
        gtk_widget_get_preferred_height_for_width(widget, width, &minimumHeight, &naturalHeight);
        // A label that wraps may be narrower than it would like; it needs the height of its lines.
        const int wanted = gtk_label_get_line_wrap(label) ? minimumWidth : naturalWidth;
        if (width < wanted || height < minimumHeight)
            faults.push_back("cut: " + Describe(widget) + " has " + std::to_string(width) + "x" +
                             std::to_string(height) + ", needs " + std::to_string(wanted) + "x" +
                             std::to_string(minimumHeight));
    }

    void CheckFixedText(GtkWidget* widget) {
        GtkEntry* entry = GTK_ENTRY(widget);
        if (gtk_editable_get_editable(GTK_EDITABLE(entry)) || !*gtk_entry_get_text(entry)) return;
        GdkRectangle area;
        gtk_entry_get_text_area(entry, &area);
        int width = 0, height = 0;
        pango_layout_get_pixel_size(gtk_entry_get_layout(entry), &width, &height);
        if (width > area.width)
            faults.push_back("cut: " + Describe(widget) + " shows " + std::to_string(area.width) + " of " +
                             std::to_string(width) + " pixels");
    }

    void Walk(GtkWidget* widget) {
        if (!Shown(widget)) return;
        if (GTK_IS_LABEL(widget)) CheckLabel(widget);
        if (GTK_IS_ENTRY(widget)) CheckFixedText(widget);
        if (!GTK_IS_CONTAINER(widget)) return;
        std::vector<GtkWidget*> children;
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer list) { static_cast<std::vector<GtkWidget*>*>(list)->push_back(child); },
            &children);
        std::vector<std::pair<GtkWidget*, Box>> shown;
        for (GtkWidget* child : children) {
            if (!Shown(child)) continue;
            if (auto box = Where(child)) shown.emplace_back(child, *box);
        }
        const auto outer = Where(widget);
        // A header bar (GTK's own title bar) places its parts a pixel over its edge.
        for (const auto& [child, box] : shown) {
            if (outer && !Scrolls(widget) && !GTK_IS_HEADER_BAR(widget) && !outer->Holds(box))
                faults.push_back("past the edge of " + Describe(widget) + " " + outer->Text() + ": " + Describe(child) +
                                 " " + box.Text());
        }
        // A scrolled window's bars lie over its view, an overlay's layers over its child, and a
        // combo box lays its own parts out.
        if (!GTK_IS_SCROLLED_WINDOW(widget) && !GTK_IS_COMBO_BOX(widget)) {
            GtkWidget* under = GTK_IS_OVERLAY(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                for (std::size_t j = i + 1; j < shown.size(); ++j) {
                    if (shown[i].first == under || shown[j].first == under) continue;
                    if (shown[i].second.Meets(shown[j].second))
                        faults.push_back("overlap in " + Describe(widget) + ": " + Describe(shown[i].first) + " " +
                                         shown[i].second.Text() + " and " + Describe(shown[j].first) + " " +
                                         shown[j].second.Text());
                }
            }
        }
        for (GtkWidget* child : children) Walk(child);
    }

    std::set<std::string> data_;
    std::set<GtkWidget*> lines_;
};

std::string Report(const std::vector<std::string>& faults) {
    std::string text;
    for (const auto& line : faults) text += "\n  " + line;
    return text;
}

// Texts are looked up afresh once the locale has been set again, GTK's own among them.
void UseLanguage(const std::string& language) {
    g_setenv("LANGUAGE", language.c_str(), TRUE);
    setlocale(LC_ALL, "");
}

// Starts GTK in the C locale's UTF-8 form, where LANGUAGE alone chooses the catalog.
void StartGui() {
    g_setenv("LC_ALL", "C.UTF-8", TRUE);
    StartTranslations(QUORVEL_APP_DIR "/", config::kLocaleFromAppFolder);
    ASSERT_TRUE(test::StartGtk()) << "no display";
}

// Lays the window out and walks it.
std::vector<std::string> Check(Gtk::Window& window, std::set<std::string> data = {}, std::set<GtkWidget*> lines = {}) {
    EXPECT_TRUE(RunUntil([&] { return window.get_mapped(); }));
    EXPECT_TRUE(test::RunUntilLaidOut(window));
    // QUORVEL_LAYOUT_PICTURES=FOLDER keeps a picture of each window walked, to see what is wrong.
    if (const char* folder = g_getenv("QUORVEL_LAYOUT_PICTURES")) {
        static int count = 0;
        const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string name = std::string(folder) + "/" + std::to_string(++count) + "-" + test + ".png";
        for (char& c : name)
            if (c == '/' && &c > name.data() + std::string(folder).size()) c = '-';
        (void)WriteWindowPicture(window, name);
    }
    LayoutWalk walk(std::move(data), std::move(lines));
    walk.Window(window);
    return walk.faults;
}

// Opens each menu of a menu bar, its submenus too, and walks it.
std::vector<std::string> CheckMenus(Gtk::MenuShell& bar) {
    std::vector<std::string> faults;
    for (Gtk::Widget* child : bar.get_children()) {
        auto* item = dynamic_cast<Gtk::MenuItem*>(child);
        if (!item || !item->get_visible() || !item->get_submenu()) continue;
        Gtk::Menu& menu = *item->get_submenu();
        // As a click on the item would open it.
        GdkEvent* click = gdk_event_new(GDK_BUTTON_PRESS);
        click->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(item->gobj()))));
        click->button.button = 1;
        gdk_event_set_device(
            click,
            gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(item->gobj())))));
        menu.popup_at_widget(item, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, click);
        gdk_event_free(click);
        auto* top = dynamic_cast<Gtk::Window*>(menu.get_toplevel());
        if (!top) {
            faults.push_back("no window for the menu " + Describe(GTK_WIDGET(item->gobj())));
            continue;
        }
        for (const std::string& fault : Check(*top))
            faults.push_back(Describe(GTK_WIDGET(item->gobj())) + ": " + fault);
        const auto inner = CheckMenus(menu);
        faults.insert(faults.end(), inner.begin(), inner.end());
        menu.popdown();
    }
    return faults;
}

// A window's client area keeps its designed size (in twips) in English and is never smaller in
// another language; a window whose English text needs more than the design leaves (the
// theme's font is wider than the one it was designed with) may be larger in English too.
void ExpectDesignedSize(Gtk::Window& window, int widthTwips, int heightTwips, bool exactInEnglish = true) {
    const int width = window.get_allocated_width(), height = window.get_allocated_height();
    const std::string name = Describe(GTK_WIDGET(window.gobj()));
    EXPECT_GE(width, TwipsToPixels(widthTwips)) << name;
    EXPECT_GE(height, TwipsToPixels(heightTwips)) << name;
    if (exactInEnglish && std::string(g_getenv("LANGUAGE")) == "en") {
        EXPECT_EQ(width, TwipsToPixels(widthTwips)) << name;
        EXPECT_EQ(height, TwipsToPixels(heightTwips)) << name;
    }
}

// Opens a browser window's keyboard shortcuts window and walks it (the secondary window's
// shows a part of the main window's lines).
std::vector<std::string> CheckShortcuts(Gtk::ApplicationWindow& window) {
    g_action_group_activate_action(G_ACTION_GROUP(window.gobj()), "show-help-overlay", nullptr);
    Gtk::Window* shortcuts = nullptr;
    EXPECT_TRUE(RunUntil([&] {
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next)
            if (GTK_IS_SHORTCUTS_WINDOW(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)) &&
                gtk_window_get_transient_for(GTK_WINDOW(w->data)) == GTK_WINDOW(window.gobj()))
                shortcuts = Glib::wrap(GTK_WINDOW(w->data));
        g_list_free(windows);
        return shortcuts != nullptr;
    }));
    if (!shortcuts) return {"no shortcuts window"};
    auto faults = Check(*shortcuts);
    shortcuts->hide();
    return faults;
}

// Opens a window's find bar and walks it (a popover, laid out apart from the window).
std::vector<std::string> CheckFindBar(PageCommands& commands) {
    commands.FindOnPage();
    FindBar* bar = commands.findBar();
    if (!bar) return {"no find bar"};
    Gtk::Widget* popover = bar->txtFind.get_ancestor(GTK_TYPE_POPOVER);
    if (!popover) return {"the find bar is not in a popover"};
    EXPECT_TRUE(RunUntil([&] { return popover->get_mapped() && popover->get_allocated_width() > 1; }));
    EXPECT_TRUE(test::RunUntilLaidOut(*dynamic_cast<Gtk::Window*>(popover->get_toplevel())));
    LayoutWalk walk;
    walk.Window(popover->gobj());
    bar->Close();
    return walk.faults;
}

class LayoutWalkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartGui(); }
};

TEST_F(LayoutWalkTest, FindsCutTextsOverlapsAndControlsPastAnEdge) {
    Gtk::Window sample;
    Gtk::Box rows(Gtk::ORIENTATION_VERTICAL);
    Gtk::Fixed fixed;
    fixed.set_size_request(200, 100);
    Gtk::Label wide("A caption wider than its place");
    Gtk::Button over("Over it");
    Gtk::Label ellipsized("An ellipsized caption that does not fit");
    ellipsized.set_ellipsize(Pango::ELLIPSIZE_END);
    ellipsized.set_size_request(60, -1);
    Gtk::Label data("An ellipsized page title that does not fit");
    data.set_ellipsize(Pango::ELLIPSIZE_END);
    data.set_size_request(60, -1);
    fixed.put(wide, 0, 0);
    fixed.put(over, 30, 0);
    fixed.put(ellipsized, 0, 40);
    fixed.put(data, 0, 60);
    // A pane made narrower than what it holds: GTK gives the label its width all the same and
    // lets the pane cut it off.
    Gtk::Paned paned;
    Gtk::Label squeezed("Squeezed into less room than it needs");
    Gtk::Label beside("Beside");
    paned.pack1(squeezed, false, true);
    paned.pack2(beside, true, true);
    paned.set_size_request(300, -1);
    paned.set_position(20);
    // A list's column narrower than its heading.
    Gtk::TreeModelColumnRecord record;
    Gtk::TreeModelColumn<Glib::ustring> text;
    record.add(text);
    Gtk::TreeView list(Gtk::ListStore::create(record));
    Gtk::TreeViewColumn column("A heading wider than its column");
    Gtk::CellRendererText cell;
    column.pack_start(cell);
    column.set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    column.set_fixed_width(40);
    list.append_column(column);
    list.append_column("Next", text);
    // A layer an overlay places in less room than it needs.
    Gtk::Overlay overlay;
    Gtk::Box under;
    under.set_size_request(300, 20);
    Gtk::Label layer("A layer in a narrow place");
    overlay.add(under);
    overlay.add_overlay(layer);
    overlay.signal_get_child_position().connect(
        [](Gtk::Widget*, Gdk::Rectangle& place) {
            place = Gdk::Rectangle(0, 0, 20, 20);
            return true;
        },
        false);
    rows.pack_start(fixed);
    rows.pack_start(overlay);
    rows.pack_start(paned);
    rows.pack_start(list);
    sample.add(rows);
    sample.show_all();
    const auto faults = Check(sample, {"An ellipsized page title that does not fit"});
    auto has = [&faults](const std::string& start, const std::string& about) {
        for (const auto& fault : faults)
            if (fault.rfind(start, 0) == 0 && fault.find(about) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("overlap in GtkFixed", "\"A caption wider than its place\"")) << Report(faults);
    EXPECT_TRUE(has("cut with an ellipsis: ", "\"An ellipsized caption that does not fit\"")) << Report(faults);
    EXPECT_FALSE(has("cut with an ellipsis: ", "An ellipsized page title")) << Report(faults);
    EXPECT_TRUE(has("past the edge of GtkPaned", "\"Squeezed into less room than it needs\"")) << Report(faults);
    EXPECT_TRUE(has("past the edge of GtkBox", "\"A heading wider than its column\"")) << Report(faults);
    EXPECT_TRUE(has("cut: ", "\"A layer in a narrow place\"")) << Report(faults);
    EXPECT_EQ(faults.size(), 5u) << Report(faults);
}

// English, the long catalog and every shipped language.
class Layout : public ::testing::TestWithParam<const char*>, protected test::TestServices {
protected:
    static void SetUpTestSuite() { StartGui(); }
    static void TearDownTestSuite() { UseLanguage(""); }
    void SetUp() override {
        UseLanguage(GetParam());
        if (std::string(GetParam()) == "xl") {
            ASSERT_STRNE(_("Go To Site"), "Go To Site") << "the long test catalog was not found";
        }
    }
    void TearDown() override { RunDeferredNow(); }
};

TEST_P(Layout, MainAndSecondaryBrowserWindows) {
    dir.Write("home.htm", "<html><head><title>Personal</title></head><body>home</body></html>");
    DirectoryTree tree;
    tree.AddCategory("Arts");
    tree.AddSite("Museum", "http://127.0.0.1:9/museum");
    test::RecordingHost host;
    SecondaryWindows secondary(host, nullptr);
    frmMain main(services, PaneLinks{&secondary, nullptr});
    main.Load(tree);
    ASSERT_TRUE(RunUntil([&] { return main.get_mapped() && !main.parts().wbMain.Busy(); }));
    // The status line ellipsizes what it cannot show whole, and shows it whole as its tip.
    auto faults = Check(main, {"Personal"}, {GTK_WIDGET(main.parts().sbMain.sbPanel1.gobj())});
    EXPECT_TRUE(faults.empty()) << "main window:" << Report(faults);
    faults = CheckFindBar(main.pageCommands());
    EXPECT_TRUE(faults.empty()) << "main window's find bar:" << Report(faults);
    faults = CheckShortcuts(main);
    EXPECT_TRUE(faults.empty()) << "main window's shortcuts:" << Report(faults);
    faults = CheckMenus(main.parts().mnuBar);
    EXPECT_TRUE(faults.empty()) << "main window's menus:" << Report(faults);

    frmBrows& window = secondary.OpenAddress(main.parts().wbMain, "about:blank");
    ASSERT_TRUE(RunUntil([&] { return window.get_mapped() && !window.browser().Busy(); }));
    faults = Check(window, {"about:blank"}, {GTK_WIDGET(window.chrome().sbMain.sbPanel1.gobj())});
    EXPECT_TRUE(faults.empty()) << "secondary window:" << Report(faults);
    faults = CheckFindBar(window.chrome().commands());
    EXPECT_TRUE(faults.empty()) << "secondary window's find bar:" << Report(faults);
    faults = CheckMenus(window.parts().mnuBar);
    EXPECT_TRUE(faults.empty()) << "secondary window's menus:" << Report(faults);
    secondary.DestroyAll();

    // The bar over a page that stopped answering, with its longest text, in a secondary window
    // as narrow as it may be made.
    Gtk::Window page;
    page.set_default_size(TwipsToPixels(kSecondaryMinimumTwips), TwipsToPixels(kSecondaryMinimumTwips));
    Gtk::Label view("page");
    NotAnsweringBar bar;
    page.add(bar.Area(view));
    page.show_all();
    bar.Show(2);
    faults = Check(page);
    EXPECT_TRUE(bar.Shown());
    EXPECT_TRUE(faults.empty()) << "not answering bar:" << Report(faults);
}

TEST_P(Layout, SearchWindow) {
    DirectoryTree tree;
    tree.AddCategory("Arts");
    tree.AddSite("Museum", "http://127.0.0.1:9/museum");
    SearchWindowSlot slot;
    frmSearch& search = slot.ShowFor(nullptr, services, tree, {});
    const auto faults = Check(search);
    ExpectDesignedSize(search, 5685, 6345);
    EXPECT_TRUE(faults.empty()) << Report(faults);
}

using test::FixedPageSource;
using test::NoWriter;

TEST_P(Layout, HomePageEditorColourChooserAndAddThisPage) {
    auto source = std::make_unique<FixedPageSource>();
    source->page.PageTitle = "My Page";
    source->page.Headings = {"News", "Mail", "Shops", "Fun"};
    source->page.Sites[0][0] = HomeSite{"http://news.example/", "News site"};
    source->page.SiteCounts[0] = 1;
    HomePageModel model;
    NoWriter writer;
    frmTemp editor(services, model, writer, std::move(source));
    editor.Open([] {});
    ASSERT_TRUE(RunUntil([&] { return editor.get_visible() && editor.parts().txtTitle.get_text() == "My Page"; }));
    auto faults = Check(editor);
    ExpectDesignedSize(editor, 9270, 6375);
    EXPECT_TRUE(faults.empty()) << "editor:" << Report(faults);

    editor.parts().optColor[0].set_active(true);
    frmBgColor* chooser = editor.ColorChooser();
    ASSERT_NE(chooser, nullptr);
    // The name shown is the widest one, in the language's words (once the pointer's first
    // crossing into the new window has shown another).
    ASSERT_TRUE(RunUntil([&] { return chooser->get_mapped(); }));
    ASSERT_TRUE(test::RunUntilLaidOut(*chooser));
    int widest = 0, widestWidth = 0;
    for (int i = 0; i < kColorCount; ++i) {
        int width = 0, height = 0;
        chooser->parts()
            .lblColorName
            .create_pango_layout(g_dpgettext2(GETTEXT_PACKAGE, "colour name", ColorTable()[i].name.data()))
            ->get_pixel_size(width, height);
        if (width > widestWidth) {
            widest = i;
            widestWidth = width;
        }
    }
    chooser->Hover(widest);
    faults = Check(*chooser);
    ExpectDesignedSize(*chooser, 6375, 6495);
    EXPECT_EQ(chooser->parts().lblColorName.get_text(),
              g_dpgettext2(GETTEXT_PACKAGE, "colour name", ColorTable()[widest].name.data()));
    EXPECT_TRUE(faults.empty()) << "colour chooser:" << Report(faults);
    // The previews draw their captions themselves.
    for (int which = 1; which <= 2; ++which) {
        Gtk::DrawingArea& preview = chooser->parts().picPreview[which];
        int width = 0, height = 0;
        preview.create_pango_layout(which == 1 ? _("Regular Hyperlink") : _("Visited Hyperlink"))
            ->get_pixel_size(width, height);
        EXPECT_LE(width, preview.get_allocated_width()) << "preview " << which;
        EXPECT_LE(height, preview.get_allocated_height()) << "preview " << which;
    }
    chooser->Click(0);
    editor.parts().cmdDone.clicked();

    HomePageReader reader;
    struct Host : HomePageHost {
        void SetCategoryCaptions(const std::array<std::string, kHomeCategories>&) override {}
        std::string CurrentAddress() override { return "http://news.example/"; }
        std::string CurrentLocationName() override { return "News"; }
        void Reload() override {}
    } host;
    HomePagePopup popup(services, model, reader, host);
    popup.SetCaptions({"News", "Mail", "Shops", "Fun"});
    Gtk::Window anchor;
    Gtk::Button button("+");
    anchor.add(button);
    anchor.show_all();
    ASSERT_TRUE(RunUntil([&] { return button.get_realized(); }));
    Gtk::Menu& menu = popup.parts().mnuHeadNames;
    menu.attach_to_widget(button);
    menu.popup_at_widget(&button, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
    Gtk::Window* top = dynamic_cast<Gtk::Window*>(menu.get_toplevel());
    ASSERT_NE(top, nullptr);
    faults = Check(*top);
    EXPECT_TRUE(faults.empty()) << "add this page:" << Report(faults);
    menu.popdown();
    menu.detach();
}

TEST_P(Layout, PreferencesAboutSplashAndClosingNotice) {
    frmPreferences preferences(services, [](std::function<void()>) {});
    preferences.show();
    auto faults = Check(preferences);
    ExpectDesignedSize(preferences, 6030, 2955);
    EXPECT_TRUE(faults.empty()) << "Preferences:" << Report(faults);

    frmAbout about(services, 2026);
    about.show();
    faults = Check(about);
    EXPECT_TRUE(faults.empty()) << "About:" << Report(faults);
    // The role headings are text in Text2, in two columns: a line of each pair holds the left
    // heading, two blanks or more, and the right one, both whole.
    const std::string headings = about.parts().Text2.get_buffer()->get_text();
    for (const auto& [left, right] :
         {std::pair{std::string(_("Created By:")), std::string(_("Web Effects:"))},
          std::pair{std::string(_("Software Development:")), std::string(_("Site Design/Testing:"))}}) {
        bool found = false;
        for (std::size_t at = 0; at < headings.size();) {
            std::size_t end = headings.find('\n', at);
            if (end == std::string::npos) end = headings.size();
            const std::string line = headings.substr(at, end - at);
            at = end + 1;
            if (line.size() < left.size() + 2 + right.size() || line.compare(0, left.size(), left) != 0 ||
                line.compare(line.size() - right.size(), right.size(), right) != 0)
                continue;
            const std::string between = line.substr(left.size(), line.size() - left.size() - right.size());
            found = between.find_first_not_of(' ') == std::string::npos;
        }
        EXPECT_TRUE(found) << left << " | " << right << " in:\n" << headings;
    }
    frmSplash splash;
    splash.show();
    faults = Check(splash);
    ExpectDesignedSize(splash, 8685, 2595);
    EXPECT_TRUE(faults.empty()) << "splash:" << Report(faults);
    splash.SetInfo(_("Starting Quorvel"));
    faults = Check(splash);
    EXPECT_TRUE(faults.empty()) << "splash at its end:" << Report(faults);

    frmUnload notice;
    notice.show();
    faults = Check(notice);
    ExpectDesignedSize(notice, 4680, 645, false);
    EXPECT_TRUE(faults.empty()) << "closing notice:" << Report(faults);
}

TEST_P(Layout, HistoryWindow) {
    const std::string folder = dir.path() + "history/";
    {
        HistoryDatabase db;
        ASSERT_EQ(db.Open(folder).state, HistoryOpening::State::Opened);
        ASSERT_TRUE(db.RecordVisit("https://example.org/museum", "Museum", g_get_real_time()).ok());
    }
    History history(folder);
    HistoryWindowSlot slot;
    frmHistory& window = slot.ShowFor(nullptr, services, history, {});
    ASSERT_TRUE(RunUntil([&] { return window.get_mapped() && !window.Filling(); }));
    const auto faults = Check(window, {"Museum", "https://example.org/museum"});
    EXPECT_TRUE(faults.empty()) << Report(faults);
    slot.Unload();
}

// The real message and input boxes, walked while they wait for their answer, then answered.
TEST_P(Layout, UninstallQuestionMessageAndInputBoxes) {
    GtkDialogs real;
    std::vector<std::string> faults;
    int walked = 0;
    auto answerWhenShown = [&](int response) {
        return Glib::signal_timeout().connect(
            [&, response] {
                GList* windows = gtk_window_list_toplevels();
                for (GList* w = windows; w; w = w->next) {
                    if (!GTK_IS_DIALOG(w->data) || !gtk_widget_get_mapped(GTK_WIDGET(w->data))) continue;
                    Gtk::Window* dialog = Glib::wrap(GTK_WINDOW(w->data));
                    const auto found = Check(*dialog);
                    faults.insert(faults.end(), found.begin(), found.end());
                    ++walked;
                    gtk_dialog_response(GTK_DIALOG(w->data), response);
                    break;
                }
                g_list_free(windows);
                return true;
            },
            50);
    };
    sigc::connection answering = answerWhenShown(1);  // the second button: No
    EXPECT_FALSE(ConfirmUninstall(real));
    answering.disconnect();
    answering = answerWhenShown(0);
    real.MsgBox(_(kPrintErrorText), MsgButtons::OK, MsgIcon::Information, _(kPrintErrorTitle));
    answering.disconnect();
    answering = answerWhenShown(GTK_RESPONSE_CANCEL);
    EXPECT_FALSE(
        real.InputBox(_("Please enter the site name for the web page you wish to add.\n\nExample: Yahoo Email"),
                      _("New Site Name"), "")
            .has_value());
    answering.disconnect();
    EXPECT_EQ(walked, 3);
    EXPECT_TRUE(faults.empty()) << Report(faults);
}

INSTANTIATE_TEST_SUITE_P(Languages, Layout, ::testing::Values("en", "xl", "de", "fr", "es"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace quorvel
