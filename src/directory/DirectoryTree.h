#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/ByteBuffer.h"

// The loaded directory: a two-level tree of categories (roots) and their sites, numbered from 1
// in load order, so that node n is directory entry n (line n of both files). All texts are UTF-8
// and live in one block of storage, which keeps a million-entry directory compact and quick to
// build: the loader reads both files into it and leaves every line where it lies once it is
// unscrambled, so an ASCII line (most of them) is never copied.
namespace quorvel {

class DirectoryTree {
public:
    [[nodiscard]] std::size_t Count() const { return nodes_.size(); }

    // Node accessors take 1-based indexes, 1 to Count().
    [[nodiscard]] std::string_view Text(std::size_t index) const {
        const Node& n = node(index);
        return {storage_.data() + n.textOffset, n.textLength != kLong ? n.textLength : LongLengths(index).text};
    }
    // A category's tag is its name; a site's tag is its address.
    [[nodiscard]] std::string_view Tag(std::size_t index) const {
        const Node& n = node(index);
        return {storage_.data() + n.tagOffset, n.tagLength != kLong ? n.tagLength : LongLengths(index).tag};
    }
    [[nodiscard]] bool IsCategory(std::size_t index) const { return (node(index).up & kCategory) != 0; }
    // Index of the parent category, or 0 for a category.
    [[nodiscard]] std::size_t Parent(std::size_t index) const {
        const std::uint32_t up = node(index).up;
        return (up & kCategory) ? 0 : up;
    }
    [[nodiscard]] std::size_t Children(std::size_t index) const {
        const std::uint32_t up = node(index).up;
        return (up & kCategory) ? childCounts_[up & ~kCategory] : 0;
    }
    // Position among its siblings, from 0 (roots among roots, sites within their category).
    [[nodiscard]] std::size_t Position(std::size_t index) const {
        const std::uint32_t up = node(index).up;
        return (up & kCategory) ? up & ~kCategory : index - up - 1;
    }

    // Indexes of the category nodes, in order.
    [[nodiscard]] const std::vector<std::uint32_t>& Roots() const { return roots_; }

    // Building. The caller guarantees a site has a category before it (see DirectoryLoader).
    void AddCategory(std::string_view name);
    void AddSite(std::string_view title, std::string_view address);

    // The loader's way of building: texts it has put into the storage itself, by their offset
    // and length there (UTF-8).
    [[nodiscard]] ByteBuffer& Storage() { return storage_; }
    void AddCategoryAt(std::uint32_t offset, std::uint32_t length) {
        const auto position = static_cast<std::uint32_t>(roots_.size());
        Add(offset, length, offset, length, kCategory | position);
        roots_.push_back(static_cast<std::uint32_t>(nodes_.size()));
        childCounts_.push_back(0);
    }
    void AddSiteAt(std::uint32_t titleOffset, std::uint32_t titleLength, std::uint32_t addressOffset,
                   std::uint32_t addressLength) {
        Add(titleOffset, titleLength, addressOffset, addressLength, roots_.back());
        ++childCounts_.back();
    }

    // Removes the node with the highest index (shut-down empties the tree from the end). Its
    // text stays in the storage until the tree goes.
    void RemoveLast();
    void Reserve(std::size_t nodes, std::size_t textBytes);

private:
    // Sixteen bytes a node, as a million-entry directory is written into memory and read from it
    // as it loads: a site's place among its siblings follows from its parent's index (the sites
    // of a category follow it), a category's number of sites is kept by category, and the rare
    // text of 65,535 bytes or more has its lengths kept aside.
    struct Node {
        std::uint32_t textOffset;
        std::uint32_t tagOffset;
        std::uint16_t textLength;  // kLong: in long_
        std::uint16_t tagLength;
        std::uint32_t up;  // a site's parent (1-based), or kCategory and the category's position
    };
    struct Long {
        std::uint32_t node;  // 1-based
        std::uint32_t text;
        std::uint32_t tag;
    };
    static constexpr std::uint16_t kLong = 0xFFFF;
    static constexpr std::uint32_t kCategory = 0x80000000u;

    [[nodiscard]] const Node& node(std::size_t index) const { return nodes_[index - 1]; }
    void Add(std::uint32_t textOffset, std::uint32_t textLength, std::uint32_t tagOffset, std::uint32_t tagLength,
             std::uint32_t up) {
        if (textLength >= kLong || tagLength >= kLong) {
            AddLong(textOffset, textLength, tagOffset, tagLength, up);
            return;
        }
        nodes_.push_back(Node{textOffset, tagOffset, static_cast<std::uint16_t>(textLength),
                              static_cast<std::uint16_t>(tagLength), up});
    }
    void AddLong(std::uint32_t textOffset, std::uint32_t textLength, std::uint32_t tagOffset, std::uint32_t tagLength,
                 std::uint32_t up);
    [[nodiscard]] const Long& LongLengths(std::size_t index) const;
    std::uint32_t Store(std::string_view text);

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> roots_;
    std::vector<std::uint32_t> childCounts_;  // by category position
    std::vector<Long> long_;                  // by node
    ByteBuffer storage_;
};

}  // namespace quorvel
