#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/CollationKey.h"

// The result list of the search: entries kept in ascending title order, no two with titles that
// are equal when letter case is ignored. The order is the user's locale's collation of the titles
// ignoring case ("École" among the E's), after the titles that begin with a mark ("*P:", "*S:"),
// which sort by the mark's characters first. The search window shows it as it stands.
namespace quorvel {

// One result, viewing text that the list owns; valid until the list next changes. Both views
// end in a NUL character, so their data() can go straight to C interfaces.
struct ResultEntry {
    std::string_view title;    // as the tree holds it, marks included
    std::string_view address;  // the site address, or a category's name
};

class ResultList {
public:
    ResultList();
    ResultList(const ResultList&) = delete;
    ResultList& operator=(const ResultList&) = delete;

    [[nodiscard]] std::size_t Count() const { return order_.size(); }
    [[nodiscard]] bool Empty() const { return order_.empty(); }

    // Entry i in list order, from 0.
    [[nodiscard]] ResultEntry operator[](std::size_t i) const;

    void Clear();
    // Adds a copy of an entry unless one with the same title ignoring case is there; false then.
    bool Add(std::string_view title, std::string_view address);
    [[nodiscard]] bool ContainsTitle(std::string_view title) const;

    // Keeps entry i (list order) when keep[i]; keep has Count() elements.
    void Retain(const std::vector<bool>& keep);

    // Entries also have numbers, from 0, in the order they were added: a number stays with its
    // entry while others are added, so that a view can show what the list held a while ago.
    // Clear and Retain (which numbers the entries kept in list order) number them anew, and
    // change Generation().
    [[nodiscard]] std::uint32_t NumberOf(std::size_t i) const;  // of entry i in list order
    [[nodiscard]] ResultEntry ByNumber(std::uint32_t number) const;
    [[nodiscard]] std::uint64_t Generation() const { return generation_; }

private:
    struct Stored {
        std::uint32_t title;  // offset in text_; title, NUL, address, NUL
        std::uint32_t titleLength;
        std::uint32_t addressLength;
        std::uint32_t key;  // offset in keys_ of the collation key of the title less its mark
        std::uint32_t keyLength;
        std::uint32_t hash;  // of the folded title
        char mark;           // the folded letter of a title that begins as a mark does, else 0
        bool wholeKey;       // else the key is the beginning of the title's (CollationKeys::Append)
    };
    struct Slot {
        bool found;
        std::size_t index;  // of the entry's slot, or of the empty slot where it would go
    };

    [[nodiscard]] std::string_view TitleOf(std::uint32_t entry) const;
    // The title less its mark: the text its key is made of.
    [[nodiscard]] std::string_view CollatedTextOf(std::uint32_t entry) const;
    [[nodiscard]] Slot Find(std::string_view title, std::uint32_t hash) const;
    void Rehash(std::size_t slots);
    // Three-way comparison of two entries in list order.
    [[nodiscard]] int Compare(std::uint32_t a, std::uint32_t b) const;
    void SortIfNeeded() const;

    // A full search adds thousands of entries: their texts go into one buffer, their collation
    // keys into another, entries keep the order they came in, and the list order is a
    // permutation sorted when the list is next read rather than kept up entry by entry.
    std::string text_;
    std::string keys_;
    std::vector<Stored> entries_;
    mutable std::vector<std::uint32_t> order_;
    // order_ is sorted up to here; what follows came in out of order and is sorted, then merged
    // in, when the list is next read, so a list read every few hundred entries is never sorted
    // whole again.
    mutable std::size_t sortedCount_ = 0;
    std::uint64_t generation_ = 0;
    // The duplicate test: an open-addressing table of entry numbers (plus 1; 0 is an empty slot)
    // by the hash of the folded title, half empty at most, so a title is looked up and taken in
    // one probe.
    std::vector<std::uint32_t> slots_;
    // Mutable: comparing two keys alike as far as one goes makes their whole keys.
    mutable CollationKeys collation_;
};

}  // namespace quorvel
