#include "directory/DirectoryTree.h"

namespace quorvel {

std::uint32_t DirectoryTree::Store(std::string_view text) {
    const auto offset = static_cast<std::uint32_t>(storage_.size());
    storage_.Append(text);
    return offset;
}

void DirectoryTree::AddCategory(std::string_view name) {
    AddCategoryAt(Store(name), static_cast<std::uint32_t>(name.size()));
}

void DirectoryTree::AddSite(std::string_view title, std::string_view address) {
    const std::uint32_t titleOffset = Store(title);
    const std::uint32_t addressOffset = Store(address);
    AddSiteAt(titleOffset, static_cast<std::uint32_t>(title.size()), addressOffset,
              static_cast<std::uint32_t>(address.size()));
}

void DirectoryTree::RemoveLast() {
    if (nodes_.empty()) return;
    const Node last = nodes_.back();
    nodes_.pop_back();
    if (last.parent == 0) {
        roots_.pop_back();
    } else {
        --nodes_[last.parent - 1].childCount;
    }
}

void DirectoryTree::Reserve(std::size_t nodes, std::size_t textBytes) {
    nodes_.reserve(nodes);
    storage_.Reserve(textBytes);
}

}  // namespace quorvel
