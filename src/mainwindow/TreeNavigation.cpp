/*
 * Answers navigation questions for the tree and the tool bars from plain values. Accordion alone
 * keeps state, the last expanded node, and it only names the node to collapse, leaving the
 * collapsing to its caller. The button functions map a 1-based position to a command and give None
 * for separators and positions out of range.
 */
#include "mainwindow/TreeNavigation.h"

#include <array>

namespace quorvel {

bool IsOpenableTag(std::string_view tag) {
    // Unlike the directory's own address prefixes, "file:///" is missing on purpose.
    static constexpr std::array<std::string_view, 6> kPrefixes{"http", "ftp", "gopher", "telnet", "mailto", "https"};
    // Only the beginning is compared, so no colon or slashes are required after the prefix.
    for (std::string_view prefix : kPrefixes) {
        if (tag.starts_with(prefix)) return true;
    }
    return false;
}

std::optional<std::size_t> Accordion::Expand(const DirectoryTree& tree, std::size_t node) {
    // Nodes count from 1, so the default 0, or an index beyond a tree that has shrunk, means there
    // is nothing to collapse.
    const bool lastValid = last_ >= 1 && last_ <= tree.Count();
    // Expanding the same category again must not collapse it, and last_ stays as it was.
    // Otherwise, with 2 remembered, expanding 5 returns 2 and remembers 5.
    if (lastValid && tree.Text(last_) == tree.Text(node)) return std::nullopt;
    const std::optional<std::size_t> collapse = lastValid ? std::optional<std::size_t>(last_) : std::nullopt;
    last_ = node;
    return collapse;
}

bool IsCreditsKey(char letter, bool ctrl, bool alt) { return letter == 'C' && ctrl && alt; }

NavigationCommand NavigationButton(int index) {
    static constexpr std::array<NavigationCommand, 8> kButtons{
        NavigationCommand::Back,  NavigationCommand::Forward, NavigationCommand::Stop, NavigationCommand::Refresh,
        NavigationCommand::Print, NavigationCommand::Search,  NavigationCommand::Home, NavigationCommand::AddPage};
    // The check comes before the lookup because index 0 would read in front of the array.
    if (index < 1 || index > static_cast<int>(kButtons.size())) return NavigationCommand::None;
    return kButtons[index - 1];
}

EditBarCommand EditBarButton(int index) {
    static constexpr std::array<EditBarCommand, 6> kButtons{EditBarCommand::Cut,           EditBarCommand::Copy,
                                                            EditBarCommand::Paste,         EditBarCommand::None,
                                                            EditBarCommand::DirectorySite, EditBarCommand::Preferences};
    if (index < 1 || index > static_cast<int>(kButtons.size())) return EditBarCommand::None;
    return kButtons[index - 1];
}

SitesBarCommand SitesBarButton(int index) {
    if (index == 1) return SitesBarCommand::GoToSite;
    if (index == 3) return SitesBarCommand::Search;
    return SitesBarCommand::None;
}

}  // namespace quorvel
