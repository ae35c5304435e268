#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>

#include <gtkmm.h>

#include "homepage/frmBgColor.h"
#include "homepage/frmTemp.h"
#include "platform/GtkDialogs.h"
#include "platform/Twips.h"
#include "support/GuiEnvironment.h"
#include "support/KeyPress.h"
#include "support/MainLoopWait.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using test::RunUntil;

// The boxes below the lists, for cases that name one of them.
Gtk::Entry& NameBox(frmTemp::Parts p) { return p.txtName; }
Gtk::Entry& AddressBox(frmTemp::Parts p) { return p.txtURL; }

// Stands in for the hidden browser: loads "complete" on the next turn of the main loop, and
// reading puts the page's model in place as the real reader would.
class FakePageSource : public HomePageSource {
public:
    void Reload(std::function<void()> loaded) override {
        ++reloads;
        Glib::signal_idle().connect_once(std::move(loaded));
    }
    void Read(HomePageModel& model, std::function<void(PageReading)> done) override {
        ++reads;
        if (result == PageReading::Read) model = page;
        done(result);
    }
    [[nodiscard]] std::string PagePath() const override { return "/opt/quorvel/home.htm"; }
    HomePageModel page;
    PageReading result = PageReading::Read;  // Failed: the file is there but cannot be read
    int reloads = 0;
    int reads = 0;
};

class CountingWriter : public HomePageWriter {
public:
    bool WriteHomePage() override {
        ++writes;
        return !failing;
    }
    int writes = 0;
    bool failing = false;
};

class EditorWindowTest : public ::testing::Test, protected test::TestServices {
protected:
    EditorWindowTest() : BasicTestServices("/opt/quorvel/") {}
    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }
    void SetUp() override {
        auto source = std::make_unique<FakePageSource>();
        page = source.get();
        page->page.PageTitle = "My Page";
        page->page.BackgroundColor = "#ffffff";
        page->page.LinkColor = "#0000ff";
        page->page.VisitedLinkColor = "#800080";
        page->page.Headings = {"News", "Mail", "Shops", "Fun"};
        page->page.Sites[0][0] = HomeSite{"http://news.example/", "News site"};
        page->page.SiteCounts[0] = 1;
        form = std::make_unique<frmTemp>(services, model, writer, std::move(source));
    }
    // Opens the editor as Preferences does and waits until it shows the page.
    void Open() {
        form->Open([this] { ++backs; });
        ASSERT_TRUE(RunUntil([this] { return form->get_visible() && page->reads > 0; }));
        // Focus changes reach the boxes only once the window holds the keyboard.
        ASSERT_TRUE(RunUntil([this] { return form->is_active(); }));
    }
    // Gives box the focus and waits for the focus-in that the editor acts on.
    static void Focus(Gtk::Widget& box) {
        box.grab_focus();
        ASSERT_TRUE(RunUntil([&box] { return box.has_focus(); }));
    }
    std::vector<std::string> Rows(int list) {
        std::vector<std::string> rows;
        auto store = Glib::RefPtr<Gtk::ListStore>::cast_dynamic(form->parts().lstURL[list].get_model());
        for (const auto& row : store->children()) {
            Glib::ustring text;
            row.get_value(0, text);
            rows.push_back(text);
        }
        return rows;
    }

    HomePageModel model;
    CountingWriter writer;
    FakePageSource* page = nullptr;
    std::unique_ptr<frmTemp> form;
    int backs = 0;
};

TEST_F(EditorWindowTest, StartsHiddenAndEveryOpeningReadsThePageAgain) {
    EXPECT_FALSE(form->get_visible());
    EXPECT_EQ(form->get_title(), "Home Page Editor");
    EXPECT_FALSE(form->get_deletable());
    EXPECT_EQ(page->reloads, 0);  // nothing is read before it is needed
    Open();
    EXPECT_EQ(page->reloads, 1);
    EXPECT_EQ(form->parts().txtTitle.get_text(), "My Page");
    EXPECT_EQ(form->parts().txtHead[1].get_text(), "Mail");
    EXPECT_EQ(Rows(0), std::vector<std::string>{"News site"});
    EXPECT_TRUE(form->parts().optList[0].get_active());
    for (int j = 0; j < kHomeCategories; ++j) {
        EXPECT_EQ(form->parts().cmdAdd[j].get_sensitive(), j == 0);
        EXPECT_EQ(form->parts().cmdDelete[j].get_sensitive(), j == 0);
    }

    // Changed on disk meanwhile (say by the add popup): the next opening shows it.
    form->parts().cmdDone.clicked();
    page->page.Sites[0][1] = HomeSite{"http://added.example/", "Added"};
    page->page.SiteCounts[0] = 2;
    Open();
    EXPECT_EQ(Rows(0), (std::vector<std::string>{"News site", "Added"}));
}

TEST_F(EditorWindowTest, AddSiteAsksAndShowsTheNewEntry) {
    Open();
    form->parts().optList[2].set_active(true);
    EXPECT_TRUE(form->parts().cmdAdd[2].get_sensitive());
    EXPECT_FALSE(form->parts().cmdAdd[0].get_sensitive());
    dialogs.AnswerInputBox(std::string("Shop One"));
    dialogs.AnswerInputBox(std::string("http://"));  // refused, asked again
    dialogs.AnswerInputBox(std::string("http://shop.example/"));
    form->parts().cmdAdd[2].clicked();

    EXPECT_EQ(Rows(2), std::vector<std::string>{"Shop One"});
    auto selected = form->parts().lstURL[2].get_selection()->get_selected();
    ASSERT_TRUE(selected);
    EXPECT_EQ(form->parts().txtName.get_text(), "Shop One");
    EXPECT_EQ(form->parts().txtURL.get_text(), "http://shop.example/");
    EXPECT_EQ(model.Sites[2][0], (HomeSite{"http://shop.example/", "Shop One"}));
    EXPECT_EQ(writer.writes, 1);
    ASSERT_EQ(dialogs.shown().size(), 4u);
    EXPECT_EQ(dialogs.shown()[2].title, "Not a valid entry");
}

TEST_F(EditorWindowTest, SelectingASiteShowsItAndDeleteRemovesIt) {
    Open();
    Gtk::TreePath first;
    first.push_back(0);
    form->parts().lstURL[0].get_selection()->select(first);
    EXPECT_EQ(form->parts().txtName.get_text(), "News site");
    EXPECT_EQ(form->parts().txtURL.get_text(), "http://news.example/");
    form->parts().cmdDelete[0].clicked();
    EXPECT_TRUE(Rows(0).empty());
    EXPECT_EQ(model.SiteCounts[0], 0);
    EXPECT_EQ(form->parts().txtName.get_text(), "News site");  // the boxes keep the deleted entry
    EXPECT_EQ(writer.writes, 0);
}

// GTK selects a list's first row when the list takes the focus with no row under its cursor; in
// the editor that row would then go with Delete Site, unasked. Focus alone selects nothing: Tab,
// then Delete Site asks to choose a site; an arrow key or Space is the user's choice.
TEST_F(EditorWindowTest, TabbingIntoAListSelectsNothing) {
    page->page.Sites[0][1] = HomeSite{"http://second.example/", "Second"};
    page->page.SiteCounts[0] = 2;
    struct Case {
        const char* what;
        guint key;   // 0: a click on the row chosen
        int chosen;  // the row the user chose
    };
    const std::vector<Case> cases = {{"a click on the first row", 0, 0},
                                     {"a click on the second row", 0, 1},
                                     {"an arrow key", GDK_KEY_Down, 0},
                                     {"Space", GDK_KEY_space, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        // Another page each time: the list is filled anew and has no cursor yet.
        page->page.Sites[0][0].Name = c.what;
        Open();
        Gtk::TreeView& list = form->parts().lstURL[0];
        Focus(form->parts().txtTitle);
        if (c.key != 0) {
            for (int tab = 0; tab < 30 && !list.has_focus(); ++tab) test::PressKey(*form, GDK_KEY_Tab);
            ASSERT_TRUE(list.has_focus());
            EXPECT_EQ(list.get_selection()->count_selected_rows(), 0);
            EXPECT_EQ(form->Editor().ListIndex(0), -1);
            EXPECT_EQ(form->parts().txtName.get_text(), "");

            form->parts().cmdDelete[0].clicked();
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown()[0].title, "Choose a site");
            EXPECT_EQ(Rows(0), (std::vector<std::string>{c.what, "Second"}));
            test::PressKey(list, c.key);
        } else {
            // A press on a list that does not hold the focus yet: the focus comes with the press,
            // and only the row pressed is chosen, never the first on the way.
            std::set<std::string> chosen;
            auto recording = list.get_selection()->signal_changed().connect([&] {
                if (auto selected = list.get_selection()->get_selected())
                    chosen.insert(list.get_model()->get_path(selected).to_string());
            });
            Gdk::Rectangle first, row;
            ASSERT_TRUE(RunUntil([&] {  // the rows are measured after they are shown
                list.get_cell_area(Gtk::TreePath("0"), *list.get_column(0), first);
                list.get_cell_area(Gtk::TreePath("1"), *list.get_column(0), row);
                return first.get_height() > 0 && row.get_y() >= first.get_y() + first.get_height();
            }));
            list.get_cell_area(Gtk::TreePath(std::to_string(c.chosen)), *list.get_column(0), row);
            for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
                test::EventPtr click(gdk_event_new(type));
                click->button.window = GDK_WINDOW(g_object_ref(list.get_bin_window()->gobj()));
                click->button.x = row.get_x() + 5;
                click->button.y = row.get_y() + row.get_height() / 2.0;
                click->button.button = 1;
                click->button.time = GDK_CURRENT_TIME;
                gdk_event_set_device(click.get(),
                                     gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
                gtk_widget_event(GTK_WIDGET(list.gobj()), click.get());
            }
            recording.disconnect();
            EXPECT_TRUE(list.has_focus());
            EXPECT_EQ(chosen, std::set<std::string>{std::to_string(c.chosen)});
        }
        EXPECT_EQ(form->Editor().ListIndex(0), c.chosen);
        EXPECT_EQ(form->parts().txtName.get_text(), c.chosen == 0 ? c.what : "Second");
        form->parts().cmdDone.clicked();
    }
}

// Delete Site with the focus in the name or address box: the box shows the following entry with
// the caret after its text, so that typing goes on at its end.
TEST_F(EditorWindowTest, AfterDeleteTheCaretStandsAtTheEndOfTheBox) {
    page->page.Sites[0][1] = HomeSite{"http://second.example/", "Second site"};
    page->page.Sites[0][2] = HomeSite{"http://third.example/", "Third site"};
    page->page.SiteCounts[0] = 3;
    for (auto* member : {&NameBox, &AddressBox}) {
        Open();
        Gtk::TreePath first;
        first.push_back(0);
        form->parts().lstURL[0].get_selection()->select(first);
        Gtk::Entry& box = member(form->parts());
        Focus(box);
        form->parts().cmdDelete[0].clicked();
        ASSERT_TRUE(box.is_focus());
        EXPECT_EQ(form->parts().txtName.get_text(), "Second site");
        EXPECT_EQ(box.get_position(), box.get_text_length()) << box.get_text();
        form->parts().cmdDone.clicked();
    }
}

TEST_F(EditorWindowTest, DoneWritesHidesAndBringsPreferencesBack) {
    Open();
    form->parts().optList[1].set_active(true);
    form->parts().cmdDone.clicked();
    EXPECT_EQ(writer.writes, 1);
    EXPECT_FALSE(form->get_visible());
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(form->Editor().CurrentCategory(), 0);
    EXPECT_EQ(form->parts().txtName.get_text(), "");
}

TEST_F(EditorWindowTest, ReopeningAfterDoneChecksNoEmptiedBox) {
    Open();
    Gtk::TreePath first;
    first.push_back(0);
    form->parts().lstURL[0].get_selection()->select(first);
    Focus(form->parts().txtName);
    form->parts().cmdDone.clicked();  // leaves the name box emptied
    EXPECT_EQ(form->parts().txtName.get_text(), "");
    Open();
    form->parts().optList[1].set_active(true);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(form->Editor().CurrentCategory(), 1);
}

TEST_F(EditorWindowTest, AnEmptyHeadingStopsDone) {
    Open();
    Focus(form->parts().txtHead[1]);
    form->parts().txtHead[1].set_text("");
    form->parts().cmdDone.clicked();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Empty Title");
    EXPECT_EQ(writer.writes, 0);
    EXPECT_TRUE(form->get_visible());
    EXPECT_TRUE(form->parts().txtHead[1].has_focus());
    EXPECT_EQ(model.Headings[1], "Mail");

    form->parts().txtHead[1].set_text("Letters");
    form->parts().cmdDone.clicked();
    EXPECT_EQ(writer.writes, 1);
    EXPECT_EQ(model.Headings[1], "Letters");
}

TEST_F(EditorWindowTest, ColourChooserPreviewsOnHoverAndStoresOnClick) {
    Open();
    form->parts().optColor[0].set_active(true);
    frmBgColor* chooser = form->ColorChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->get_visible());
    chooser->Hover(45);
    EXPECT_EQ(chooser->parts().lblColorName.get_text(), "FUCHIA");
    EXPECT_EQ(chooser->Preview().background, (Rgb{0xFF, 0x00, 0xFF}));
    chooser->Click(33);
    EXPECT_EQ(model.BackgroundColor, "#8FBC8B");
    EXPECT_EQ(model.LinkColor, "#0000ff");
    for (auto& option : form->parts().optColor) EXPECT_FALSE(option.get_active());
    EXPECT_TRUE(RunUntil([this] { return form->ColorChooser() == nullptr; }));

    // Cancel after hovering changes nothing.
    form->parts().optColor[2].set_active(true);
    chooser = form->ColorChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->Hover(0);
    EXPECT_EQ(chooser->Preview().visitedLink, (Rgb{0xF0, 0xF8, 0xFF}));
    chooser->parts().cmdCancel.clicked();
    EXPECT_EQ(model.VisitedLinkColor, "#800080");
    for (auto& option : form->parts().optColor) EXPECT_FALSE(option.get_active());
    EXPECT_TRUE(RunUntil([this] { return form->ColorChooser() == nullptr; }));

    // Escape is Cancel.
    form->parts().optColor[1].set_active(true);
    chooser = form->ColorChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->Hover(0);
    test::PressKey(*chooser, GDK_KEY_Escape);
    EXPECT_FALSE(chooser->get_visible());
    EXPECT_EQ(model.LinkColor, "#0000ff");
    for (auto& option : form->parts().optColor) EXPECT_FALSE(option.get_active());
}

// The swatches without a mouse: Tab reaches them, the arrows walk the grid showing each name and
// its preview as hovering does, and Enter chooses the focused colour.
TEST_F(EditorWindowTest, ColourChooserWorksFromTheKeyboard) {
    Open();
    form->parts().optColor[1].set_active(true);
    frmBgColor* chooser = form->ColorChooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(RunUntil([chooser] { return chooser->get_mapped(); }));
    EXPECT_TRUE(chooser->parts().cmdCancel.is_focus());
    EXPECT_EQ(chooser->parts().lblColorName.get_text(), "");  // nothing previewed before a choice

    chooser->parts().picColor[0].grab_focus();
    EXPECT_EQ(chooser->parts().lblColorName.get_text(), "ALICEBLUE");
    for (guint key : {GDK_KEY_Down, GDK_KEY_Down, GDK_KEY_Down, GDK_KEY_Down, GDK_KEY_Right, GDK_KEY_Right,
                      GDK_KEY_Right, GDK_KEY_Right, GDK_KEY_Right, GDK_KEY_Left})
        test::PressKey(*chooser, key);
    EXPECT_TRUE(chooser->parts().picColor[44].is_focus());
    EXPECT_EQ(chooser->parts().lblColorName.get_text(), "FORESTGREEN");
    test::PressKey(*chooser, GDK_KEY_Right);
    EXPECT_EQ(chooser->parts().lblColorName.get_text(), "FUCHIA");
    EXPECT_EQ(chooser->Preview().link, (Rgb{0xFF, 0x00, 0xFF}));
    EXPECT_EQ(model.LinkColor, "#0000ff");  // moving is not choosing

    test::PressKey(*chooser, GDK_KEY_Return);
    EXPECT_EQ(model.LinkColor, "#FF00FF");
    EXPECT_EQ(model.BackgroundColor, "#ffffff");
    EXPECT_TRUE(RunUntil([this] { return form->ColorChooser() == nullptr; }));
}

// The file is there but its reading failed (a deadline on a busy machine, say): the editor
// shows empty boxes, and neither Done nor Add Site may write them over the user's page.
TEST_F(EditorWindowTest, AFailedReadingWritesNothing) {
    page->result = PageReading::Failed;
    Open();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Home Page Not Read");
    EXPECT_NE(dialogs.shown()[0].text.find("/opt/quorvel/home.htm"), std::string::npos);
    EXPECT_EQ(form->parts().txtTitle.get_text(), "");

    dialogs.AnswerInputBox(std::string("Shop One"));
    dialogs.AnswerInputBox(std::string("http://shop.example/"));
    form->parts().cmdAdd[0].clicked();
    EXPECT_TRUE(Rows(0).empty());
    EXPECT_EQ(model.SiteCounts[0], 0);
    EXPECT_EQ(dialogs.shown().back().title, "Home Page Not Read");

    form->parts().cmdDone.clicked();  // closes all the same
    EXPECT_FALSE(form->get_visible());
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(writer.writes, 0);

    // The next opening reads the file: Done writes again.
    page->result = PageReading::Read;
    dialogs.clear();
    Open();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(Rows(0), std::vector<std::string>{"News site"});
    form->parts().cmdDone.clicked();
    EXPECT_EQ(writer.writes, 1);
}

// The selection moves by keyboard (Tab into the list, an arrow key) without the button press
// that checks the box being left: the box's edit must still be kept, or refused.
TEST_F(EditorWindowTest, MovingTheSelectionChecksTheBoxLeftBehind) {
    page->page.Sites[0][1] = HomeSite{"http://second.example/", "Second"};
    page->page.SiteCounts[0] = 2;
    struct Case {
        const char* what;
        Gtk::Entry& (*box)(frmTemp::Parts);
        std::string typed;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"a new name", &NameBox, "Renamed", true},
        {"a new address", &AddressBox, "http://renamed.example/", true},
        {"an emptied name", &NameBox, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        Open();
        Gtk::TreePath first, second;
        first.push_back(0);
        second.push_back(1);
        form->parts().lstURL[0].get_selection()->select(first);
        Gtk::Entry& box = c.box(form->parts());
        Focus(box);
        box.set_text(c.typed);
        Focus(form->parts().lstURL[0]);
        form->parts().lstURL[0].get_selection()->select(second);  // what the arrow key does

        if (c.kept) {
            EXPECT_TRUE(dialogs.shown().empty());
            const HomeSite& edited = model.Sites[0][0];
            EXPECT_EQ(c.box == &NameBox ? edited.Name : edited.Address, c.typed);
            EXPECT_EQ(Rows(0)[0], model.Sites[0][0].Name);
            EXPECT_EQ(form->parts().txtName.get_text(), "Second");  // the boxes show the new entry
            EXPECT_EQ(form->Editor().ListIndex(0), 1);
        } else {
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown()[0].title, "Invalid Entry");
            EXPECT_EQ(model.Sites[0][0].Name, "News site");
            EXPECT_EQ(form->Editor().ListIndex(0), 0);  // the selection went back
            auto selected = form->parts().lstURL[0].get_selection()->get_selected();
            ASSERT_TRUE(selected);
            EXPECT_EQ(form->parts().lstURL[0].get_model()->get_path(selected), first);
            EXPECT_TRUE(box.has_focus());
            box.set_text("Fixed");
        }
        form->parts().cmdDone.clicked();
        EXPECT_FALSE(form->get_visible());
    }
}

// A category option or Delete Site leaves the focus in the box being typed in: what is typed
// after the click belongs to that box and is kept when the box is left, here for another box.
TEST_F(EditorWindowTest, TypingGoesOnAfterAClickThatLeavesTheFocus) {
    struct Case {
        const char* what;
        std::function<void(frmTemp&)> click;
    };
    const std::vector<Case> cases = {
        {"the option above list 2", [](frmTemp& f) { f.parts().optList[1].clicked(); }},
        {"Delete Site", [](frmTemp& f) { f.parts().cmdDelete[0].clicked(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        Focus(form->parts().txtTitle);
        form->parts().txtTitle.set_text("First part");
        c.click(*form);
        ASSERT_TRUE(form->parts().txtTitle.is_focus());
        form->parts().txtTitle.set_text("First part plus second part");
        Focus(form->parts().txtHead[3]);
        EXPECT_EQ(form->parts().txtTitle.get_text(), "First part plus second part");
        form->parts().cmdDone.clicked();
        EXPECT_EQ(model.PageTitle, "First part plus second part");
    }
}

// Choosing another category empties the name and address boxes after they passed their check.
// The emptied box is no longer being edited: leaving it later (Add Site of the new category,
// Done) must not refuse it as blank.
TEST_F(EditorWindowTest, ABoxEmptiedByAnotherCategoryIsNotRefusedLater) {
    struct Case {
        const char* what;
        Gtk::Entry& (*box)(frmTemp::Parts);
        std::function<void(frmTemp&)> then;
        int writes;
    };
    const std::vector<Case> cases = {
        {"name box, then Add Site", &NameBox, [](frmTemp& f) { f.parts().cmdAdd[1].clicked(); }, 1},
        {"address box, then Add Site", &AddressBox, [](frmTemp& f) { f.parts().cmdAdd[1].clicked(); }, 1},
        {"name box, then Done", &NameBox, [](frmTemp& f) { f.parts().cmdDone.clicked(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        writer.writes = 0;
        Open();
        Gtk::TreePath first;
        first.push_back(0);
        form->parts().lstURL[0].get_selection()->select(first);
        Gtk::Entry& box = c.box(form->parts());
        Focus(box);
        form->parts().optList[1].clicked();
        EXPECT_EQ(box.get_text(), "");
        dialogs.AnswerInputBox(std::string("Mail One"));
        dialogs.AnswerInputBox(std::string("http://mail.example/"));
        c.then(*form);
        for (const auto& shown : dialogs.shown()) EXPECT_NE(shown.title, "Invalid Entry");
        EXPECT_EQ(writer.writes, c.writes);
        EXPECT_EQ(model.Sites[0][0], (HomeSite{"http://news.example/", "News site"}));
        if (form->get_visible()) form->parts().cmdDone.clicked();
        EXPECT_FALSE(form->get_visible());
    }
}

// The option of the category already chosen toggles nothing, yet a click on it deselects the
// list, so Delete Site asks for a site instead of deleting the one still selected.
TEST_F(EditorWindowTest, ClickingTheChosenCategoryDeselectsItsList) {
    Open();
    Gtk::TreePath first;
    first.push_back(0);
    form->parts().lstURL[0].get_selection()->select(first);
    ASSERT_EQ(form->Editor().ListIndex(0), 0);
    form->parts().optList[0].clicked();
    EXPECT_TRUE(form->parts().optList[0].get_active());
    EXPECT_EQ(form->Editor().ListIndex(0), -1);
    EXPECT_FALSE(form->parts().lstURL[0].get_selection()->get_selected());
    EXPECT_EQ(form->parts().txtName.get_text(), "News site");  // the boxes keep their text
    form->parts().cmdDelete[0].clicked();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Choose a site");
    EXPECT_EQ(Rows(0), std::vector<std::string>{"News site"});
}

// Done could not write: the next opening shows the edits, not the file that lacks them.
TEST_F(EditorWindowTest, UnsavedChangesAreShownAtTheNextOpening) {
    Open();
    writer.failing = true;
    Focus(form->parts().txtTitle);
    form->parts().txtTitle.set_text("Edited");
    form->parts().cmdDone.clicked();
    EXPECT_FALSE(form->get_visible());
    const int reads = page->reads;
    Open();
    EXPECT_EQ(page->reads, reads);
    EXPECT_EQ(form->parts().txtTitle.get_text(), "Edited");
    EXPECT_EQ(Rows(0), std::vector<std::string>{"News site"});

    writer.failing = false;
    form->parts().cmdDone.clicked();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Home Page Saved");
    page->page.PageTitle = "From disk";
    Open();
    EXPECT_EQ(form->parts().txtTitle.get_text(), "From disk");
    form->parts().cmdDone.clicked();
}

// The dark grey label and the orange hint keep their colours on the light theme and turn light
// on a dark one.
TEST_F(EditorWindowTest, TheColouredLabelsStayLegibleOnADarkTheme) {
    Open();
    auto settings = Gtk::Settings::get_default();
    struct Case {
        Gtk::Label& (*label)(frmTemp::Parts);
        const char* light;
        const char* dark;
    };
    const Case cases[] = {{[](frmTemp::Parts p) -> Gtk::Label& { return p.Label3; }, "#404040", "#BFBFBF"},
                          {[](frmTemp::Parts p) -> Gtk::Label& { return p.Text1; }, "#C04000", "#FFA060"}};
    auto markup = [this](const Case& c) { return std::string(c.label(form->parts()).get_label()); };
    for (const Case& c : cases) EXPECT_NE(markup(c).find(c.light), std::string::npos) << markup(c);
    settings->property_gtk_application_prefer_dark_theme() = true;
    EXPECT_TRUE(RunUntil([&] { return markup(cases[0]).find(cases[0].dark) != std::string::npos; }));
    for (const Case& c : cases) {
        EXPECT_EQ(markup(c).find(c.light), std::string::npos) << markup(c);
        EXPECT_NE(markup(c).find(c.dark), std::string::npos) << markup(c);
    }
    settings->property_gtk_application_prefer_dark_theme() = false;
    EXPECT_TRUE(RunUntil([&] { return markup(cases[0]).find(cases[0].light) != std::string::npos; }));
    for (const Case& c : cases) EXPECT_NE(markup(c).find(c.light), std::string::npos) << markup(c);
    EXPECT_EQ(std::string(form->parts().Text1.get_text()), "Click a Radio Button for Desired Category");
    form->parts().cmdDone.clicked();
}

// The editor's follow-up questions ("New Site URL" after "New Site Name") open over the
// editor, also while the main window behind it is the one the focus went back to.
TEST_F(EditorWindowTest, QuestionsOpenOverTheEditor) {
    Gtk::Window main;
    main.show();
    form.reset();
    SetUp();  // the editor is made after the main window, as in the program
    Open();
    // A first question comes and goes: the focus it had goes nowhere yet.
    {
        Gtk::Window box;
        box.set_transient_for(*form);
        box.show();
        box.present();
        ASSERT_TRUE(RunUntil([&box] { return box.is_active(); }));
        box.hide();
        ASSERT_TRUE(RunUntil([&box] { return !box.is_active(); }));
    }
    EXPECT_EQ(ActiveWindow(), form.get());
    form->parts().cmdDone.clicked();
    EXPECT_EQ(ActiveWindow(), &main);
}

// At the theme's font every text shows whole: the colour label is not covered by the colour
// buttons, the buttons do not overlap, and the frames stay inside the window's width.
TEST_F(EditorWindowTest, TheLayoutFitsItsTexts) {
    Open();
    auto right = [](Gtk::Widget& w) { return w.get_allocation().get_x() + w.get_allocation().get_width(); };
    auto natural = [](Gtk::Widget& w) {
        int minimum = 0, natural = 0;
        w.get_preferred_width(minimum, natural);
        // Requests count the margins, allocations do not.
        return natural - w.get_margin_start() - w.get_margin_end();
    };
    EXPECT_GE(form->parts().Label3.get_allocation().get_width(), natural(form->parts().Label3));
    EXPECT_LE(right(form->parts().Label3), form->parts().optColor[0].get_allocation().get_x());
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(form->parts().optColor[k].get_allocation().get_width(), natural(form->parts().optColor[k])) << k;
        if (k < 2) {
            EXPECT_LE(right(form->parts().optColor[k]), form->parts().optColor[k + 1].get_allocation().get_x()) << k;
        }
    }
    const int width = TwipsToPixels(9270);
    EXPECT_EQ(form->get_width(), width);
    EXPECT_LE(right(form->parts().optColor[2]), width);
    EXPECT_LE(right(form->parts().Frame1), width);
    EXPECT_LE(right(form->parts().Frame2), width);
    form->parts().cmdDone.clicked();
}

// Pasted text with line breaks enters every one-line box with blanks in their place.
TEST_F(EditorWindowTest, LineBreaksEnterTheBoxesAsBlanks) {
    Open();
    std::vector<Gtk::Entry*> boxes{&form->parts().txtTitle, &form->parts().txtName, &form->parts().txtURL};
    for (auto& head : form->parts().txtHead) boxes.push_back(&head);
    for (Gtk::Entry* box : boxes) {
        box->set_text("ab");
        int position = 1;
        box->insert_text("1\r\n2\n3\r4", -1, position);
        EXPECT_EQ(box->get_text(), "a1 2 3 4b");
        EXPECT_EQ(position, 8);
    }
}

}  // namespace
}  // namespace quorvel
