// The History window over a real history in a folder of each test's own, with scripted message
// boxes: the list, its search box, opening, deleting and clearing, by mouse and by keyboard.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <map>
#include <string>
#include <vector>

#include "history/History.h"
#include "history/HistoryDatabase.h"
#include "history/frmHistory.h"
#include "platform/WindowLifetime.h"
#include "support/AccessibleTree.h"
#include "support/GuiEnvironment.h"
#include "support/KeyPress.h"
#include "support/MainLoopWait.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using test::RunUntil;

constexpr std::int64_t kDay = 24LL * 3600 * G_USEC_PER_SEC;

class HistoryWindow : public ::testing::Test, protected test::TestServices {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }

    void TearDown() override {
        slot.Unload();
        RunDeferredNow();
    }

    // The history the window shows: made before the program's history opens it.
    void Visit(const std::vector<std::pair<std::string, std::string>>& pages) {
        HistoryDatabase db;
        ASSERT_EQ(db.Open(folder).state, HistoryOpening::State::Opened);
        std::int64_t when = g_get_real_time() - 30 * kDay;
        for (const auto& [address, title] : pages) ASSERT_TRUE(db.RecordVisit(address, title, when += kDay).ok());
    }

    frmHistory& Show(HistoryIconProvider* icons = nullptr) {
        if (!history) history = std::make_unique<History>(folder);
        frmHistory& form = slot.ShowFor(
            nullptr, services, *history, [this](const std::string& a) { opened.push_back(a); }, icons);
        EXPECT_TRUE(WaitForList(form));
        return form;
    }

    static bool WaitForList(frmHistory& form) {
        return RunUntil([&form] { return form.get_mapped() && !form.Filling(); });
    }

    // Types text into the search box and waits for the list that matches it.
    static bool Search(frmHistory& form, const std::string& text) {
        bool shown = false;
        sigc::connection done = form.signal_list_shown().connect([&shown] { shown = true; });
        form.txtSearch.set_text(text);
        const bool reached = RunUntil([&shown] { return shown; });
        done.disconnect();
        return reached;
    }

    static bool WaitForChange(frmHistory& form, const std::function<void()>& act) {
        bool changed = false;
        sigc::connection done = form.signal_changed().connect([&changed] { changed = true; });
        act();
        const bool reached = RunUntil([&changed] { return changed; });
        done.disconnect();
        return reached;
    }

    static std::vector<std::string> Titles(frmHistory& form) {
        std::vector<std::string> titles;
        for (const auto& row : form.lvwHistory.get_model()->children()) {
            Glib::ustring title;
            row.get_value(1, title);
            titles.push_back(title);
        }
        return titles;
    }

    // What the history itself holds now, newest first.
    std::vector<std::string> Stored() {
        std::vector<std::string> addresses;
        bool done = false;
        HistoryRequest request = history->List("", [&](Result<std::vector<HistoryEntry>> found) {
            for (const HistoryEntry& e : found.value()) addresses.push_back(e.address);
            done = true;
        });
        EXPECT_TRUE(RunUntil([&done] { return done; }));
        return addresses;
    }

    const std::string folder = dir.path() + "quorvel/";
    std::unique_ptr<History> history;
    HistoryWindowSlot slot;
    std::vector<std::string> opened;
};

const std::vector<std::pair<std::string, std::string>> kPages = {
    {"https://www.debian.org/doc/", "Debian -- Documentation"},
    {"https://docs.python.org/3/", "Python 3 Documentation"},
    {"https://de.wikipedia.org/wiki/M%C3%BCnchen", "München – Wikipedia"},
    {"http://127.0.0.1:8000/untitled.html", ""},
};

TEST_F(HistoryWindow, ListsEveryPageNewestFirstAndSearchesTitlesAndAddresses) {
    Visit(kPages);
    frmHistory& form = Show();
    EXPECT_EQ(form.get_title(), "Quorvel - History");
    // A page without a title shows its address in its place.
    EXPECT_EQ(Titles(form), (std::vector<std::string>{"http://127.0.0.1:8000/untitled.html", "München – Wikipedia",
                                                      "Python 3 Documentation", "Debian -- Documentation"}));
    EXPECT_EQ(form.lblCount.get_text(), "4 pages");
    // Addresses are shown with their escapes decoded, and open as they were visited.
    const Gtk::TreeModel::Row munich = form.lvwHistory.get_model()->children()[1];
    Glib::ustring shown, time;
    munich.get_value(3, shown);
    munich.get_value(4, time);
    EXPECT_EQ(shown, "https://de.wikipedia.org/wiki/München");
    EXPECT_FALSE(time.empty());
    EXPECT_EQ(form.AddressAt(Gtk::TreeModel::Path("1")), "https://de.wikipedia.org/wiki/M%C3%BCnchen");

    ASSERT_TRUE(Search(form, "DOCUMENTATION"));
    EXPECT_EQ(Titles(form), (std::vector<std::string>{"Python 3 Documentation", "Debian -- Documentation"}));
    ASSERT_TRUE(Search(form, "münchen"));
    EXPECT_EQ(Titles(form), std::vector<std::string>{"München – Wikipedia"});
    ASSERT_TRUE(Search(form, "127.0.0"));
    EXPECT_EQ(Titles(form), std::vector<std::string>{"http://127.0.0.1:8000/untitled.html"});
    EXPECT_EQ(form.lblCount.get_text(), "1 page");
    ASSERT_TRUE(Search(form, "no such page"));
    EXPECT_TRUE(Titles(form).empty());
    EXPECT_EQ(form.lblCount.get_text(), "No pages found");
    ASSERT_TRUE(Search(form, ""));
    EXPECT_EQ(Titles(form).size(), 4u);
}

TEST_F(HistoryWindow, ALongListIsFilledInBatchesBetweenWhichTheMainLoopRuns) {
    std::vector<std::pair<std::string, std::string>> pages;
    for (int i = 0; i < 1200; ++i) pages.push_back({"https://example.org/" + std::to_string(i), "Page"});
    Visit(pages);
    history = std::make_unique<History>(folder);
    frmHistory& form = slot.ShowFor(nullptr, services, *history, {});
    std::vector<std::size_t> seen;
    ASSERT_TRUE(RunUntil([&] {
        const std::size_t rows = form.lvwHistory.get_model()->children().size();
        if (seen.empty() || seen.back() != rows) seen.push_back(rows);
        return !form.Filling();
    }));
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, frmHistory::kRowsPerBatch, 2 * frmHistory::kRowsPerBatch, 1200}));
    EXPECT_EQ(form.lblCount.get_text(), "1200 pages");
}

TEST_F(HistoryWindow, EnterOrADoubleClickOpensThePageInTheMainPane) {
    Visit(kPages);
    frmHistory& form = Show();
    test::GiveKeyboard(form);
    // Enter in the search box: the best match, with nothing selected.
    ASSERT_TRUE(Search(form, "python"));
    test::PressKey(form, GDK_KEY_Return);
    ASSERT_TRUE(Search(form, ""));
    form.lvwHistory.grab_focus();
    form.lvwHistory.set_cursor(Gtk::TreeModel::Path("2"));
    test::PressKey(form, GDK_KEY_Return);
    form.lvwHistory.row_activated(Gtk::TreeModel::Path("3"), *form.lvwHistory.get_column(0));
    form.lvwHistory.get_selection()->unselect_all();
    form.lvwHistory.get_selection()->select(Gtk::TreeModel::Path("1"));
    form.cmdOpen.clicked();
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://docs.python.org/3/", "https://docs.python.org/3/",
                                        "https://www.debian.org/doc/", "https://de.wikipedia.org/wiki/M%C3%BCnchen"}));
    EXPECT_TRUE(form.get_visible());
}

TEST_F(HistoryWindow, DeleteRemovesTheSelectedPagesFromTheListAndTheHistory) {
    Visit(kPages);
    frmHistory& form = Show();
    test::GiveKeyboard(form);
    EXPECT_FALSE(form.cmdDelete.get_sensitive());
    auto selection = form.lvwHistory.get_selection();
    selection->select(Gtk::TreeModel::Path("0"));
    selection->select(Gtk::TreeModel::Path("2"));
    EXPECT_TRUE(form.cmdDelete.get_sensitive());
    form.lvwHistory.grab_focus();
    ASSERT_TRUE(WaitForChange(form, [&form] { test::PressKey(form, GDK_KEY_Delete); }));
    EXPECT_EQ(Titles(form), (std::vector<std::string>{"München – Wikipedia", "Debian -- Documentation"}));
    EXPECT_EQ(Stored(),
              (std::vector<std::string>{"https://de.wikipedia.org/wiki/M%C3%BCnchen", "https://www.debian.org/doc/"}));
    EXPECT_EQ(form.lblCount.get_text(), "2 pages");

    // In the search box the key edits the text.
    form.txtSearch.set_text("abc");
    form.txtSearch.grab_focus();
    form.txtSearch.set_position(0);
    selection->select(Gtk::TreeModel::Path("0"));
    test::PressKey(form, GDK_KEY_Delete);
    EXPECT_EQ(form.txtSearch.get_text(), "bc");
    ASSERT_TRUE(Search(form, ""));

    selection->select(Gtk::TreeModel::Path("1"));
    ASSERT_TRUE(WaitForChange(form, [&form] { form.cmdDelete.clicked(); }));
    EXPECT_EQ(Titles(form), std::vector<std::string>{"München – Wikipedia"});
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(HistoryWindow, ClearHistoryAsksAndOnlyYesClearsIt) {
    Visit(kPages);
    frmHistory& form = Show();
    dialogs.AnswerMsgBox(MsgResult::No);
    form.cmdClear.clicked();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Clear History");
    EXPECT_EQ(dialogs.shown()[0].text, "Do you want to remove every page from the history? This cannot be undone.");
    EXPECT_EQ(dialogs.shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Question);
    test::RunPending();
    EXPECT_EQ(Titles(form).size(), 4u);
    EXPECT_EQ(Stored().size(), 4u);

    dialogs.AnswerMsgBox(MsgResult::Yes);
    ASSERT_TRUE(WaitForChange(form, [&form] { form.cmdClear.clicked(); }));
    EXPECT_EQ(dialogs.shown().size(), 2u);
    EXPECT_TRUE(Titles(form).empty());
    EXPECT_EQ(form.lblCount.get_text(), "No pages visited");
    EXPECT_TRUE(Stored().empty());
    EXPECT_FALSE(form.cmdClear.get_sensitive());
}

TEST_F(HistoryWindow, TheKeyboardReachesEveryCommandAndEveryControlHasAName) {
    Visit(kPages);
    frmHistory& form = Show();
    test::GiveKeyboard(form);
    const test::AccessibleReport report = test::WalkAccessibleTree(form);
    EXPECT_GT(report.controls, 5);
    for (const std::string& unnamed : report.unnamed) ADD_FAILURE() << "no name on " << unnamed;

    form.lvwHistory.grab_focus();
    test::PressKey(form, GDK_KEY_s, GDK_MOD1_MASK);  // the label's mnemonic
    EXPECT_TRUE(form.txtSearch.has_focus());
    form.lvwHistory.grab_focus();
    test::PressKey(form, GDK_KEY_f, GDK_CONTROL_MASK);
    EXPECT_TRUE(form.txtSearch.has_focus());
    // Escape empties the search box first, then closes the window.
    form.txtSearch.set_text("deb");
    test::PressKey(form, GDK_KEY_Escape);
    EXPECT_EQ(form.txtSearch.get_text(), "");
    EXPECT_EQ(slot.Instance(), &form);
    test::PressKey(form, GDK_KEY_Escape);
    EXPECT_EQ(slot.Instance(), nullptr);
}

// Icons from a provider where it has one, a generic page icon elsewhere.
class OneIcon : public HistoryIconProvider {
public:
    Glib::RefPtr<Gdk::Pixbuf> IconFor(const std::string& address, int size) override {
        asked[address] = size;
        return address == "https://docs.python.org/3/" ? icon : Glib::RefPtr<Gdk::Pixbuf>();
    }
    Glib::RefPtr<Gdk::Pixbuf> icon = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 16, 16);
    std::map<std::string, int> asked;
};

TEST_F(HistoryWindow, EachRowShowsItsSitesIconOrAGenericOne) {
    Visit(kPages);
    OneIcon icons;
    frmHistory& form = Show(&icons);
    Gtk::TreeViewColumn& column = *form.lvwHistory.get_column(0);
    auto* renderer = dynamic_cast<HistoryTitleRenderer*>(column.get_cells().at(0));
    ASSERT_NE(renderer, nullptr);
    auto model = form.lvwHistory.get_model();
    auto shows = [&](const char* path) {
        column.cell_set_cell_data(model, model->get_iter(path), false, false);
        return renderer;
    };
    EXPECT_EQ(shows("2")->Icon(), icons.icon);
    EXPECT_FALSE(renderer->IconIsGeneric());
    EXPECT_EQ(renderer->property_text().get_value(), "Python 3 Documentation");
    EXPECT_EQ(icons.asked.at("https://docs.python.org/3/"), HistoryTitleRenderer::kIconSize);
    EXPECT_TRUE(shows("0")->IconIsGeneric());
    EXPECT_TRUE(test::RunUntilDrawn(form.lvwHistory));
}

}  // namespace
}  // namespace quorvel
