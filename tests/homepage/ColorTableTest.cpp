/*
 * Checks the table of 140 named colours and the rules that carry one of its entries into a page.
 * Table text in the "&H" form goes through ParseColorValue and page text in the "#" form through
 * ParseHtmlColor, and both end as an Rgb. The remaining functions work on a table index:
 * StoreColor turns it into "#" text in one of the model's three colour fields, PreviewHover into
 * an Rgb in a ColorPreview, and MoveSwatch leads from one index to the next. PreviewOf comes
 * before PreviewHover, because it builds the preview from the model's texts.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "homepage/ColorTable.h"

namespace quorvel {
namespace {

TEST(ColorTable, HasOneHundredFortyWellFormedEntries) {
    const auto& table = ColorTable();
    ASSERT_EQ(table.size(), 140u);
    std::set<std::string_view> names;
    for (const auto& entry : table) {
        // A value that does not parse ends the test here, before substr(2) cuts off the "&H"
        // prefix. Digits are not lower case, so "8FBC8B" passes the loop and "8fbc8b" would fail
        // it.
        ASSERT_TRUE(ParseColorValue(entry.value)) << entry.name << " " << entry.value;
        for (const char c : entry.value.substr(2))
            EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << entry.value;
        for (const char c : entry.name)
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || c == ' ') << entry.name;
        names.insert(entry.name);
    }
    // A set drops repeats, so 140 names here means that no two entries share one. A trailing blank
    // counts as a difference.
    EXPECT_EQ(names.size(), 140u);
}

// The page's palette departs from the usual keywords in these places, and must keep doing so.
TEST(ColorTable, KeepsItsExceptionsAndSampleEntries) {
    struct Case {
        int index;
        std::string_view name;
        std::string_view value;
    };
    const Case cases[] = {
        {0, "ALICEBLUE", "&HF0F8FF"},       {7, "BLACK", "&H000000"},         {9, "BLUE", "&H0000FF"},
        {17, "CORNFLOWER", "&H6495ED"},     {33, "DARKSEAGREEN", "&H8FBC8B"}, {39, "DEEPSKYBLUE ", "&H00BFFF"},
        {45, "FUCHIA", "&HFF00FF"},         {67, "LIGHTGREEN ", "&H90EE90"},  {68, "LIGHTGREY", "&HD3D3D3"},
        {71, "LIGHTSEAGREEN ", "&H20B2AA"}, {91, "MINTCREAM ", "&HF5FFFA"},   {99, "ORANGE ", "&HFFA500"},
        {113, "RED", "&HFF0000"},           {115, "ROYALBLUE ", "&H4169E1"},  {136, "WHITE", "&HFFFFFF"},
        {139, "YELLOWGREEN", "&H9ACD32"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorTable()[c.index].name, c.name) << c.index;
        EXPECT_EQ(ColorTable()[c.index].value, c.value) << c.index;
    }
    // Exactly six names end in a blank.
    int trailing = 0;
    // The comparison adds 1 or 0. The cases above already hold six names with a trailing blank, so
    // a seventh elsewhere in the table shows up here. back() needs a name that is not empty.
    for (const auto& entry : ColorTable()) trailing += entry.name.back() == ' ';
    EXPECT_EQ(trailing, 6);
}

TEST(ColorTable, ParsesTableValuesAndPageColours) {
    EXPECT_EQ(ParseColorValue("&H8FBC8B"), (Rgb{0x8F, 0xBC, 0x8B}));
    EXPECT_EQ(ParseHtmlColor("#8fbc8b"), (Rgb{0x8F, 0xBC, 0x8B}));  // as a page reads back
    EXPECT_EQ(ParseHtmlColor("#F0F8FF"), (Rgb{0xF0, 0xF8, 0xFF}));
    // One defect per text: nothing at all, three digits, a keyword, letters beyond F, no "#", and
    // seven digits.
    for (const char* bad : {"", "#FFF", "red", "#GG0000", "FFFFFF", "#FFFFFF0"})
        EXPECT_FALSE(ParseHtmlColor(bad)) << bad;
    EXPECT_FALSE(ParseColorValue("#FFFFFF"));
}

TEST(ColorChooserRules, ClickStoresUpperCaseTextInTheTargetOnly) {
    struct Case {
        ColorTarget target;
        int index;
        std::string background, link, visited;
    };
    const Case cases[] = {
        {ColorTarget::Background, 33, "#8FBC8B", "#0000ff", "#800080"},
        {ColorTarget::Link, 113, "#ffffff", "#FF0000", "#800080"},
        {ColorTarget::VisitedLink, 0, "#ffffff", "#0000ff", "#F0F8FF"},
    };
    for (const auto& c : cases) {
        HomePageModel model;
        model.BackgroundColor = "#ffffff";
        model.LinkColor = "#0000ff";
        model.VisitedLinkColor = "#800080";
        // Entry 33 is "&H8FBC8B" in the table and must arrive as "#8FBC8B". The other two fields
        // keep their lower-case start values, so a stray write to them would show.
        StoreColor(model, c.target, c.index);
        EXPECT_EQ(model.BackgroundColor, c.background);
        EXPECT_EQ(model.LinkColor, c.link);
        EXPECT_EQ(model.VisitedLinkColor, c.visited);
    }
}

TEST(ColorChooserRules, HoverChangesOnlyTheTargetPreview) {
    HomePageModel model;
    model.BackgroundColor = "#fafad2";  // lower-case digits from a page read back
    model.LinkColor = "navy";           // not "#" and six digits: design colour stays
    model.VisitedLinkColor = "#800080";
    ColorPreview preview = PreviewOf(model);
    EXPECT_EQ(preview.background, (Rgb{0xFA, 0xFA, 0xD2}));
    EXPECT_FALSE(preview.link);

    const ColorPreview opened = preview;
    // The link preview was empty because "navy" did not parse; hovering entry 9, BLUE, gives it a
    // value all the same.
    PreviewHover(preview, ColorTarget::Link, 9);
    EXPECT_EQ(preview.link, (Rgb{0, 0, 0xFF}));
    EXPECT_EQ(preview.background, opened.background);
    EXPECT_EQ(preview.visitedLink, opened.visitedLink);

    PreviewHover(preview, ColorTarget::Background, 7);
    EXPECT_EQ(preview.background, (Rgb{0, 0, 0}));
    EXPECT_EQ(preview.link, (Rgb{0, 0, 0xFF}));  // nothing resets after the mouse moves on
}

// Ten swatches a row, fourteen rows: the keys stop at every edge instead of wrapping or leaving.
TEST(ColorTable, KeyboardMovesStayOnTheGrid) {
    struct Case {
        int from;
        SwatchMove move;
        int to;
    };
    // Up and Down change the index by 10, Left and Right by 1. From 57, in row 5, RowStart gives
    // 50; from 52, RowEnd gives 59. An index outside 0 to 139 leads to 0 in both cases tried,
    // Right from -1 and Left from 140.
    const Case cases[] = {
        {0, SwatchMove::Right, 1},      {0, SwatchMove::Down, 10},     {55, SwatchMove::Up, 45},
        {55, SwatchMove::Left, 54},     {0, SwatchMove::Left, 0},      {0, SwatchMove::Up, 0},
        {10, SwatchMove::Left, 10},     {9, SwatchMove::Right, 9},     {19, SwatchMove::Right, 19},
        {135, SwatchMove::Down, 135},   {139, SwatchMove::Right, 139}, {129, SwatchMove::Down, 139},
        {57, SwatchMove::RowStart, 50}, {52, SwatchMove::RowEnd, 59},  {133, SwatchMove::RowEnd, 139},
        {-1, SwatchMove::Right, 0},     {140, SwatchMove::Left, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoveSwatch(c.from, c.move), c.to) << c.from << " move " << static_cast<int>(c.move);
}

}  // namespace
}  // namespace quorvel
