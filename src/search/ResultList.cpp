#include "search/ResultList.h"

#include <algorithm>
#include <numeric>

#include "search/TextMatch.h"

namespace quorvel {

ResultList::ResultList() : titles_(64, TitleHash{this}, TitleEqual{this}) {}

std::string_view ResultList::TitleOf(std::uint32_t entry) const {
    if (entry == kProbe) return probe_;
    const Stored& s = entries_[entry];
    return std::string_view(text_).substr(s.title, s.titleLength);
}

std::size_t ResultList::TitleHash::operator()(std::uint32_t entry) const { return FoldedHash(list->TitleOf(entry)); }

bool ResultList::TitleEqual::operator()(std::uint32_t a, std::uint32_t b) const {
    return FoldedCompare(list->TitleOf(a), list->TitleOf(b)) == 0;
}

ResultEntry ResultList::operator[](std::size_t i) const {
    SortIfNeeded();
    const Stored& s = entries_[order_[i]];
    const std::string_view text(text_);
    return {text.substr(s.title, s.titleLength), text.substr(s.title + s.titleLength + 1, s.addressLength)};
}

void ResultList::Clear() {
    titles_.clear();
    entries_.clear();
    order_.clear();
    text_.clear();
    sorted_ = true;
}

bool ResultList::ContainsTitle(std::string_view title) const {
    probe_ = title;
    const bool found = titles_.count(kProbe) > 0;
    probe_ = {};
    return found;
}

bool ResultList::Add(std::string_view title, std::string_view address) {
    if (ContainsTitle(title)) return false;
    const auto entry = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(Stored{static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(title.size()),
                              static_cast<std::uint32_t>(address.size())});
    text_ += title;
    text_ += '\0';
    text_ += address;
    text_ += '\0';
    titles_.insert(entry);
    if (!order_.empty() && sorted_) sorted_ = FoldedCompare(TitleOf(order_.back()), title) < 0;
    order_.push_back(entry);
    return true;
}

void ResultList::Retain(const std::vector<bool>& keep) {
    SortIfNeeded();
    std::vector<Stored> kept;
    kept.reserve(entries_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (keep[i]) kept.push_back(entries_[order_[i]]);
    }
    // The removed entries' text stays in the buffer until the next Clear.
    entries_ = std::move(kept);
    order_.resize(entries_.size());
    std::iota(order_.begin(), order_.end(), 0u);
    titles_.clear();
    for (std::uint32_t i = 0; i < entries_.size(); ++i) titles_.insert(i);
}

void ResultList::SortIfNeeded() const {
    if (sorted_) return;
    // Titles that fold alike are never both present, so the folded order is a total order.
    std::sort(order_.begin(), order_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return FoldedCompare(TitleOf(a), TitleOf(b)) < 0; });
    sorted_ = true;
}

}  // namespace quorvel
