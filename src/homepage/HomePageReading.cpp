/*
 * Gets the contents of home.htm out of a loaded page and into the model. The script runs in the
 * page and packs title, colours, heading texts and links into one JSON text; GrabFromSnapshotJson
 * parses that text into a GrabResult, and ApplyReading copies the result into the model and then
 * renames the host's captions. Script and parser agree only by convention, so a property name or a
 * limit changed in one has to change in the other. The parser leaves out what is missing or of the
 * wrong type, so a damaged page still gives a partial reading.
 */
#include "homepage/HomePageReading.h"

#include "homepage/HomeColour.h"

#include <json-glib/json-glib.h>

#include <algorithm>
#include <memory>

namespace quorvel {

// Here call(f, self, ...) runs f with self as its this, which is how the saved getters and methods
// are applied. A step that fails yields undefined: JSON.stringify then drops an object's property,
// but writes null inside an array, so a heading cell that failed still holds its place. The
// literals 4 and 25 must match kHomeCategories and kHomeSlots, which Settled and the parser use.
// rowsLeft compares i after its last increment: in a page of 40 rows, a last column filled at
// index 30 leaves i at 31 and gives true, while one filled at index 39 leaves 40 and gives false.
const std::string_view kSnapshotScript = R"JS((function () {
  // Everything the reading calls is taken from the prototypes of this script's own world: a
  // page cannot shadow it (a <form name="getElementsByTagName"> hides the document's method).
  var getter = function (proto, name) {
    var d = Object.getOwnPropertyDescriptor(proto, name);
    return d && d.get;
  };
  var call = Function.prototype.call.bind(Function.prototype.call);
  var D = Document.prototype, E = Element.prototype, H = HTMLElement.prototype;
  var byTag = D.getElementsByTagName, getAttribute = E.getAttribute;
  var cells = getter(HTMLTableRowElement.prototype, 'cells');
  var innerText = getter(H, 'innerText'), outerText = getter(H, 'outerText');
  var length = getter(HTMLCollection.prototype, 'length'), item = HTMLCollection.prototype.item;
  var firstChild = getter(E, 'firstElementChild'), nextSibling = getter(E, 'nextElementSibling');
  var textContent = getter(Node.prototype, 'textContent');
  // A failing step is skipped; the rest of the page is still read.
  var step = function (f) { try { return f(); } catch (e) { return undefined; } };
  // A page read without layout has no boxes, and innerText is then the text as the file has it:
  // runs of white space become one blank, as laying the page out makes them.
  var laidOut = step(function () {
    return call(E.getClientRects, call(getter(D, 'documentElement'), document)).length > 0;
  }) !== false;
  var shown = function (text) {
    return laidOut || typeof text !== 'string' ? text : text.replace(/[ \t\n\f\r]+/g, ' ').replace(/^ | $/g, '');
  };
  var page = { rows: [] };
  page.title = step(function () { return call(getter(D, 'title'), document); });
  page.bgColor = step(function () { return call(getter(D, 'bgColor'), document); });
  page.linkColor = step(function () { return call(getter(D, 'linkColor'), document); });
  page.vlinkColor = step(function () { return call(getter(D, 'vlinkColor'), document); });
  var rows = step(function () { return call(byTag, document, 'tr'); });
  var count = step(function () { return call(length, rows); }) || 0;
  // Only the first 25 links of each column count: once every column has them, the rest of a
  // huge page is not visited.
  var taken = [0, 0, 0, 0], full = 0;
  // The loop over the rows runs for every row of a page whose columns never fill: it steps from
  // element to element instead of building collections, and catches failures in place.
  for (var i = 0; i < count && full < 4; i++) {
    var tr;
    try { tr = call(item, rows, i); } catch (e) { tr = undefined; }
    var row = { cells: [], children: [] }, links = false;
    if (i === 0) {
      var heads = step(function () { return call(cells, tr); });
      var n = Math.min(step(function () { return call(length, heads); }) || 0, 4);
      for (var j = 0; j < n; j++)
        row.cells.push(step(function () { return shown(call(innerText, call(item, heads, j))); }));
    } else {
      var cell;
      try { cell = call(firstChild, tr); } catch (e) { cell = null; }
      for (var k = 0; cell && k < 4; k++) {
        var slot = {};
        try {
          var a = call(firstChild, cell);
          // Without layout an element with neither text nor elements in it has no text: the
          // quick test spares most of the work for the empty cells of a large page.
          if (a && taken[k] < 25 && (laidOut || call(textContent, a) || call(firstChild, a))) {
            var outer = shown(call(outerText, a));
            if (outer) {
              // The address exactly as the page holds it: a javascript: link reads back as itself.
              var href = call(getAttribute, a, 'href');
              slot.link = { outerText: outer, innerText: shown(call(innerText, a)), href: href };
              links = true;
              if (++taken[k] === 25) full++;
            }
          }
        } catch (e) {}
        row.children.push(slot);
        try { cell = call(nextSibling, cell); } catch (e) { cell = null; }
      }
    }
    // A row without a link adds nothing: a page of many such rows is not sent whole.
    if (i === 0 || links) page.rows.push(row);
  }
  page.rowsLeft = i < count;
  return JSON.stringify(page);
})())JS";

namespace {

// The string member key of object, or nullopt when it is missing or no string.
std::optional<std::string> StringMember(JsonObject* object, const char* key) {
    // A null object counts as one without the member, so lookups can be nested without a test
    // after each step.
    if (object == nullptr) return std::nullopt;
    JsonNode* node = json_object_get_member(object, key);
    // A JSON null has another value type than string and so ends here too, as the href of an
    // element without that attribute does.
    if (node == nullptr || json_node_get_value_type(node) != G_TYPE_STRING) return std::nullopt;
    // Copied, because the node's text belongs to the parser's tree.
    return std::string(json_node_get_string(node));
}

JsonObject* ObjectMember(JsonObject* object, const char* key) {
    if (object == nullptr) return nullptr;
    JsonNode* node = json_object_get_member(object, key);
    // The object returned is borrowed from the tree and must not be released by the caller.
    return node && JSON_NODE_HOLDS_OBJECT(node) ? json_node_get_object(node) : nullptr;
}

JsonArray* ArrayMember(JsonObject* object, const char* key) {
    if (object == nullptr) return nullptr;
    JsonNode* node = json_object_get_member(object, key);
    return node && JSON_NODE_HOLDS_ARRAY(node) ? json_node_get_array(node) : nullptr;
}

// index must be below the array's length, which the callers' loops ensure. An element that is no
// object gives null, which the member helpers accept.
JsonObject* ObjectElement(JsonArray* array, guint index) {
    JsonNode* node = json_array_get_element(array, index);
    return node && JSON_NODE_HOLDS_OBJECT(node) ? json_node_get_object(node) : nullptr;
}

// A missing colour and one that NormaliseColour rejects both come out as nullopt, so ApplyTo
// leaves the model's colour alone in either case.
std::optional<std::string> ColourOf(JsonObject* page, const char* key) {
    std::optional<std::string> text = StringMember(page, key);
    if (!text) return std::nullopt;
    return NormaliseColour(*text);
}

}  // namespace

void GrabResult::ApplyTo(HomePageModel& model) const {
    for (int c = 0; c < kHomeCategories; ++c) {
        // The unused slots must be blank as well as the counts zero: HomePageHtml writes every
        // slot whatever the count, so an old site left behind would go back into the file.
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
            // GrabFromSnapshotJson already stops at kHomeSlots, but sites is a public vector that
            // can be filled in other ways, and the model's column has a fixed size.
            if (model.SiteCounts[c] >= kHomeSlots) break;
            // The count doubles as the index of the next free slot, so it ends as the number of
            // sites stored.
            model.Sites[c][model.SiteCounts[c]++] = site;
        }
    }
}

bool GrabResult::Settled() const {
    // Full columns are not enough. Without a further row, the row that filled the last column may
    // itself be cut off in a partly loaded file, and its last link with it.
    if (!rowsLeft) return false;
    for (const auto& column : sites)
        if (column.size() < kHomeSlots) return false;
    return true;
}

std::vector<std::string> GrabResult::ListItems(int category) const {
    std::vector<std::string> items;
    if (category < 0 || category >= kHomeCategories) return items;
    for (const HomeSite& site : sites[category]) items.push_back(site.Name);
    return items;
}

// The model has to be updated first: its Headings then hold the page's texts where there are some
// and the former ones elsewhere, so the host gets a complete set of captions.
void ApplyReading(const GrabResult& reading, HomePageModel& model, HomePageHost& host) {
    reading.ApplyTo(model);
    host.SetCategoryCaptions(model.Headings);
}

Result<GrabResult> GrabFromSnapshotJson(std::string_view text) {
    // The parser owns the whole tree, and the node, object and array pointers below are valid only
    // while it lives. What goes into g is therefore copied, and g_autoptr frees the parser on
    // every return.
    g_autoptr(JsonParser) parser = json_parser_new();
    g_autoptr(GError) error = nullptr;
    // The length is passed along because a string_view need not end in a zero byte.
    if (!json_parser_load_from_data(parser, text.data(), static_cast<gssize>(text.size()), &error))
        return Error{13, std::string("the page snapshot is not JSON: ") + (error ? error->message : "")};
    JsonNode* root = json_parser_get_root(parser);
    // Parsing can succeed and still leave no root, as with empty text, hence the null test before
    // the type test.
    if (root == nullptr || !JSON_NODE_HOLDS_OBJECT(root)) return Error{13, "the page snapshot is not an object"};
    JsonObject* page = json_node_get_object(root);

    GrabResult g;
    g.title = StringMember(page, "title").value_or("");
    g.backgroundColor = ColourOf(page, "bgColor");
    g.linkColor = ColourOf(page, "linkColor");
    g.visitedLinkColor = ColourOf(page, "vlinkColor");

    // A missing or ill-typed flag counts as false. Settled then fails and HomePageReader loads the
    // whole file, which costs time but loses no links.
    if (JsonNode* left = json_object_get_member(page, "rowsLeft"))
        g.rowsLeft = json_node_get_value_type(left) == G_TYPE_BOOLEAN && json_node_get_boolean(left);

    JsonArray* rows = ArrayMember(page, "rows");
    // Still a successful reading, with title and colours but empty columns; applying it clears the
    // model's sites.
    if (rows == nullptr) return g;
    const guint rowCount = json_array_get_length(rows);
    for (guint r = 0; r < rowCount; ++r) {
        JsonObject* row = ObjectElement(rows, r);
        // The script sends the document's first row even when it has no links, so index 0 is the
        // heading row here as well. Links in it are not taken.
        if (r == 0) {
            if (JsonArray* cells = ArrayMember(row, "cells")) {
                const guint n = std::min<guint>(json_array_get_length(cells), kHomeCategories);
                for (guint j = 0; j < n; ++j) {
                    JsonNode* cell = json_array_get_element(cells, j);
                    // A null cell leaves this heading unset, and the later ones keep their own
                    // index.
                    if (json_node_get_value_type(cell) == G_TYPE_STRING) g.headings[j] = json_node_get_string(cell);
                }
            }
            continue;
        }
        JsonArray* children = ArrayMember(row, "children");
        if (children == nullptr) continue;
        const guint n = std::min<guint>(json_array_get_length(children), kHomeCategories);
        for (guint j = 0; j < n; ++j) {
            JsonObject* link = ObjectMember(ObjectElement(children, j), "link");
            // A cell without link text takes no slot, so columns close up: links in rows 3 and 7
            // of a column land at positions 0 and 1.
            if (link == nullptr || StringMember(link, "outerText").value_or("").empty()) continue;
            // Skips this cell only, since the other columns may still have room.
            if (g.sites[j].size() >= kHomeSlots) continue;
            // outerText only decides whether the link is taken; the name stored is innerText. A
            // null href becomes an empty address.
            g.sites[j].push_back(
                HomeSite{StringMember(link, "href").value_or(""), StringMember(link, "innerText").value_or("")});
        }
    }
    return g;
}

}  // namespace quorvel
