#include "search/ResultList.h"

#include <glib.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "search/TextMatch.h"

namespace quorvel {
namespace {

// Titles that begin as a mark does ('*', a letter, ':'; "*P:" and "*S:" among them, in either
// case) come first and sort by that letter, folded; the others follow. Returns the folded letter,
// or 0 for a title without such a beginning.
char MarkOf(std::string_view title) {
    if (title.size() < 3 || title[0] != '*' || title[2] != ':' || !g_ascii_isalpha(title[1])) return 0;
    return g_ascii_tolower(title[1]);
}

std::uint32_t HashOf(std::string_view title) {
    const std::uint64_t hash = FoldedHash(title);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

constexpr std::size_t kFirstSlots = 64;

}  // namespace

ResultList::ResultList() : slots_(kFirstSlots, 0) {}

std::string_view ResultList::TitleOf(std::uint32_t entry) const {
    const Stored& s = entries_[entry];
    return std::string_view(text_).substr(s.title, s.titleLength);
}

std::string_view ResultList::CollatedTextOf(std::uint32_t entry) const {
    const std::string_view title = TitleOf(entry);
    return entries_[entry].mark ? title.substr(3) : title;
}

ResultList::Slot ResultList::Find(std::string_view title, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint32_t held = slots_[i];
        if (held == 0) return {false, i};
        if (entries_[held - 1].hash == hash && FoldedCompare(TitleOf(held - 1), title) == 0) return {true, i};
    }
}

void ResultList::Rehash(std::size_t slots) {
    slots_.assign(slots, 0);
    const std::size_t mask = slots - 1;
    for (std::uint32_t entry = 0; entry < entries_.size(); ++entry) {
        std::size_t i = entries_[entry].hash & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = entry + 1;
    }
}

int ResultList::Compare(std::uint32_t a, std::uint32_t b) const {
    const Stored &sa = entries_[a], &sb = entries_[b];
    if ((sa.mark == 0) != (sb.mark == 0)) return sa.mark == 0 ? 1 : -1;
    if (sa.mark != sb.mark) return sa.mark < sb.mark ? -1 : 1;
    const std::string_view keys(keys_);
    const std::string_view ka = keys.substr(sa.key, sa.keyLength), kb = keys.substr(sb.key, sb.keyLength);
    if (const int c = std::memcmp(ka.data(), kb.data(), std::min(ka.size(), kb.size())); c != 0) return c < 0 ? -1 : 1;
    if (sa.wholeKey && sb.wholeKey) {
        if (ka.size() != kb.size()) return ka.size() < kb.size() ? -1 : 1;
    } else if (const int c = collation_.CompareWhole(CollatedTextOf(a), CollatedTextOf(b)); c != 0) {
        // Alike as far as the shorter key goes, and that one is only a beginning.
        return c;
    }
    // Titles the locale ranks alike still get one order.
    return FoldedCompare(TitleOf(a), TitleOf(b));
}

ResultEntry ResultList::operator[](std::size_t i) const { return ByNumber(NumberOf(i)); }

std::uint32_t ResultList::NumberOf(std::size_t i) const {
    SortIfNeeded();
    return order_[i];
}

ResultEntry ResultList::ByNumber(std::uint32_t number) const {
    const Stored& s = entries_[number];
    const std::string_view text(text_);
    return {text.substr(s.title, s.titleLength), text.substr(s.title + s.titleLength + 1, s.addressLength)};
}

void ResultList::Clear() {
    entries_.clear();
    order_.clear();
    text_.clear();
    keys_.clear();
    sortedCount_ = 0;
    slots_.assign(kFirstSlots, 0);
    ++generation_;
    // Each full search sorts in the locale in force when it starts.
    collation_ = CollationKeys();
}

bool ResultList::ContainsTitle(std::string_view title) const { return Find(title, HashOf(title)).found; }

bool ResultList::Add(std::string_view title, std::string_view address) {
    if ((entries_.size() + 1) * 2 > slots_.size()) Rehash(slots_.size() * 2);
    const std::uint32_t hash = HashOf(title);
    const Slot slot = Find(title, hash);
    if (slot.found) return false;
    const auto entry = static_cast<std::uint32_t>(entries_.size());
    const char mark = MarkOf(title);
    const std::size_t key = keys_.size();
    const bool wholeKey = collation_.Append(mark ? title.substr(3) : title, keys_);
    entries_.push_back(Stored{static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(title.size()),
                              static_cast<std::uint32_t>(address.size()), static_cast<std::uint32_t>(key),
                              static_cast<std::uint32_t>(keys_.size() - key), hash, mark, wholeKey});
    text_ += title;
    text_ += '\0';
    text_ += address;
    text_ += '\0';
    slots_[slot.index] = entry + 1;
    if (sortedCount_ == order_.size() && (order_.empty() || Compare(order_.back(), entry) < 0)) ++sortedCount_;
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
    // The removed entries' texts and keys stay in their buffers until the next Clear.
    entries_ = std::move(kept);
    order_.resize(entries_.size());
    std::iota(order_.begin(), order_.end(), 0u);
    sortedCount_ = order_.size();
    Rehash(slots_.size());
    ++generation_;
}

void ResultList::SortIfNeeded() const {
    if (sortedCount_ == order_.size()) return;
    // Titles that fold alike are never both present, so the order is a total order.
    const auto less = [this](std::uint32_t a, std::uint32_t b) { return Compare(a, b) < 0; };
    const auto sorted = order_.begin() + static_cast<std::ptrdiff_t>(sortedCount_);
    std::sort(sorted, order_.end(), less);
    std::inplace_merge(order_.begin(), sorted, order_.end(), less);
    sortedCount_ = order_.size();
}

}  // namespace quorvel
