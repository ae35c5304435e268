#include "search/ResultList.h"

#include <glib.h>

#include <algorithm>
#include <numeric>

#include "search/TextMatch.h"

namespace quorvel {
namespace {

// Titles that begin as a mark does ('*', a letter, ':'; "*P:" and "*S:" among them, in either
// case) come first and sort by those characters, folded; the others follow. Returns the folded
// prefix, or an empty text for a title without one.
std::string MarkPrefix(std::string_view title) {
    if (title.size() < 3 || title[0] != '*' || title[2] != ':' || !g_ascii_isalpha(title[1])) return {};
    return {'*', g_ascii_tolower(title[1]), ':'};
}

// The locale's collation key of a title less its mark, folded so that letter case does not
// decide the order (in the C locale, the folded titles' code point order).
std::string CollationKey(std::string_view title) {
    if (!MarkPrefix(title).empty()) title.remove_prefix(3);
    const std::string folded = FoldCase(title);
    g_autofree gchar* valid = g_utf8_make_valid(folded.data(), static_cast<gssize>(folded.size()));
    g_autofree gchar* key = g_utf8_collate_key(valid, -1);
    return key;
}

}  // namespace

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

int ResultList::Compare(std::uint32_t a, std::uint32_t b) const {
    const std::string_view titleA = TitleOf(a), titleB = TitleOf(b);
    const std::string markA = MarkPrefix(titleA), markB = MarkPrefix(titleB);
    if (markA.empty() != markB.empty()) return markA.empty() ? 1 : -1;
    if (const int c = markA.compare(markB); c != 0) return c < 0 ? -1 : 1;
    const Stored &sa = entries_[a], &sb = entries_[b];
    const std::string_view keys(keys_);
    if (const int c = keys.substr(sa.key, sa.keyLength).compare(keys.substr(sb.key, sb.keyLength)); c != 0)
        return c < 0 ? -1 : 1;
    // Titles the locale ranks alike still get one order.
    return FoldedCompare(titleA, titleB);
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
    keys_.clear();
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
    const std::string key = CollationKey(title);
    entries_.push_back(Stored{static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(title.size()),
                              static_cast<std::uint32_t>(address.size()), static_cast<std::uint32_t>(keys_.size()),
                              static_cast<std::uint32_t>(key.size())});
    keys_ += key;
    text_ += title;
    text_ += '\0';
    text_ += address;
    text_ += '\0';
    titles_.insert(entry);
    if (!order_.empty() && sorted_) sorted_ = Compare(order_.back(), entry) < 0;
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
    titles_.clear();
    for (std::uint32_t i = 0; i < entries_.size(); ++i) titles_.insert(i);
}

void ResultList::SortIfNeeded() const {
    if (sorted_) return;
    // Titles that fold alike are never both present, so the order is a total order.
    std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) { return Compare(a, b) < 0; });
    sorted_ = true;
}

}  // namespace quorvel
