// The edit commands' rules: targets, the Edit menu's enabling, the address box's kept
// selection, the Open dialog's file name and the find bar's report.
#include "browser/EditCommands.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(EditCommandsTest, EachCommandChoosesItsTargetByItsOwnTest) {
    constexpr auto A = EditTarget::AddressBox;
    constexpr auto P = EditTarget::Page;
    struct Case {
        std::size_t selLength;
        bool focused;
        EditTarget cut, copy, paste, selectAll;
    };
    const Case cases[] = {
        {0, false, P, P, P, P},
        {0, true, P, P, A, P},   // focus without a selection: only Paste goes to the box
        {3, false, A, A, P, P},  // selection kept after the focus moved to the page
        {3, true, A, A, A, P},   // Ctrl+A typed into the box still selects the page
    };
    for (const Case& c : cases) {
        const EditContext context{c.selLength, c.focused};
        SCOPED_TRACE(::testing::Message() << "selLength " << c.selLength << " focused " << c.focused);
        EXPECT_EQ(EditTargetFor(EditCommand::Cut, context), c.cut);
        EXPECT_EQ(EditTargetFor(EditCommand::Copy, context), c.copy);
        EXPECT_EQ(EditTargetFor(EditCommand::Paste, context), c.paste);
        EXPECT_EQ(EditTargetFor(EditCommand::SelectAll, context), c.selectAll);
    }
}

TEST(EditCommandsTest, PageCopyGoesAheadOnlyForASelectionAndWhatFollowsItWaits) {
    using C = EditCommand;
    using Step = PageEditQueue::Step;
    auto same = [](const Step& step, std::vector<C> execute, bool ask) {
        return step.execute == execute && step.ask == ask;
    };
    PageEditQueue queue;
    EXPECT_TRUE(same(queue.Give(C::Paste), {C::Paste}, false));  // nothing to wait for
    EXPECT_TRUE(same(queue.Answered("Range"), {}, false));       // an answer nobody waits for

    // Copy then Paste: the paste still comes after the copy.
    EXPECT_TRUE(same(queue.Give(C::Copy), {}, true));
    EXPECT_TRUE(same(queue.Give(C::Paste), {}, false));
    EXPECT_TRUE(queue.Waiting());
    EXPECT_TRUE(same(queue.Answered("Range"), {C::Copy, C::Paste}, false));
    EXPECT_FALSE(queue.Waiting());

    // Nothing selected, or no answer: no copy, and the clipboard keeps what it held.
    for (const std::optional<std::string>& answer :
         {std::optional<std::string>("None"), std::optional<std::string>()}) {
        EXPECT_TRUE(same(queue.Give(C::Copy), {}, true));
        EXPECT_TRUE(same(queue.Answered(answer), {}, false));
    }

    // A second Copy is asked about once the first is settled, after what came between.
    EXPECT_TRUE(same(queue.Give(C::Copy), {}, true));
    EXPECT_TRUE(same(queue.Give(C::SelectAll), {}, false));
    EXPECT_TRUE(same(queue.Give(C::Copy), {}, false));
    EXPECT_TRUE(same(queue.Give(C::Cut), {}, false));
    EXPECT_TRUE(same(queue.Answered("None"), {C::SelectAll}, true));
    EXPECT_TRUE(same(queue.Answered("Range"), {C::Copy, C::Cut}, false));
}

TEST(EditCommandsTest, MenuEnablingFollowsBothSelectionsAndTheClipboard) {
    struct Case {
        std::optional<std::string> pageType;
        const char* addressSel;
        bool clipboard;
        bool cutCopy, paste;
    };
    const Case cases[] =
        {
            {"None", "", false, false, false},        {"None", "abc", true, true, true},
            {"Text", "", false, true, false},         {"Control", "", false, true, false},
            {"none", "", false, true, false},       // the test is exact and case-sensitive
            {std::nullopt, "", true, false, true},  // unreadable page type
            {std::nullopt, "abc", true, false, true},
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pageType.value_or("(unreadable)") << " / '" << c.addressSel << "'");
        const EditMenuEnabling enabling = EditMenuEnablingFor(c.pageType, c.addressSel, c.clipboard);
        EXPECT_EQ(enabling.cutCopy, c.cutCopy);
        EXPECT_EQ(enabling.paste, c.paste);
    }
}

TEST(EditCommandsTest, AddressSelectionIsKeptUntilTheTextChanges) {
    AddressSelection selection;
    EXPECT_EQ(selection.RangeIn(""), std::make_pair(0, 0));
    selection.Record(9, 2, "http://éxample.org/");  // selected from right to left
    EXPECT_EQ(selection.RangeIn("http://éxample.org/"), std::make_pair(2, 9));
    EXPECT_EQ(selection.RangeIn("http://example.org/"), std::make_pair(0, 0));
    selection.Record(4, 4, "http://éxample.org/");  // a caret is no selection
    EXPECT_EQ(selection.RangeIn("http://éxample.org/"), std::make_pair(0, 0));
}

TEST(EditCommandsTest, CharacterSliceCountsCharactersNotBytes) {
    EXPECT_EQ(CharacterSlice("http://éxample.org/", 7, 14), "éxample");
    EXPECT_EQ(CharacterSlice("abc", 1, 10), "bc");
    EXPECT_EQ(CharacterSlice("abc", 2, 2), "");
    EXPECT_EQ(CharacterSlice("abc", -1, 2), "");
}

TEST(EditCommandsTest, OpenDialogAddsTheDefaultExtensionOnlyToANewNameWithoutOne) {
    struct Case {
        const char* path;
        bool exists;
        const char* result;
    };
    const Case cases[] = {
        {"/app/page", false, "/app/page.html"},     {"/app/page", true, "/app/page"},
        {"/app/page.htm", false, "/app/page.htm"},  {"/app/.hidden", false, "/app/.hidden.html"},
        {"/app.d/page", false, "/app.d/page.html"},  // a dot in the folder is no extension
    };
    for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.path, c.exists), c.result) << c.path;
    EXPECT_EQ(OpenDialogFilters().front().name, "HTML Documents");
    EXPECT_EQ(OpenDialogFilters().back().name, "All Files");
}

TEST(EditCommandsTest, FindReportNamesTheCount) {
    EXPECT_EQ(FindReport("", 3u), "");
    EXPECT_EQ(FindReport("a", std::nullopt), "");
    EXPECT_EQ(FindReport("a", 0u), "Not found");
    EXPECT_EQ(FindReport("a", 1u), "1 match");
    EXPECT_EQ(FindReport("a", 7u), "7 matches");
    EXPECT_EQ(FindReport("a", 0xFFFFFFFFu), "More than 1000 matches");
}

}  // namespace
}  // namespace quorvel
