#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "platform/GtkDialogs.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"
#include "platform/WindowLifetime.h"
#include "search/frmSearch.h"
#include "support/GuiEnvironment.h"
#include "support/KeyPress.h"
#include "support/MainLoopWait.h"
#include "support/ScriptedDialogs.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

class SearchWindow : public ::testing::Test, protected test::TestServices {
protected:
    SearchWindow() : BasicTestServices("/nonexistent/") {}

    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }

    void SetUp() override { tree = test::LoadFixture(); }
    void TearDown() override {
        slot.Unload();
        RunDeferredNow();
    }

    frmSearch& Show() {
        return slot.ShowFor(owner, services, tree, [this](const std::string& a) { opened.push_back(a); });
    }

    // Runs the main loop until the window reports the end of its search, for at most 20 s.
    bool WaitForSearch(frmSearch& form) {
        bool finished = false;
        sigc::connection done = form.signal_search_finished().connect([&] { finished = true; });
        test::RunUntil([&] { return finished || !form.Searching(); });
        done.disconnect();
        return finished || !form.Searching();
    }

    // Gives the window the keyboard focus (no window manager does it under Xvfb) and moves it
    // from the text box to `to`, as a tab or a click would.
    static void MoveFocus(frmSearch& form, Gtk::Widget& to) {
        test::EventPtr event = test::MakeEvent(form, GDK_FOCUS_CHANGE);
        event->focus_change.in = TRUE;
        gtk_widget_send_focus_change(GTK_WIDGET(form.gobj()), event.get());
        form.parts().txtSearch.grab_focus();
        to.grab_focus();
    }

    static void Click(Gtk::ToolButton& button) { g_signal_emit_by_name(button.gobj(), "clicked"); }

    static std::vector<std::string> Rows(frmSearch& form) {
        std::vector<std::string> rows;
        if (auto model = form.parts().lvwMain.get_model()) {
            for (const auto& row : model->children()) {
                Glib::ustring title;
                row.get_value(0, title);
                rows.push_back(title);
            }
        }
        return rows;
    }

    DirectoryTree tree;
    Gtk::Window owner;
    SearchWindowSlot slot;
    std::vector<std::string> opened;
};

TEST_F(SearchWindow, SearchesFillsTheListAndOpensResultsInTheMainPane) {
    frmSearch& form = Show();
    EXPECT_EQ(form.get_title(), "Quorvel - Categories/Sites Search");
    EXPECT_EQ(form.get_transient_for(), &owner);
    EXPECT_EQ(form.parts().lvwMain.get_column(0)->get_title(), "Search Results - (Double Click to go to site)");
    EXPECT_EQ(form.parts().Label1.get_text(),
              "Checking these boxes will return sites that have earned a coveted \"Preferred\" status or are a "
              "valued Sponsor.\n(Search Text may be left blank if either box is checked.)");
    EXPECT_TRUE(form.parts().optNormal.get_active());
    EXPECT_FALSE(form.parts().optWithin.get_sensitive());

    // "Go to Site" with nothing to select.
    Click(form.parts().Toolbar1Button[4]);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "No site selected");
    EXPECT_EQ(dialogs.shown()[0].text, "Please select a site to go to");
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Exclamation);
    dialogs.clear();

    form.parts().txtSearch.set_text("BBC");
    Click(form.parts().Toolbar1Button[3]);
    ASSERT_TRUE(WaitForSearch(form));
    EXPECT_EQ(Rows(form), (std::vector<std::string>{"BBC News", "Bitesize"}));
    EXPECT_EQ(form.parts().lblFound.get_text(), "Sites Found: 2");
    EXPECT_EQ(form.parts().lblScan.get_text(), "");
    EXPECT_TRUE(form.parts().optWithin.get_sensitive());
    EXPECT_GE(form.parts().lvwMain.get_column(0)->get_fixed_width(), 1);

    form.parts().lvwMain.get_selection()->select(Gtk::TreePath("1"));
    Click(form.parts().Toolbar1Button[4]);
    form.parts().lvwMain.row_activated(Gtk::TreePath("0"), *form.parts().lvwMain.get_column(0));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.bbc.co.uk/bitesize", "https://www.bbc.co.uk/news"}));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(form.get_visible());

    // Within the results; then narrowed to nothing, which brings back the full scope.
    form.parts().optWithin.set_active(true);
    form.parts().txtSearch.set_text("bite");
    form.parts().cmdSearch.clicked();
    ASSERT_TRUE(WaitForSearch(form));
    EXPECT_EQ(Rows(form), std::vector<std::string>{"Bitesize"});
    form.parts().txtSearch.set_text("zzz");
    form.parts().cmdSearch.clicked();
    ASSERT_TRUE(WaitForSearch(form));
    EXPECT_TRUE(Rows(form).empty());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Try again");
    EXPECT_TRUE(form.parts().optNormal.get_active());
    EXPECT_FALSE(form.parts().optWithin.get_sensitive());
    EXPECT_EQ(form.parts().lblFound.get_text(), "Sites Found: 0");

    // Showing it again brings back the same window.
    EXPECT_EQ(&Show(), &form);
}

// A search without the mouse: type, Enter searches, Tab goes on to the results, the arrows choose
// one and Enter opens it as a double-click does.
TEST_F(SearchWindow, TheKeyboardSearchesAndOpensAResult) {
    frmSearch& form = Show();
    ASSERT_TRUE(test::RunUntil([&form] { return form.get_mapped(); }));
    form.parts().txtSearch.grab_focus();
    for (guint key : {GDK_KEY_B, GDK_KEY_B, GDK_KEY_C}) test::PressKey(form, key);
    EXPECT_EQ(form.parts().txtSearch.get_text(), "BBC");
    test::PressKey(form, GDK_KEY_Return);
    ASSERT_TRUE(WaitForSearch(form));
    ASSERT_EQ(Rows(form), (std::vector<std::string>{"BBC News", "Bitesize"}));

    for (int press = 0; press < 12 && !form.parts().lvwMain.is_focus(); ++press) test::PressKey(form, GDK_KEY_Tab);
    ASSERT_TRUE(form.parts().lvwMain.is_focus());
    test::PressKey(form, GDK_KEY_Down);
    test::PressKey(form, GDK_KEY_Down);
    test::PressKey(form, GDK_KEY_Return);
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.bbc.co.uk/bitesize"});
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(SearchWindow, EnterSearchesTheTextAsTypedAndLeavingTheBoxTidiesIt) {
    frmSearch& form = Show();
    form.parts().txtSearch.set_text("  ");
    form.parts().txtSearch.activate();
    ASSERT_TRUE(WaitForSearch(form));
    EXPECT_EQ(Rows(form), std::vector<std::string>{"Two  Spaces"});

    MoveFocus(form, form.parts().cmdSearch);
    EXPECT_EQ(form.parts().txtSearch.get_text(), "");
    form.parts().cmdSearch.clicked();
    ASSERT_TRUE(WaitForSearch(form));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Invalid Search Request");
    EXPECT_TRUE(Rows(form).empty());
    EXPECT_EQ(form.parts().lblFound.get_text(), "Matches Found: 0");

    form.parts().txtSearch.set_text("  two   words\t here ");
    MoveFocus(form, form.parts().chkPref);
    EXPECT_EQ(form.parts().txtSearch.get_text(), "two words\t here");

    // The window losing the focus is not leaving the box.
    form.parts().txtSearch.grab_focus();
    form.parts().txtSearch.set_text(" a  b ");
    test::EventPtr event = test::MakeEvent(form, GDK_FOCUS_CHANGE);
    event->focus_change.in = FALSE;
    gtk_widget_send_focus_change(GTK_WIDGET(form.gobj()), event.get());
    EXPECT_EQ(form.parts().txtSearch.get_text(), " a  b ");
}

TEST_F(SearchWindow, LongSearchIgnoresInputAndAsksToContinue) {
    tree = test::LoadFixture(test::ManySitesSource(20000));
    frmSearch& form = Show();
    form.parts().txtSearch.set_text("site");
    dialogs.AnswerMsgBox(MsgResult::Yes);
    dialogs.AnswerMsgBox(MsgResult::No);
    form.parts().cmdSearch.clicked();
    ASSERT_TRUE(form.Searching());
    // Pointer and keys go to a label while the search runs, so no control reacts.
    EXPECT_EQ(gtk_grab_get_current(), GTK_WIDGET(form.parts().lblFound.gobj()));
    // A second command while the first runs changes nothing.
    form.parts().txtSearch.set_text("other");
    form.parts().cmdSearch.clicked();
    ASSERT_TRUE(WaitForSearch(form));
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
    EXPECT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(Rows(form).size(), 600u);
    EXPECT_EQ(form.parts().lblFound.get_text(), "Sites Found: 600");
    EXPECT_EQ(form.parts().lblScan.get_text(), "");
}

TEST_F(SearchWindow, LabelsShowTheScanWhileItRuns) {
    tree = DirectoryTree();
    for (int c = 0; c < 500; ++c) {
        tree.AddCategory("Category " + std::to_string(c));
        for (int s = 0; s < 200; ++s)
            tree.AddSite("Site " + std::to_string(s), "https://example.org/" + std::to_string(s));
    }
    // One fixed step of the scan per slice, so the number of slices does not depend on the speed
    // of the machine.
    SearchWindowSlot fixedSteps(std::chrono::milliseconds(0));
    frmSearch& form = fixedSteps.ShowFor(owner, services, tree, [](const std::string&) {});
    // What a repaint would show: after each change of a label, the labels as they stand when the
    // main loop next dispatches at the repaint priority, which comes before the scan's next slice.
    std::vector<std::string> seen;
    sigc::connection sampler;
    auto sampleAtRepaint = [&] {
        if (sampler.connected()) return;
        sampler = Glib::signal_idle().connect(
            [&] {
                if (form.Searching())
                    seen.push_back(form.parts().lblFound.get_text() + "|" + form.parts().lblScan.get_text());
                return false;
            },
            GDK_PRIORITY_REDRAW);
    };
    sigc::connection foundChanged = form.parts().lblFound.property_label().signal_changed().connect(sampleAtRepaint);
    sigc::connection scanChanged = form.parts().lblScan.property_label().signal_changed().connect(sampleAtRepaint);
    form.parts().txtSearch.set_text("no such site");
    form.parts().cmdSearch.clicked();
    ASSERT_TRUE(form.Searching());
    ASSERT_TRUE(WaitForSearch(form));
    foundChanged.disconnect();
    scanChanged.disconnect();
    sampler.disconnect();
    // The scan's progress, in the order the samples saw it.
    std::vector<unsigned long> sites;
    const std::string prefix = "Matches Found: 0|Scanning Site ";
    for (const std::string& text : seen) {
        if (text.rfind(prefix, 0) != 0) continue;
        const std::size_t of = text.find(" of 100500");
        ASSERT_NE(of, std::string::npos) << text;
        sites.push_back(std::stoul(text.substr(prefix.size(), of - prefix.size())));
    }
    EXPECT_GE(sites.size(), 10u) << seen.size() << " samples";
    EXPECT_EQ(std::adjacent_find(sites.begin(), sites.end(), std::greater_equal<>()), sites.end())
        << "the site numbers do not increase";
    EXPECT_TRUE(sites.empty() || sites.back() < 100500u);
    EXPECT_EQ(form.parts().lblFound.get_text(), "Sites Found: 0");
    EXPECT_EQ(form.parts().lblScan.get_text(), "");
}

TEST_F(SearchWindow, UnloadDuringASearchEndsItAndGivesBackTheCursor) {
    tree = test::LoadFixture(test::ManySitesSource(5000));
    owner.show();
    frmSearch& form = Show();
    form.parts().txtSearch.set_text("site");
    form.parts().cmdSearch.clicked();
    ASSERT_TRUE(form.Searching());
    ASSERT_TRUE(owner.get_window()->get_cursor());  // busy
    slot.Unload();
    EXPECT_EQ(slot.Instance(), nullptr);
    EXPECT_FALSE(owner.get_window()->get_cursor());
    // The scan's next slice must not run on the destroyed window.
    test::RunFor(std::chrono::milliseconds(200));  // must not happen: a slice on the destroyed window
    EXPECT_NE(&Show(), nullptr);
}

// Dialogs that unload the search window from inside the message box's loop, as a shut-down
// reached from there would, then answer as scripted.
class UnloadingDialogs : public ScriptedDialogs {
public:
    MsgResult MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                     int defaultButton) override {
        frmSearch* form = slot->Instance();
        slot->Unload();
        if (form) {
            stillThere = !destroyed;
            hidden = !form->get_visible();
        }
        return ScriptedDialogs::MsgBox(text, buttons, icon, title, defaultButton);
    }
    SearchWindowSlot* slot = nullptr;
    bool destroyed = false;
    bool stillThere = false;
    bool hidden = false;
};

void* MarkDestroyed(void* flag) {
    *static_cast<bool*>(flag) = true;
    return nullptr;
}

TEST_F(SearchWindow, UnloadFromAMessageBoxOfTheWindowWaitsForItsCodeToReturn) {
    tree = test::LoadFixture(test::ManySitesSource(1000));
    UnloadingDialogs unloading;
    unloading.slot = &slot;
    Services unloadingServices = With(unloading);
    owner.show();

    // From the continue question, inside a slice of the scan: the Yes counts as No.
    frmSearch* form = &slot.ShowFor(owner, unloadingServices, tree, {});
    form->add_destroy_notify_callback(&unloading.destroyed, &MarkDestroyed);
    form->parts().txtSearch.set_text("site");
    unloading.AnswerMsgBox(MsgResult::Yes);
    form->parts().cmdSearch.clicked();
    ASSERT_TRUE(form->Searching());
    test::RunUntil([&] { return unloading.destroyed; });
    ASSERT_EQ(unloading.shown().size(), 1u);
    EXPECT_EQ(unloading.shown()[0].title, "Continue Search?");
    EXPECT_TRUE(unloading.stillThere);
    EXPECT_TRUE(unloading.hidden);
    EXPECT_TRUE(unloading.destroyed);
    EXPECT_EQ(slot.Instance(), nullptr);
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
    EXPECT_FALSE(owner.get_window()->get_cursor());

    // From "No site selected": the window outlives the button's handler.
    unloading.clear();
    unloading.destroyed = unloading.stillThere = unloading.hidden = false;
    form = &slot.ShowFor(owner, unloadingServices, tree, {});
    form->add_destroy_notify_callback(&unloading.destroyed, &MarkDestroyed);
    Click(form->parts().Toolbar1Button[4]);
    EXPECT_TRUE(unloading.stillThere);
    EXPECT_TRUE(unloading.hidden);
    EXPECT_EQ(slot.Instance(), nullptr);
    EXPECT_TRUE(test::RunUntil([&] { return unloading.destroyed; }, std::chrono::seconds(5)));
    ASSERT_EQ(unloading.shown().size(), 1u);
    EXPECT_EQ(unloading.shown()[0].title, "No site selected");

    // The next showing is a new window that works.
    frmSearch& again = Show();
    again.parts().txtSearch.set_text("Site 00001");
    again.parts().cmdSearch.clicked();
    ASSERT_TRUE(WaitForSearch(again));
    EXPECT_EQ(again.parts().lblFound.get_text(), "Sites Found: 1");
}

// Records what the result list shows at each message box.
class WatchingDialogs : public ScriptedDialogs {
public:
    std::function<std::size_t()> rows;
    std::vector<std::size_t> rowsShown;
    MsgResult MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                     int defaultButton = 1) override {
        rowsShown.push_back(rows());
        return ScriptedDialogs::MsgBox(text, buttons, icon, title, defaultButton);
    }
};

// The column header is on screen: the header strip, read back from the display, has the title's
// letters. (Without a model the header's button and label are mapped, yet nothing is painted.)
bool HeaderShown(frmSearch& form) {
    GtkWidget* button = gtk_tree_view_column_get_button(form.parts().lvwMain.get_column(0)->gobj());
    if (!form.parts().lvwMain.get_headers_visible() || !button || !gtk_widget_get_mapped(button)) return false;
    int x = 0, y = 0;
    if (!form.parts().lvwMain.translate_coordinates(form, 0, 0, x, y)) return false;
    const int width = form.parts().lvwMain.get_allocated_width();
    const int height = gtk_widget_get_allocated_height(button);
    if (width < 2 || height < 2) return false;
    auto strip = Gdk::Pixbuf::create(form.get_window(), x, y, width, height);
    if (!strip) return false;
    int dark = 0, light = 0;
    for (int row = 0; row < strip->get_height(); ++row)
        for (int col = 0; col < strip->get_width(); ++col) {
            const guint8* p = strip->get_pixels() + row * strip->get_rowstride() + col * strip->get_n_channels();
            const int sum = p[0] + p[1] + p[2];
            if (sum < 3 * 170) ++dark;
            if (sum > 3 * 200) ++light;
        }
    // Letters on a painted background (a strip not painted yet reads back black).
    return dark > 50 && light > width * height / 2;
}

TEST_F(SearchWindow, HeaderAndFoundResultsStayOnViewAroundMessages) {
    tree = test::LoadFixture(test::ManySitesSource(20000));
    WatchingDialogs watching;
    watching.rows = [this] { return Rows(*slot.Instance()).size(); };
    Services watchingServices = With(watching);
    owner.show();
    frmSearch& form = slot.ShowFor(owner, watchingServices, tree, {});
    ASSERT_TRUE(test::RunUntil([&] { return form.get_mapped(); }));
    EXPECT_TRUE(test::RunUntil([&] { return HeaderShown(form); }, std::chrono::seconds(2)));  // before any search

    watching.AnswerMsgBox(MsgResult::No);
    form.parts().txtSearch.set_text("site");
    form.parts().cmdSearch.clicked();
    ASSERT_TRUE(WaitForSearch(form));
    EXPECT_EQ(watching.rowsShown, std::vector<std::size_t>{300});  // at "Continue Search?"
    EXPECT_EQ(form.parts().lblFound.get_text(), "Sites Found: 300");

    // A narrowing pass refused for an empty text keeps the matches on view.
    form.parts().optWithin.set_active(true);
    form.parts().txtSearch.set_text("");
    form.parts().cmdSearch.clicked();
    ASSERT_TRUE(WaitForSearch(form));
    EXPECT_EQ(watching.shown().back().title, "Invalid Search Request");
    EXPECT_EQ(watching.rowsShown, (std::vector<std::size_t>{300, 300}));
    EXPECT_EQ(Rows(form).size(), 300u);

    // Cancel and open again: the header is there before any search.
    form.parts().cmdCancel.clicked();
    frmSearch& again = slot.ShowFor(owner, services, tree, {});
    ASSERT_TRUE(test::RunUntil([&] { return again.get_mapped(); }));
    EXPECT_TRUE(test::RunUntil([&] { return HeaderShown(again); }, std::chrono::seconds(2)));
}

// The list keeps one model for the whole search: at each continue question and at the end the
// view is told of the rows found since, each where it sorts, and it keeps showing the rows it
// had meanwhile; re-attaching thousands of rows at every question would have the view (and its
// accessible form) build them all again.
TEST_F(SearchWindow, KeepsOneModelAndAddsEachBatchOfRowsWhereItSorts) {
    // Found in an order far from their sorted one, so that new rows go between the old ones.
    tree = DirectoryTree();
    tree.AddCategory("Many");
    for (int i = 0; i < 1000; ++i) {
        const int n = (i * 7919) % 1000;
        tree.AddSite("Site " + std::to_string(10000 + n), "https://many.example/" + std::to_string(n));
    }
    struct Batch {
        std::vector<std::string> rows;  // what the model shows
        std::vector<int> inserted;      // where the view was told of a new row, in order
        int viewRows = 0;               // the rows the view's accessible form knows of
    };
    std::vector<Batch> batches;
    std::vector<int> inserted;
    int models = 0;
    WatchingDialogs watching;
    frmSearch* form = nullptr;
    auto viewRows = [&] {
        // One accessible child per cell and per column header.
        AtkObject* list = gtk_widget_get_accessible(GTK_WIDGET(form->parts().lvwMain.gobj()));
        return atk_object_get_n_accessible_children(list) - 1;
    };
    auto take = [&] {
        batches.push_back({Rows(*form), inserted, viewRows()});
        inserted.clear();
    };
    watching.rows = [&] {
        take();
        return batches.back().rows.size();
    };
    Services watchingServices = With(watching);
    form = &slot.ShowFor(owner, watchingServices, tree, {});
    std::vector<sigc::connection> connections;
    // Whatever way the test ends, nothing calls back into it afterwards.
    struct Disconnect {
        std::vector<sigc::connection>& connections;
        ~Disconnect() {
            for (sigc::connection& c : connections) c.disconnect();
        }
    } disconnect{connections};
    auto watch = [&] {
        ++models;
        if (auto model = form->parts().lvwMain.get_model()) {
            connections.push_back(model->signal_row_inserted().connect(
                [&](const Gtk::TreeModel::Path& path, const Gtk::TreeModel::iterator&) {
                    inserted.push_back(path[0]);
                }));
        }
    };
    watch();
    connections.push_back(form->parts().lvwMain.property_model().signal_changed().connect(watch));
    const int modelsBefore = models;
    for (int q = 0; q < 3; ++q) watching.AnswerMsgBox(MsgResult::Yes);
    form->parts().txtSearch.set_text("site");
    form->parts().cmdSearch.clicked();
    ASSERT_TRUE(WaitForSearch(*form));
    take();

    EXPECT_LE(models - modelsBefore, 1) << "the view was given a new model during the search";
    ASSERT_EQ(batches.size(), 4u);  // three questions, then the end
    std::vector<std::string> before;
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const Batch& batch = batches[b];
        SCOPED_TRACE("batch " + std::to_string(b));
        EXPECT_EQ(batch.rows.size(), std::min<std::size_t>(300 * (b + 1), 1000));
        EXPECT_TRUE(std::is_sorted(batch.rows.begin(), batch.rows.end()));
        EXPECT_EQ(batch.viewRows, static_cast<int>(batch.rows.size()));
        // Taking the rows the view was told of out of what it shows now leaves what it showed.
        ASSERT_EQ(batch.inserted.size(), batch.rows.size() - before.size());
        EXPECT_TRUE(std::is_sorted(batch.inserted.begin(), batch.inserted.end()));
        std::vector<std::string> old;
        for (std::size_t r = 0, k = 0; r < batch.rows.size(); ++r) {
            if (k < batch.inserted.size() && batch.inserted[k] == static_cast<int>(r)) {
                ++k;
            } else {
                old.push_back(batch.rows[r]);
            }
        }
        EXPECT_EQ(old, before);
        before = batch.rows;
    }

    // A narrowing pass takes rows away: the view gets the rows that are left once.
    const int modelsAtNarrowing = models;
    form->parts().optWithin.set_active(true);
    form->parts().txtSearch.set_text("site 100");
    form->parts().cmdSearch.clicked();
    ASSERT_TRUE(WaitForSearch(*form));
    EXPECT_LE(models - modelsAtNarrowing, 1);
    EXPECT_EQ(Rows(*form).size(), 100u);
    EXPECT_EQ(viewRows(), 100);
}

// The continue questions belong to the search window: each real message box opens over it, the
// second too, which comes right after the first has gone, before the window manager has given
// the focus back to any window. (A window manager gives the focus back to the window a box was
// over, so after the last box the focus is in the search window.)
TEST_F(SearchWindow, ContinueQuestionsOpenOverTheSearchWindow) {
    // What a window manager does when a box comes up: the focus leaves the window for the box.
    auto focus = [](Gtk::Window& window, bool in) {
        test::EventPtr event = test::MakeEvent(window, GDK_FOCUS_CHANGE);
        event->focus_change.in = in;
        gtk_widget_send_focus_change(GTK_WIDGET(window.gobj()), event.get());
    };
    tree = test::LoadFixture(test::ManySitesSource(1000));
    GtkDialogs boxes;
    Services boxServices = With(boxes);
    owner.show();
    frmSearch& form = slot.ShowFor(owner, boxServices, tree, {});
    ASSERT_TRUE(test::RunUntil([&] { return form.get_mapped(); }));
    std::vector<Gtk::Window*> parents;
    sigc::connection answer = Glib::signal_timeout().connect(
        [&] {
            for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
                auto* box = dynamic_cast<Gtk::MessageDialog*>(w);
                if (!box || !box->get_mapped()) continue;
                parents.push_back(box->get_transient_for());
                if (Gtk::Window* parent = box->get_transient_for()) focus(*parent, false);
                focus(*box, true);
                box->hide();
                box->response(parents.size() == 1 ? 0 : 1);  // Yes, then No
            }
            return true;
        },
        10);
    form.parts().txtSearch.set_text("site");
    form.parts().cmdSearch.clicked();
    const bool finished = WaitForSearch(form);
    answer.disconnect();
    ASSERT_TRUE(finished);
    EXPECT_EQ(parents, (std::vector<Gtk::Window*>{&form, &form}));
    EXPECT_EQ(form.Results().Count(), 600u);
}

// The client area has the design size, 5685 x 6345 twips, with every control at least its
// natural size; a longer text, as a translation may have, makes the window larger instead of
// cutting the text.
TEST_F(SearchWindow, HasTheDesignSizeAndGrowsForLongerTexts) {
    frmSearch& form = Show();
    ASSERT_TRUE(test::RunUntil([&form] { return form.get_mapped(); }));
    auto fits = [&form] {
        const std::pair<const char*, Gtk::Widget*> controls[] = {
            {"Text1", &form.parts().Text1},           {"Toolbar1", &form.parts().Toolbar1},
            {"txtSearch", &form.parts().txtSearch},   {"optNormal", &form.parts().optNormal},
            {"optWithin", &form.parts().optWithin},   {"Label1", &form.parts().Label1},
            {"chkSponsor", &form.parts().chkSponsor}, {"chkPref", &form.parts().chkPref},
            {"lblFound", &form.parts().lblFound},     {"lblScan", &form.parts().lblScan},
            {"cmdSearch", &form.parts().cmdSearch},   {"cmdCancel", &form.parts().cmdCancel}};
        std::vector<std::string> cut;
        for (const auto& [name, w] : controls) {
            // Requests count the margins, allocations do not.
            const int width = w->get_allocated_width() + w->get_margin_start() + w->get_margin_end();
            int minimumWidth = 0, naturalWidth = 0, minimumHeight = 0, naturalHeight = 0;
            w->get_preferred_width(minimumWidth, naturalWidth);
            w->get_preferred_height_for_width(width, minimumHeight, naturalHeight);
            if (width < minimumWidth ||
                w->get_allocated_height() + w->get_margin_top() + w->get_margin_bottom() < minimumHeight)
                cut.push_back(name);
        }
        return cut;
    };
    const int width = TwipsToPixels(5685), height = TwipsToPixels(6345);
    ASSERT_TRUE(test::RunUntil([&] { return form.get_allocated_height() == height; }, std::chrono::seconds(2)))
        << form.get_allocated_width() << "x" << form.get_allocated_height();
    EXPECT_EQ(form.get_allocated_width(), width);
    EXPECT_EQ(fits(), std::vector<std::string>{});

    form.parts().optWithin.set_label("Search within the results of the search before this one");
    ASSERT_TRUE(test::RunUntil([&] { return form.get_allocated_width() > width; }, std::chrono::seconds(2)));
    EXPECT_EQ(fits(), std::vector<std::string>{});
}

TEST_F(SearchWindow, CancelUnloadsAndTheNextShowingStartsFresh) {
    frmSearch& form = Show();
    form.parts().txtSearch.set_text("bbc");
    form.parts().chkPref.set_active(true);
    form.parts().cmdSearch.clicked();
    ASSERT_TRUE(WaitForSearch(form));
    form.parts().cmdCancel.clicked();
    EXPECT_EQ(slot.Instance(), nullptr);
    test::RunPending();

    frmSearch& again = slot.ShowFor(nullptr, services, tree, {});
    EXPECT_EQ(again.parts().txtSearch.get_text(), "");
    EXPECT_FALSE(again.parts().chkPref.get_active());
    EXPECT_TRUE(again.parts().optNormal.get_active());
    EXPECT_FALSE(again.parts().optWithin.get_sensitive());
    EXPECT_EQ(again.parts().lblFound.get_text(), "");
    EXPECT_TRUE(Rows(again).empty());
    EXPECT_EQ(again.get_transient_for(), nullptr);
}

}  // namespace
}  // namespace quorvel
