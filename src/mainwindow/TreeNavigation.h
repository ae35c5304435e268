#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "directory/DirectoryTree.h"

// How the category tree is walked, without the tree view: which sites open from the tree, the
// accordion of categories, and the key that shows the credits.
namespace quorvel {

// A node's tag opens from the tree only when it begins with "http", "ftp", "gopher", "telnet",
// "mailto" or "https", case-sensitively. Categories (whose tag is their name) and "file:///"
// sites stay in the tree unopened. Example: "mailto:ed@example.org" opens, "HTTP://x" does not.
[[nodiscard]] bool IsOpenableTag(std::string_view tag);

// The tree's accordion: expanding a category collapses the one expanded before it. The last
// expanded node starts as the last node of the tree (a site, usually, whose collapse is no-op).
class Accordion {
public:
    explicit Accordion(std::size_t lastExpanded = 0) : last_(lastExpanded) {}

    // Called when node is expanded; returns the node to collapse, if any. Texts are compared
    // because category names are unique.
    [[nodiscard]] std::optional<std::size_t> Expand(const DirectoryTree& tree, std::size_t node);
    [[nodiscard]] std::size_t LastExpanded() const { return last_; }
    void Reset(std::size_t lastExpanded) { last_ = lastExpanded; }

private:
    std::size_t last_;
};

// Ctrl+Alt+C (Shift or not) shows the credits; letter is the key's upper-case letter.
[[nodiscard]] bool IsCreditsKey(char letter, bool ctrl, bool alt);

// Buttons of the tool bars by their 1-based index, separators included.
enum class NavigationCommand { None, Back, Forward, Stop, Refresh, Print, Search, Home, AddPage };
[[nodiscard]] NavigationCommand NavigationButton(int index);  // Toolbar3

enum class EditBarCommand { None, Cut, Copy, Paste, DirectorySite, Preferences };
[[nodiscard]] EditBarCommand EditBarButton(int index);  // Toolbar2 (4 is a separator)

enum class SitesBarCommand { None, GoToSite, Search };
[[nodiscard]] SitesBarCommand SitesBarButton(int index);  // Toolbar5 (2 is a separator)

}  // namespace quorvel
