/*
 * Drives the home page editor without a window: scripted dialogs give the answers a user would,
 * and a recording writer copies the page at each successful write. A test fills the model, has the
 * editor show it, acts through calls such as AddSite, DeleteSite or LeaveName, and then compares
 * the model, the editor's lists and boxes, the dialogs shown and the pages written. The test
 * changes the model and dialogs behind the editor's back, so tests that run several cases reset
 * them by assignment before filling again. An add writes at once, while deletions and box edits
 * wait for Done.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "homepage/HomeEditor.h"
#include "support/ScriptedDialogs.h"

namespace quorvel {
namespace {

// Records what would have been written, so a test sees the page as Done or an add leaves it.
class RecordingWriter : public HomePageWriter {
public:
    explicit RecordingWriter(const HomePageModel& model) : model_(model) {}
    // Copies the model at the moment of the call, so later changes do not alter what a test finds
    // in written. A failing write returns before the copy, which means written counts successful
    // writes only.
    bool WriteHomePage() override {
        if (failing) return false;
        written.push_back(model_);
        return true;
    }
    std::vector<HomePageModel> written;
    bool failing = false;  // as a read-only home.htm

private:
    // Bound to the fixture's model for the writer's whole life. Tests replace the model by
    // assigning to it, which keeps this reference valid and lets the next write see the new
    // contents.
    const HomePageModel& model_;
};

class HomeEditorTest : public ::testing::Test {
protected:
    // Column c gets count sites named "c-i" at "http://c/i", and the editor shows the page.
    void Fill(std::array<int, kHomeCategories> counts) {
        // Only the first counts[c] slots are overwritten and later ones keep what they held, so a
        // test that fills twice assigns an empty model first.
        for (int c = 0; c < kHomeCategories; ++c) {
            model.Headings[c] = "Head " + std::to_string(c);
            for (int i = 0; i < counts[c]; ++i)
                model.Sites[c][i] = HomeSite{"http://" + std::to_string(c) + "/" + std::to_string(i),
                                             std::to_string(c) + "-" + std::to_string(i)};
            model.SiteCounts[c] = counts[c];
        }
        // The lists must hold the new entries before the opening state is set. After both calls
        // category 0 is current and no site is selected, which is why tests that need a selection
        // call ClickSite themselves.
        editor.ShowModel();
        editor.PrepareOpening();
    }
    std::vector<std::string> ShownTitles() const {
        std::vector<std::string> titles;
        for (const auto& shown : dialogs.shown()) titles.push_back(shown.title);
        return titles;
    }

    // Members are built in this order, and the writer and editor take references to those above
    // them, so the model and dialogs have to stay first.
    HomePageModel model;
    ScriptedDialogs dialogs;
    RecordingWriter writer{model};
    HomeEditor editor{model, dialogs, writer};
};

using TitleList = std::vector<std::string>;

TEST_F(HomeEditorTest, AddAsksForNameAndAddressAndWritesAtOnce) {
    // One add from start to end. In inputs a nullopt is Cancel and an empty string is OK on an
    // empty box; titles lists input boxes and message boxes together in the order they must
    // appear.
    struct Case {
        const char* what;
        std::vector<std::optional<std::string>> inputs;
        std::vector<MsgResult> answers;
        bool added;
        std::string name, address;
        TitleList titles;
    };
    // These lengths straddle the limit of 40: 41 characters become 37 plus three dots, which is 40
    // again, while a name of exactly 40 is left whole.
    const std::string name41(41, 'n'), name40(40, 'n');
    const std::vector<Case> cases = {
        {"plain",
         {"Yahoo Email", "http://mail.example/"},
         {},
         true,
         "Yahoo Email",
         "http://mail.example/",
         {"New Site Name", "New Site URL"}},
        {"cancel on the name", {std::nullopt}, {}, false, "", "", {"New Site Name"}},
        {"empty name", {""}, {}, false, "", "", {"New Site Name"}},
        {"blank name, then No", {"   "}, {MsgResult::No}, false, "", "", {"New Site Name", "Invalid Site Name"}},
        {"blank name, then Yes",
         {"   ", "Mail", "http://m/"},
         {MsgResult::Yes},
         true,
         "Mail",
         "http://m/",
         {"New Site Name", "Invalid Site Name", "New Site Name", "New Site URL"}},
        {"http:// alone, six characters and Cancel are refused; seven pass",
         {"Mail", "http://", "abcdef", std::nullopt, "abcdefg"},
         {},
         true,
         "Mail",
         "abcdefg",
         {"New Site Name", "New Site URL", "Not a valid entry", "New Site URL", "Not a valid entry", "New Site URL",
          "Not a valid entry", "New Site URL"}},
        {"41 characters are cut to 37 and ...",
         {name41, "http://x/"},
         {},
         true,
         std::string(37, 'n') + "...",
         "http://x/",
         {"New Site Name", "New Site URL"}},
        {"40 characters stay", {name40, "http://x/"}, {}, true, name40, "http://x/", {"New Site Name", "New Site URL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model = HomePageModel{};
        dialogs = ScriptedDialogs{};
        writer.written.clear();
        // Two entries are already there, so a successful add must land at index 2.
        Fill({2, 0, 0, 0});
        for (const auto& input : c.inputs) dialogs.AnswerInputBox(input);
        for (const auto answer : c.answers) dialogs.AnswerMsgBox(answer);

        // Empty arguments make the editor ask for both values; the limit test below passes them
        // filled in and gets no questions.
        EXPECT_EQ(editor.AddSite("", ""), c.added);
        EXPECT_EQ(ShownTitles(), c.titles);
        // An abandoned add must leave no trace in the model, the shown list or the written pages.
        if (!c.added) {
            EXPECT_EQ(model.SiteCounts[0], 2);
            EXPECT_EQ(editor.List(0).size(), 2u);
            EXPECT_TRUE(writer.written.empty());
            continue;
        }
        EXPECT_EQ(model.SiteCounts[0], 3);
        EXPECT_EQ(model.Sites[0][2], (HomeSite{c.address, c.name}));
        // Stops here if the entry is missing, since the next line would index past the end.
        ASSERT_EQ(editor.List(0).size(), 3u);
        EXPECT_EQ(editor.List(0)[2], c.name);
        EXPECT_EQ(editor.ListIndex(0), 2);  // the new entry is selected and shown
        EXPECT_EQ(editor.NameBox(), c.name);
        EXPECT_EQ(editor.AddressBox(), c.address);
        // Exactly one write, and it already holds the new entry, so the model has to be changed
        // before the writer is called.
        ASSERT_EQ(writer.written.size(), 1u);
        EXPECT_EQ(writer.written[0].Sites[0][2].Name, c.name);
    }
}

TEST_F(HomeEditorTest, AddRespectsTheLimitOfTwentyFive) {
    Fill({24, 25, 0, 0});
    EXPECT_TRUE(editor.AddSite("Page", "http://page/"));  // 24 -> 25, no questions
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(model.SiteCounts[0], 25);

    editor.ChooseCategory(1);
    const HomePageModel before = model;
    // Empty arguments would normally bring up the name box. The only dialog is the limit message,
    // so the count is checked before anything is asked.
    EXPECT_FALSE(editor.AddSite("", ""));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Maximum Limit");
    EXPECT_EQ(dialogs.shown()[0].text, "You are limited to 25 site listings per category");
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Information);
    EXPECT_EQ(model, before);
    // The one write belongs to the add in column 0; the refused add wrote nothing.
    EXPECT_EQ(writer.written.size(), 1u);
}

TEST_F(HomeEditorTest, AddFromThePopupUsesTheChosenColumn) {
    Fill({0, 0, 1, 0});
    editor.SetCurrentCategory(2);
    // A name passed in is shortened by the same rule as a typed one: 41 characters become 37 and
    // three dots. The column held one entry, so the new one goes to index 1.
    EXPECT_TRUE(editor.AddSite(std::string(41, 't'), "file:///x.htm"));
    EXPECT_EQ(model.Sites[2][1], (HomeSite{"file:///x.htm", std::string(37, 't') + "..."}));
    EXPECT_EQ(editor.List(2).back(), std::string(37, 't') + "...");
}

TEST_F(HomeEditorTest, DeleteShiftsTheLaterEntriesUp) {
    Fill({3, 0, 0, 0});
    editor.ClickSite(0, 1);
    editor.DeleteSite(0);
    EXPECT_EQ(editor.List(0), (std::vector<std::string>{"0-0", "0-2"}));
    EXPECT_EQ(model.SiteCounts[0], 2);
    EXPECT_EQ(model.Sites[0][1], (HomeSite{"http://0/2", "0-2"}));
    // The slot freed by the shift is blanked. Otherwise the old third entry would remain there as
    // a duplicate behind the count of 2.
    EXPECT_EQ(model.Sites[0][2], HomeSite{});
    // Slot 24 is the last of a column's 25 and has no successor to copy from, so it must end up
    // blank as well.
    EXPECT_EQ(model.Sites[0][24], HomeSite{});
    EXPECT_EQ(editor.ListIndex(0), 1);  // now on the former third entry
    EXPECT_EQ(editor.NameBox(), "0-2");
    EXPECT_EQ(editor.AddressBox(), "http://0/2");
    EXPECT_TRUE(writer.written.empty());  // only Done writes a deletion

    editor.Done();
    ASSERT_EQ(writer.written.size(), 1u);
    EXPECT_EQ(writer.written[0].Sites[0][1].Name, "0-2");
    EXPECT_EQ(writer.written[0].Sites[0][2], HomeSite{});
}

TEST_F(HomeEditorTest, DeletingTheOnlyEntryLeavesTheBoxesShowingIt) {
    Fill({1, 0, 0, 0});
    editor.ClickSite(0, 0);
    editor.DeleteSite(0);
    EXPECT_TRUE(editor.List(0).empty());
    // No entry is left to move the selection to, unlike the test above, where the boxes took over
    // the following entry's text.
    EXPECT_EQ(editor.ListIndex(0), -1);
    EXPECT_EQ(editor.NameBox(), "0-0");
    EXPECT_EQ(editor.AddressBox(), "http://0/0");
    // With nothing selected a new name is stored nowhere.
    EXPECT_TRUE(editor.LeaveName("Renamed"));
    EXPECT_EQ(model.Sites[0][0], HomeSite{});
}

TEST_F(HomeEditorTest, DeleteRefusesWithoutASelectionAndIgnoresAnEmptyList) {
    Fill({2, 0, 0, 0});
    // Filling selects nothing, so the list has entries but no selection, and that brings up the
    // message.
    editor.DeleteSite(0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Choose a site");
    EXPECT_EQ(dialogs.shown()[0].text, "Please choose a site that you wish to delete.");
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(model.SiteCounts[0], 2);

    dialogs.clear();
    editor.ChooseCategory(1);
    // An empty list has no selection either, yet no message may appear, so emptiness has to be
    // decided before the missing selection is.
    editor.DeleteSite(1);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(HomeEditorTest, LeavingABoxChecksItsText) {
    // Each case carries its action as a function, so one loop can check headings, names and
    // addresses alike. The returned bool says whether the user may leave the box.
    struct Case {
        const char* what;
        std::function<bool(HomeEditor&)> leave;
        bool passes;
        std::string title, text;
        MsgIcon icon;
    };
    const std::vector<Case> cases = {
        {"empty heading", [](HomeEditor& e) { return e.LeaveHeading(2, ""); }, false, "Empty Title",
         "You can not have empty titles for the categories", MsgIcon::Information},
        {"empty name", [](HomeEditor& e) { return e.LeaveName(""); }, false, "Invalid Entry",
         "Site Name cannot be blank.", MsgIcon::Exclamation},
        {"empty address", [](HomeEditor& e) { return e.LeaveAddress(""); }, false, "Invalid Entry",
         "You must enter a full URL address in this field", MsgIcon::Exclamation},
        {"blank heading is text", [](HomeEditor& e) { return e.LeaveHeading(2, " "); }, true, "", "", MsgIcon::None},
        {"any address form", [](HomeEditor& e) { return e.LeaveAddress("x"); }, true, "", "", MsgIcon::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model = HomePageModel{};
        dialogs = ScriptedDialogs{};
        Fill({2, 0, 0, 0});
        // The name and address checks apply only while a site is selected, so without this click
        // the refusals expected below would not happen.
        editor.ClickSite(0, 0);
        const HomePageModel before = model;
        EXPECT_EQ(c.leave(editor), c.passes);
        // The model is not compared for a passing case because leaving a box with accepted text
        // may store it: the blank heading replaces "Head 2".
        if (c.passes) {
            EXPECT_TRUE(dialogs.shown().empty());
            continue;
        }
        EXPECT_EQ(model, before);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].title, c.title);
        EXPECT_EQ(dialogs.shown()[0].text, c.text);
        EXPECT_EQ(dialogs.shown()[0].icon, c.icon);
    }

    // With no site chosen the boxes store nothing, so an empty one blanks nothing and is let go:
    // a keyboard user passes through both on the way to Done.
    model = HomePageModel{};
    dialogs = ScriptedDialogs{};
    Fill({2, 0, 0, 0});
    const HomePageModel before = model;
    EXPECT_TRUE(editor.LeaveName(""));
    EXPECT_TRUE(editor.LeaveAddress(""));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(model, before);
}

TEST_F(HomeEditorTest, LeavingBoxesStoresIntoTheSelectedEntry) {
    Fill({3, 0, 0, 0});
    editor.ClickSite(0, 1);
    EXPECT_TRUE(editor.LeaveName("Renamed"));
    EXPECT_TRUE(editor.LeaveAddress("http://new/"));
    // Unlike a category heading, the page title may be empty, and the empty text is stored.
    editor.LeaveTitle("");
    EXPECT_TRUE(editor.LeaveHeading(3, "Fourth"));
    EXPECT_EQ(model.Sites[0][1], (HomeSite{"http://new/", "Renamed"}));
    EXPECT_EQ(editor.List(0)[1], "Renamed");
    // The neighbouring entry keeps its name, which shows that the store goes by the selected
    // index.
    EXPECT_EQ(model.Sites[0][0].Name, "0-0");
    EXPECT_EQ(model.PageTitle, "");
    EXPECT_EQ(model.Headings[3], "Fourth");
}

TEST_F(HomeEditorTest, ChoosingACategoryMovesTheActiveList) {
    Fill({2, 2, 0, 0});
    EXPECT_EQ(editor.CurrentCategory(), 0);
    EXPECT_EQ(editor.SelectedOption(), 0);
    // Only the current category's list is enabled, here column 0.
    for (int j = 0; j < kHomeCategories; ++j) EXPECT_EQ(editor.CategoryEnabled(j), j == 0);

    editor.ClickSite(0, 1);
    editor.ChooseCategory(0);  // the current one: boxes stay, the list is deselected
    EXPECT_EQ(editor.NameBox(), "0-1");
    EXPECT_EQ(editor.ListIndex(0), -1);

    editor.ClickSite(0, 0);
    editor.ChooseCategory(1);
    EXPECT_EQ(editor.NameBox(), "");
    EXPECT_EQ(editor.AddressBox(), "");
    EXPECT_EQ(editor.ListIndex(0), -1);
    EXPECT_EQ(editor.CurrentCategory(), 1);
    for (int j = 0; j < kHomeCategories; ++j) EXPECT_EQ(editor.CategoryEnabled(j), j == 1);

    // A click on a disabled list does not make it current.
    editor.ClickSite(2, 0);
    EXPECT_EQ(editor.CurrentCategory(), 1);
}

TEST_F(HomeEditorTest, OpeningAgainStartsFromCategoryZero) {
    Fill({2, 2, 0, 0});
    editor.ChooseCategory(3);
    // Changes the current category by a different call from the line above, so PrepareOpening has
    // to bring the current number, the selection, the boxes and the enabled list back into
    // agreement.
    editor.SetCurrentCategory(1);  // as the popup leaves it
    editor.ClickSite(1, 0);
    editor.PrepareOpening();
    EXPECT_EQ(editor.CurrentCategory(), 0);
    EXPECT_EQ(editor.ListIndex(1), -1);
    EXPECT_EQ(editor.NameBox(), "");
    for (int j = 0; j < kHomeCategories; ++j) EXPECT_EQ(editor.CategoryEnabled(j), j == 0);

    editor.SetReloadPending();
    // Taking the flag also clears it, so one request leads to one reload.
    EXPECT_TRUE(editor.TakeReloadPending());
    EXPECT_FALSE(editor.TakeReloadPending());  // a later activation reads nothing
}

// A reading that failed while home.htm is there leaves a model that is not the file (empty at
// start-up): nothing may write it over the user's page until a reading succeeds.
TEST_F(HomeEditorTest, AFailedReadingKeepsDoneAndAddFromWriting) {
    // Pairs the outcome of a reading with whether AddSite and Done may write afterwards.
    struct Case {
        const char* what;
        PageReading reading;
        bool writes;
    };
    const std::vector<Case> cases = {
        {"read", PageReading::Read, true},
        {"no file: nothing to lose", PageReading::Missing, true},
        {"file there but not read", PageReading::Failed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model = HomePageModel{};
        dialogs = ScriptedDialogs{};
        writer.written.clear();
        Fill({0, 0, 0, 0});
        editor.NoteReading(c.reading, "/opt/quorvel/home.htm");
        if (c.writes) {
            EXPECT_TRUE(dialogs.shown().empty());
        } else {
            ASSERT_EQ(dialogs.shown().size(), 1u);  // told once, at the reading
            EXPECT_EQ(dialogs.shown()[0].title, "Home Page Not Read");
            EXPECT_NE(dialogs.shown()[0].text.find("/opt/quorvel/home.htm"), std::string::npos);
        }
        // Taken after the reading is noted, so both the model comparison and the dialog count
        // cover only what the add and Done do.
        const HomePageModel before = model;
        const std::size_t told = dialogs.shown().size();
        EXPECT_EQ(editor.AddSite("Site", "http://site/"), c.writes);
        editor.Done();
        // When writing is allowed, the add writes once and Done once more, which makes two. After
        // a failed reading both are held back.
        EXPECT_EQ(writer.written.size(), c.writes ? 2u : 0u);
        EXPECT_EQ(editor.PageUnread(), !c.writes);
        if (c.writes) continue;
        EXPECT_EQ(model, before);
        EXPECT_TRUE(editor.List(0).empty());
        // For the failed reading told is 1, so the refused add makes 2 and the Done after it adds
        // none. The edited title below then brings the count to 3.
        ASSERT_EQ(dialogs.shown().size(), told + 1);  // the refused add says why
        EXPECT_EQ(dialogs.shown().back().title, "Home Page Not Read");
        // Done without changes has nothing to say; with changes it says they cannot be saved.
        editor.LeaveTitle("edited");
        editor.Done();
        ASSERT_EQ(dialogs.shown().size(), told + 2);
        EXPECT_EQ(dialogs.shown().back().title, "Home Page Not Saved");
        EXPECT_TRUE(writer.written.empty());

        // A later reading that succeeds lets both write again.
        editor.NoteReading(PageReading::Read, "/opt/quorvel/home.htm");
        EXPECT_TRUE(editor.AddSite("Site", "http://site/"));
        editor.Done();
        // The blocked attempts recorded nothing, so these two are the new add and the Done after
        // it.
        EXPECT_EQ(writer.written.size(), 2u);
    }
}

// A write that fails keeps the changes: the next opening shows them instead of the file, and
// the first write that succeeds again says so once.
TEST_F(HomeEditorTest, ChangesThatCouldNotBeWrittenComeBackAtTheNextOpening) {
    Fill({1, 0, 0, 0});
    writer.failing = true;
    editor.LeaveTitle("Edited");
    editor.Done();
    EXPECT_TRUE(editor.HasUnsaved());
    editor.SetCurrentCategory(2);
    // The result says that the entry joined the model, not that it reached the file: it is true
    // here although the writer fails, whereas an add after a failed reading returns false.
    EXPECT_TRUE(editor.AddSite("Kept", "http://kept/"));  // an add that cannot be written either
    editor.Done();
    editor.ResetAfterClose();

    // The popup reads the file meanwhile (without the edits) and adds to it successfully.
    const HomePageModel edited = model;
    model = HomePageModel{};
    model.Sites[1][0] = {"http://popup/", "Popup"};
    model.SiteCounts[1] = 1;
    // Tells the editor about the popup's entry so that the unsaved page gains it too. Without
    // this, restoring the edits would drop "Popup" from the page and the next Done would write the
    // page without it.
    editor.ShowAdded(1, model.Sites[1][0]);

    editor.PrepareOpening();
    // The restored model combines both sides: the title "Edited" and "Kept" in column 2 from the
    // failed writes, and "Popup" in column 1 from the popup's add.
    ASSERT_TRUE(editor.RestoreUnsaved());
    EXPECT_EQ(model.PageTitle, "Edited");
    EXPECT_EQ(editor.TitleBox(), "Edited");
    EXPECT_EQ(editor.List(2), std::vector<std::string>{"Kept"});
    EXPECT_EQ(editor.List(1), std::vector<std::string>{"Popup"});
    EXPECT_EQ(model.Sites[0], edited.Sites[0]);
    EXPECT_TRUE(dialogs.shown().empty());  // the writer reports its own failures

    writer.failing = false;
    editor.Done();
    // The failed attempts left no copies, so this first record is the page that finally got
    // through.
    ASSERT_EQ(writer.written.size(), 1u);
    EXPECT_EQ(writer.written[0].PageTitle, "Edited");
    EXPECT_EQ(ShownTitles(), TitleList{"Home Page Saved"});
    EXPECT_FALSE(editor.RestoreUnsaved());  // the next opening reads the file again
    editor.Done();
    // Still one title: the second Done has no unsaved changes to report, so the message is not
    // repeated.
    EXPECT_EQ(ShownTitles().size(), 1u);
}

}  // namespace
}  // namespace quorvel
