/*
 * Adds nodes to the directory tree and removes them from its end, keeping the node list, the
 * category lists and the side table of long lengths in step. Texts are appended to one storage
 * block and nodes refer to them by offset.
 */
#include "directory/DirectoryTree.h"

#include <algorithm>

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

void DirectoryTree::AddLong(std::uint32_t textOffset, std::uint32_t textLength, std::uint32_t tagOffset,
                            std::uint32_t tagLength, std::uint32_t up) {
    // Both lengths get the mark even when just one text is long, because the side entry holds the
    // pair.
    nodes_.push_back(Node{textOffset, tagOffset, kLong, kLong, up});
    long_.push_back(Long{static_cast<std::uint32_t>(nodes_.size()), textLength, tagLength});
}

const DirectoryTree::Long& DirectoryTree::LongLengths(std::size_t index) const {
    // Nodes come and go at the end, so long_ stays sorted by node. The node must have an entry, as
    // the result is not tested.
    return *std::lower_bound(long_.begin(), long_.end(), index,
                             [](const Long& l, std::size_t node) { return l.node < node; });
}

void DirectoryTree::RemoveLast() {
    if (nodes_.empty()) return;
    // Must run before the node is popped, while its index still equals the size.
    if (!long_.empty() && long_.back().node == nodes_.size()) long_.pop_back();
    const bool category = (nodes_.back().up & kCategory) != 0;
    nodes_.pop_back();
    if (category) {
        roots_.pop_back();
        childCounts_.pop_back();
    } else {
        --childCounts_.back();
    }
}

void DirectoryTree::Reserve(std::size_t nodes, std::size_t textBytes) {
    nodes_.reserve(nodes);
    storage_.Reserve(textBytes);
}

}  // namespace quorvel
