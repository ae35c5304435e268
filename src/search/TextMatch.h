#pragma once

#include <string>
#include <string_view>

// Letter-case-blind comparison of directory texts (UTF-8), as the Windows-1252 code page folds
// case: ASCII, the Latin-1 letters (À..Þ with à..þ) and the pairs Š/š, Œ/œ, Ž/ž and Ÿ/ÿ.
namespace quorvel {

// The folded (lower-case) form; equal for two texts that differ only in letter case.
[[nodiscard]] std::string FoldCase(std::string_view text);
// The same into out, replacing its content (no allocation once out has room).
void FoldCaseInto(std::string_view text, std::string& out);
// Folds an ASCII text without a NUL into out (text.size() bytes); false, with out partly
// written, for any other text.
[[nodiscard]] bool FoldAsciiInto(std::string_view text, char* out);

// Hash and three-way comparison of the folded forms, without building them.
[[nodiscard]] std::size_t FoldedHash(std::string_view text);
[[nodiscard]] int FoldedCompare(std::string_view a, std::string_view b);

// Finds one search text inside many texts without allocating per text.
class TextFinder {
public:
    explicit TextFinder(std::string_view needle);

    // True when the needle occurs in haystack ignoring letter case. An empty needle occurs in
    // every non-empty text and in no empty one.
    [[nodiscard]] bool FoundIn(std::string_view haystack) const;

private:
    std::string folded_;
};

}  // namespace quorvel
