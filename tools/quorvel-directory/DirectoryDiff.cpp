/*
 * Compares two directory trees by pairing their sites and listing what differs within the pairs
 * and what stayed without a partner. Each tree is flattened into a vector of sites, three passes
 * of falling certainty match old sites with new ones, and the pairs and leftovers are then written
 * into sections with fixed headings. The sites and category sets hold views into the trees, and
 * the pairs hold pointers into the two vectors, so the trees must outlive the comparison and the
 * vectors must not grow once pairing has begun.
 */
#include "DirectoryDiff.h"

#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "ToolText.h"

namespace quorvel {
namespace {

// One site, as views into the tree it came from. paired is set once a pass has found its partner,
// and no later pass looks at it again.
struct Site {
    std::string_view category;
    std::string_view mark;   // "*P:", "*S:" or empty
    std::string_view title;  // without the mark
    std::string_view address;
    bool paired = false;
};

std::vector<Site> SitesOf(const DirectoryTree& tree) {
    std::vector<Site> sites;
    for (std::size_t i = 1; i <= tree.Count(); ++i) {
        if (tree.IsCategory(i)) continue;
        std::string_view title = tree.Text(i);
        std::string_view mark;
        // The mark is split from the title so that a site whose mark alone changed still has an
        // equal title: "*P:Maps" becomes the mark "*P:" and the title "Maps".
        if (title.starts_with("*P:") || title.starts_with("*S:")) {
            mark = title.substr(0, 3);
            title.remove_prefix(3);
        }
        sites.push_back(Site{tree.Text(tree.Parent(i)), mark, title, tree.Tag(i)});
    }
    return sites;
}

std::string MarkName(std::string_view mark) {
    if (mark == "*P:") return "Preferred";
    if (mark == "*S:") return "Sponsored";
    return "no mark";
}

// Built piece by piece: GCC 12 warns falsely on "literal" + std::string temporaries.
std::string Enclosed(char open, std::string_view text, char close) {
    std::string out(1, open);
    out += Printable(text);
    out += close;
    return out;
}
std::string Quoted(std::string_view text) { return Enclosed('"', text, '"'); }
std::string Bracketed(std::string_view category) { return Enclosed('[', category, ']'); }
std::string Angled(std::string_view address) { return Enclosed('<', address, '>'); }

// Compares entry by entry in order, marks included, so two directories with the same sites in
// another order are not the same.
bool SameTree(const DirectoryTree& a, const DirectoryTree& b) {
    if (a.Count() != b.Count()) return false;
    for (std::size_t i = 1; i <= a.Count(); ++i) {
        if (a.IsCategory(i) != b.IsCategory(i) || a.Text(i) != b.Text(i) || a.Tag(i) != b.Tag(i)) return false;
    }
    return true;
}

}  // namespace

DirectoryDiff DiffDirectories(const DirectoryTree& before, const DirectoryTree& after) {
    std::vector<Site> old = SitesOf(before);
    std::vector<Site> now = SitesOf(after);

    // Pairs in passes, the surest first: the same address in the same category, the same
    // address anywhere, then the same title in the same category (a new address). Within a
    // pass, the first unpaired candidate in directory order is taken, so repeated sites pair
    // up in order.
    std::vector<std::pair<Site*, Site*>> pairs;
    const std::function<bool(const Site&, const Site&)> passes[] = {
        [](const Site& a, const Site& b) { return a.address == b.address && a.category == b.category; },
        [](const Site& a, const Site& b) { return a.address == b.address; },
        [](const Site& a, const Site& b) { return a.title == b.title && a.category == b.category; },
    };
    for (const auto& same : passes) {
        std::multimap<std::string_view, Site*> candidates;  // by address or by title: a quick first cut
        // Tells the title pass from the address passes by its place in the array, which works only
        // because the loop takes passes by reference; a copy would have another address.
        const bool byAddress = &same != &passes[2];
        // Filled afresh in each pass with the sites still unpaired. A multimap keeps equal keys in
        // the order of insertion, which is what makes the first candidate the first in directory
        // order.
        for (Site& n : now) {
            if (!n.paired) candidates.emplace(byAddress ? n.address : n.title, &n);
        }
        for (Site& o : old) {
            if (o.paired) continue;
            auto [first, last] = candidates.equal_range(byAddress ? o.address : o.title);
            for (auto it = first; it != last; ++it) {
                Site* n = it->second;
                // The key alone is not enough: the first pass also needs the same category. A
                // candidate may also have been taken by an earlier old site in this same pass. If
                // an address was in [News] and is now in [Sports] and [News], the [News] one is
                // paired and the [Sports] one counts as added.
                if (n->paired || !same(o, *n)) continue;
                o.paired = n->paired = true;
                pairs.emplace_back(&o, n);
                break;
            }
        }
    }
    // The passes leave pairs in the order they were found. The second pointers all point into now,
    // so comparing them restores the order of the new directory.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });

    std::set<std::string_view> oldCategories, newCategories;
    for (const std::uint32_t root : before.Roots()) oldCategories.insert(before.Text(root));
    for (const std::uint32_t root : after.Roots()) newCategories.insert(after.Text(root));

    // The code below picks sections by index, so a new heading in the middle shifts the numbers
    // used there.
    std::vector<std::pair<std::string, std::vector<std::string>>> sections = {
        {"Categories added", {}},
        {"Categories removed", {}},
        {"Sites added", {}},
        {"Sites removed", {}},
        {"Sites retitled", {}},
        {"Sites moved to another category", {}},
        {"Sites given a new address", {}},
        {"Marks changed", {}},
    };
    for (const std::uint32_t root : after.Roots()) {
        if (!oldCategories.count(after.Text(root))) sections[0].second.push_back(Bracketed(after.Text(root)));
    }
    for (const std::uint32_t root : before.Roots()) {
        if (!newCategories.count(before.Text(root))) sections[1].second.push_back(Bracketed(before.Text(root)));
    }
    for (const Site& n : now) {
        if (!n.paired) {
            sections[2].second.push_back(Bracketed(n.category) + " " +
                                         Quoted(std::string(n.mark) + std::string(n.title)) + " " + Angled(n.address));
        }
    }
    for (const Site& o : old) {
        if (!o.paired) {
            sections[3].second.push_back(Bracketed(o.category) + " " +
                                         Quoted(std::string(o.mark) + std::string(o.title)) + " " + Angled(o.address));
        }
    }
    // One pair can give several lines, for instance for a new title and a new category. Title and
    // address never both differ, since each pass requires one of them to be equal; a site that
    // changed both is listed as removed and added.
    for (const auto& [o, n] : pairs) {
        const std::string who = Bracketed(n->category) + " " + Quoted(n->title);
        if (o->title != n->title) {
            sections[4].second.push_back(Bracketed(n->category) + " " + Angled(n->address) + ": " + Quoted(o->title) +
                                         " is now " + Quoted(n->title));
        }
        if (o->category != n->category) {
            sections[5].second.push_back(Quoted(n->title) + " " + Angled(n->address) + ": from " +
                                         Bracketed(o->category) + " to " + Bracketed(n->category));
        }
        if (o->address != n->address) {
            sections[6].second.push_back(who + ": " + Angled(o->address) + " is now " + Angled(n->address));
        }
        if (o->mark != n->mark) {
            sections[7].second.push_back(who + " " + Angled(n->address) + ": " + MarkName(o->mark) + " is now " +
                                         MarkName(n->mark));
        }
    }

    DirectoryDiff diff;
    diff.same = SameTree(before, after);
    std::size_t changes = 0;
    for (const auto& [heading, lines] : sections) {
        if (lines.empty()) continue;
        diff.listing += heading + ":\n";
        for (const std::string& line : lines) diff.listing += "  " + line + "\n";
        // Counts lines and not sites: a site that was retitled and also moved adds 2.
        changes += lines.size();
    }
    if (diff.same) {
        diff.listing += "The two directories are the same.\n";
    } else if (changes == 0) {
        // Reached when every site found an equal partner and the categories match by name, yet the
        // trees differ entry by entry.
        diff.listing += "The same categories and sites, in another order.\n";
    } else {
        diff.listing += std::to_string(changes) + (changes == 1 ? " change.\n" : " changes.\n");
    }
    return diff;
}

}  // namespace quorvel
