#include "directory/DirectoryTree.h"

#include <algorithm>
#include <cassert>

#include "common/Cp1252.h"

namespace quorvel {

std::uint32_t DirectoryTree::Store(std::string_view text) {
    const auto offset = static_cast<std::uint32_t>(arena_.size());
    arena_.append(text);
    return offset;
}

std::uint32_t DirectoryTree::StoreCp1252(std::string_view bytes) {
    const auto offset = static_cast<std::uint32_t>(arena_.size());
    cp1252::AppendUtf8(bytes, arena_);
    return offset;
}

void DirectoryTree::PushCategory(std::uint32_t offset, std::uint32_t length) {
    nodes_.push_back(Node{offset, length, offset, length, 0, 0, static_cast<std::uint32_t>(roots_.size())});
    roots_.push_back(static_cast<std::uint32_t>(nodes_.size()));
}

void DirectoryTree::PushSite(std::uint32_t textOffset, std::uint32_t tagOffset, std::uint32_t end) {
    assert(!roots_.empty());
    const std::uint32_t parent = roots_.back();
    const std::uint32_t position = nodes_[parent - 1].childCount++;
    nodes_.push_back(Node{textOffset, tagOffset - textOffset, tagOffset, end - tagOffset, parent, 0, position});
}

void DirectoryTree::AddCategory(std::string_view name) {
    PushCategory(Store(name), static_cast<std::uint32_t>(name.size()));
}

void DirectoryTree::AddSite(std::string_view title, std::string_view address) {
    const std::uint32_t textOffset = Store(title);
    const std::uint32_t tagOffset = Store(address);
    PushSite(textOffset, tagOffset, static_cast<std::uint32_t>(arena_.size()));
}

void DirectoryTree::AddCategoryCp1252(std::string_view name) {
    const std::uint32_t offset = StoreCp1252(name);
    PushCategory(offset, static_cast<std::uint32_t>(arena_.size()) - offset);
}

void DirectoryTree::AddSiteCp1252(std::string_view title, std::string_view address) {
    const std::uint32_t textOffset = StoreCp1252(title);
    const std::uint32_t tagOffset = StoreCp1252(address);
    PushSite(textOffset, tagOffset, static_cast<std::uint32_t>(arena_.size()));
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
    arena_.resize(std::min<std::size_t>(arena_.size(), last.textOffset));
}

void DirectoryTree::Reserve(std::size_t nodes, std::size_t textBytes) {
    nodes_.reserve(nodes);
    arena_.reserve(textBytes);
}

}  // namespace quorvel
