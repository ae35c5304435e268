#include "search/ResultList.h"

#include <algorithm>

#include "search/TextMatch.h"

namespace quorvel {

const ResultEntry& ResultList::operator[](std::size_t i) const {
    SortIfNeeded();
    return items_[i].entry;
}

void ResultList::Clear() {
    items_.clear();
    keys_.clear();
    sorted_ = true;
}

bool ResultList::Add(std::string_view title, std::string_view address) {
    std::string key = FoldCase(title);
    if (!keys_.insert(key).second) return false;
    items_.push_back(Item{ResultEntry{std::string(title), std::string(address)}, std::move(key)});
    if (items_.size() > 1 && sorted_) {
        const Item& before = items_[items_.size() - 2];
        const Item& added = items_.back();
        sorted_ = before.key < added.key;
    }
    return true;
}

bool ResultList::ContainsTitle(std::string_view title) const { return keys_.count(FoldCase(title)) > 0; }

void ResultList::Retain(const std::vector<bool>& keep) {
    SortIfNeeded();
    std::size_t out = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (keep[i]) {
            if (out != i) items_[out] = std::move(items_[i]);
            ++out;
        } else {
            keys_.erase(items_[i].key);
        }
    }
    items_.resize(out);
}

void ResultList::SortIfNeeded() const {
    if (sorted_) return;
    // Keys are unique (titles that fold alike are duplicates), so they alone order the list.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    sorted_ = true;
}

}  // namespace quorvel
