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
        return {storage_.data() + n.textOffset, n.textLength};
    }
    // A category's tag is its name; a site's tag is its address.
    [[nodiscard]] std::string_view Tag(std::size_t index) const {
        const Node& n = node(index);
        return {storage_.data() + n.tagOffset, n.tagLength};
    }
    [[nodiscard]] bool IsCategory(std::size_t index) const { return node(index).parent == 0; }
    // Index of the parent category, or 0 for a category.
    [[nodiscard]] std::size_t Parent(std::size_t index) const { return node(index).parent; }
    [[nodiscard]] std::size_t Children(std::size_t index) const { return node(index).childCount; }
    // Position among its siblings, from 0 (roots among roots, sites within their category).
    [[nodiscard]] std::size_t Position(std::size_t index) const { return node(index).position; }

    // Indexes of the category nodes, in order.
    [[nodiscard]] const std::vector<std::uint32_t>& Roots() const { return roots_; }

    // Building. The caller guarantees a site has a category before it (see DirectoryLoader).
    void AddCategory(std::string_view name);
    void AddSite(std::string_view title, std::string_view address);

    // The loader's way of building: texts it has put into the storage itself, by their offset
    // and length there (UTF-8).
    [[nodiscard]] ByteBuffer& Storage() { return storage_; }
    void AddCategoryAt(std::uint32_t offset, std::uint32_t length) {
        nodes_.push_back(Node{offset, length, offset, length, 0, 0, static_cast<std::uint32_t>(roots_.size())});
        roots_.push_back(static_cast<std::uint32_t>(nodes_.size()));
    }
    void AddSiteAt(std::uint32_t titleOffset, std::uint32_t titleLength, std::uint32_t addressOffset,
                   std::uint32_t addressLength) {
        const std::uint32_t parent = roots_.back();
        const std::uint32_t position = nodes_[parent - 1].childCount++;
        nodes_.push_back(Node{titleOffset, titleLength, addressOffset, addressLength, parent, 0, position});
    }

    // Removes the node with the highest index (shut-down empties the tree from the end). Its
    // text stays in the storage until the tree goes.
    void RemoveLast();
    void Reserve(std::size_t nodes, std::size_t textBytes);

private:
    struct Node {
        std::uint32_t textOffset;
        std::uint32_t textLength;
        std::uint32_t tagOffset;
        std::uint32_t tagLength;
        std::uint32_t parent;  // 1-based, 0 for a category
        std::uint32_t childCount;
        std::uint32_t position;
    };
    [[nodiscard]] const Node& node(std::size_t index) const { return nodes_[index - 1]; }
    std::uint32_t Store(std::string_view text);

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> roots_;
    ByteBuffer storage_;
};

}  // namespace quorvel
