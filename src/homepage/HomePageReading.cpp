#include "homepage/HomePageReading.h"

#include "homepage/HomeColour.h"
#include "homepage/MiniJson.h"

namespace quorvel {

const std::string_view kSnapshotScript = R"JS((function () {
  var d = document;
  var page = { title: d.title, bgColor: d.bgColor, linkColor: d.linkColor, vlinkColor: d.vlinkColor, rows: [] };
  var all = d.getElementsByTagName('*');
  for (var i = 0; i < all.length; i++) {
    var e = all[i];
    if (String(e.tagName).toUpperCase() !== 'TR') continue;
    var row = { cells: [], children: [] };
    var cells = e.cells || [];
    for (var j = 0; j < cells.length; j++) row.cells.push(cells[j].innerText);
    for (var k = 0; k < e.children.length; k++) {
      var child = e.children[k], slot = {};
      if (child.children.length > 0) {
        var a = child.children[0];
        slot.link = { outerText: a.outerText, innerText: a.innerText,
                      href: typeof a.href === 'string' ? a.href : null };
      }
      row.children.push(slot);
    }
    page.rows.push(row);
  }
  return JSON.stringify(page);
})())JS";

namespace {

std::string TextOf(const json::Value* v) {
    if (v == nullptr) return {};
    const std::string* s = v->AsString();
    return s ? *s : std::string();
}

std::optional<std::string> ColourOf(const json::Value& page, std::string_view key) {
    const json::Value* v = page.Find(key);
    if (v == nullptr || v->AsString() == nullptr) return std::nullopt;
    return NormaliseColour(*v->AsString());
}

}  // namespace

void GrabResult::ApplyTo(HomePageModel& model) const {
    for (int c = 0; c < kHomeCategories; ++c) {
        model.Sites[c] = {};
        model.SiteCounts[c] = 0;
    }
    model.PageTitle = title;
    if (backgroundColor) model.BackgroundColor = *backgroundColor;
    if (visitedLinkColor) model.VisitedLinkColor = *visitedLinkColor;
    if (linkColor) model.LinkColor = *linkColor;
    for (int c = 0; c < kHomeCategories; ++c) {
        if (headings[c]) model.Headings[c] = *headings[c];
        for (const HomeSite& site : sites[c]) {
            if (model.SiteCounts[c] >= kHomeSlots) break;
            model.Sites[c][model.SiteCounts[c]++] = site;
        }
    }
}

std::vector<std::string> GrabResult::ListItems(int category) const {
    std::vector<std::string> items;
    if (category < 0 || category >= kHomeCategories) return items;
    for (const HomeSite& site : sites[category]) items.push_back(site.Name);
    return items;
}

void ApplyReading(const GrabResult& reading, HomePageModel& model, HomePageHost& host) {
    reading.ApplyTo(model);
    host.SetCategoryCaptions(model.Headings);
}

Result<GrabResult> GrabFromSnapshotJson(std::string_view text) {
    Result<json::Value> parsed = json::Parse(text);
    if (!parsed) return parsed.error();
    const json::Value& page = parsed.value();
    if (!page.IsObject()) return Error{13, "the page snapshot is not an object"};

    GrabResult g;
    g.title = TextOf(page.Find("title"));
    g.backgroundColor = ColourOf(page, "bgColor");
    g.linkColor = ColourOf(page, "linkColor");
    g.visitedLinkColor = ColourOf(page, "vlinkColor");

    const json::Value* rowsValue = page.Find("rows");
    const json::Value::Array* rows = rowsValue ? rowsValue->AsArray() : nullptr;
    if (rows == nullptr) return g;

    int rowCount = 0;
    for (const json::Value& row : *rows) {
        if (rowCount == 0) {
            const json::Value* cellsValue = row.Find("cells");
            if (const json::Value::Array* cells = cellsValue ? cellsValue->AsArray() : nullptr) {
                for (std::size_t j = 0; j < cells->size() && j < kHomeCategories; ++j) {
                    if (const std::string* s = (*cells)[j].AsString()) g.headings[j] = *s;
                }
            }
        } else {
            const json::Value* childrenValue = row.Find("children");
            if (const json::Value::Array* children = childrenValue ? childrenValue->AsArray() : nullptr) {
                for (std::size_t j = 0; j < children->size() && j < kHomeCategories; ++j) {
                    const json::Value* link = (*children)[j].Find("link");
                    if (link == nullptr || TextOf(link->Find("outerText")).empty()) continue;
                    if (g.sites[j].size() >= kHomeSlots) continue;
                    g.sites[j].push_back(HomeSite{TextOf(link->Find("href")), TextOf(link->Find("innerText"))});
                }
            }
        }
        ++rowCount;
    }
    return g;
}

}  // namespace quorvel
