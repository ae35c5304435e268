#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The result list of the search: entries kept in ascending title order, no two with titles that
// are equal when letter case is ignored. The search window shows it as it stands.
namespace quorvel {

struct ResultEntry {
    std::string title;    // as the tree holds it, marks included
    std::string address;  // the site address, or a category's name
};

class ResultList {
public:
    [[nodiscard]] std::size_t Count() const { return items_.size(); }
    [[nodiscard]] bool Empty() const { return items_.empty(); }

    // Entry i in list order, from 0.
    [[nodiscard]] const ResultEntry& operator[](std::size_t i) const;

    void Clear();
    // Adds an entry unless one with the same title ignoring case is there; false then.
    bool Add(std::string_view title, std::string_view address);
    [[nodiscard]] bool ContainsTitle(std::string_view title) const;

    // Keeps entry i (list order) when keep[i]; keep has Count() elements.
    void Retain(const std::vector<bool>& keep);

private:
    struct Item {
        ResultEntry entry;
        std::string key;  // folded title: the sort key and the duplicate test's key
    };
    void SortIfNeeded() const;

    // A full search adds thousands of entries; they are sorted once when the list is next read
    // rather than moved into place one by one.
    mutable std::vector<Item> items_;
    mutable bool sorted_ = true;
    std::unordered_set<std::string> keys_;
};

}  // namespace quorvel
