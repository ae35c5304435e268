#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "homepage/HomePageHost.h"
#include "homepage/HomePageModel.h"

// Reading home.htm back (GrabInfo's data path). The hidden browser runs kSnapshotScript on the
// loaded page; the script returns, as JSON, just the document properties the reading needs;
// GrabFromSnapshotJson applies the reading rules to them without any toolkit.
namespace quorvel {

// An expression whose value is the JSON snapshot of the document:
//   {"title", "bgColor", "linkColor", "vlinkColor",
//    "rows": [{"cells": [innerText of each cell],
//              "children": [{"link": {"outerText", "innerText", "href"}} or {} per child]}]}
// rows are the document's TR elements in document order: the first, and those after it that
// give a column a link (a row of empty cells changes nothing and is left out). "link" describes
// a child's first child element, present when it is taken; href is null when that element is
// not a link.
extern const std::string_view kSnapshotScript;

// The largest home.htm that is read. A page written by the editor holds about 15 KB; the engine
// parses a hand-made page of this size in seconds, and a larger one is refused at once rather
// than left to fill the memory of its web process.
inline constexpr std::size_t kLargestHomePage = std::size_t{64} << 20;

// What a page says, ready for the model and for the editor's boxes, lists and captions.
struct GrabResult {
    std::string title;
    // Normalised to "#rrggbb"; nullopt when the page has no usable colour (the model then keeps
    // the one it had).
    std::optional<std::string> backgroundColor;
    std::optional<std::string> linkColor;
    std::optional<std::string> visitedLinkColor;
    // Text of the heading row's cells; nullopt where the row has no cell j (that heading, its box
    // and its menu caption keep their previous value).
    std::array<std::optional<std::string>, kHomeCategories> headings;
    // The links of each column, packed from the top, at most 25.
    std::array<std::vector<HomeSite>, kHomeCategories> sites;
    // The snapshot stopped before the document's last row: every column was full.
    bool rowsLeft = false;

    // Whether the rest of the document cannot change this reading, even while it is still
    // being loaded: every column has its 25 links, and a row after them has begun (so the row
    // that filled the last column is whole).
    [[nodiscard]] bool Settled() const;

    // The model as reading the page leaves it: every category emptied and refilled, title
    // replaced, colours and headings replaced where the page has them.
    void ApplyTo(HomePageModel& model) const;
    // The items of the editor's site list j: the link texts, in order.
    [[nodiscard]] std::vector<std::string> ListItems(int category) const;
};

// Applies the reading rules to a snapshot from kSnapshotScript: the first row gives the
// headings (cells after the fourth ignored); every later row adds, for each of its first four
// children whose first child element has a non-empty text, that link to the column while it has
// fewer than 25. Missing or ill-typed properties are skipped one by one. Only text that is no
// JSON object at all is an error.
[[nodiscard]] Result<GrabResult> GrabFromSnapshotJson(std::string_view json);

// The part of GrabInfo outside the editor: the model becomes the page's, and the host's four
// category items are renamed after the headings (those the page lacks keep their caption).
void ApplyReading(const GrabResult& reading, HomePageModel& model, HomePageHost& host);

}  // namespace quorvel
