#pragma once

#include <string>
#include <string_view>

// Sort keys for the result list: the user's locale's collation of a text with letter case folded
// (FoldCase). A whole key is byte for byte the key g_utf8_collate_key gives the folded text, so
// keys compare as that order does, but keys are made far more cheaply for the titles most
// directories hold. In a locale that collates by code point (C, POSIX, C.UTF-8) the folded text is
// its own key. Elsewhere an ASCII text gets only the beginning of its key, its first level: the
// weights its characters have there, looked up in a table learnt from the C library once per
// locale, which orders it among almost every other text; two texts whose keys are alike that far
// are then told apart by their whole keys (CompareWhole). An ASCII text needs no Unicode
// normalisation (it is its own normal form), so its whole key comes straight from the C library's
// wide-character collation. Only other texts go through GLib.
namespace quorvel {

struct AsciiFirstLevel;

class CollationKeys {
public:
    // Takes the collation of the locale in force (LC_COLLATE); keys made under one locale do not
    // compare with keys made under another.
    CollationKeys();

    // Appends the key of text, folded, to keys: the whole key (true), or a beginning of it
    // (false) that orders the text before or after every text whose key differs from it within
    // that beginning. Text that is not valid UTF-8 (a NUL character counts as damage) has the
    // key of its repaired form (g_utf8_make_valid).
    bool Append(std::string_view text, std::string& keys);
    // Appends the whole key.
    void AppendWhole(std::string_view text, std::string& keys);
    // Three-way comparison of the whole keys of two texts.
    [[nodiscard]] int CompareWhole(std::string_view a, std::string_view b);

    [[nodiscard]] bool CodePointOrder() const { return codePointOrder_; }
    // Whether ASCII texts get the beginning of their key from the learnt table (false where the
    // locale's collation could not be learnt exactly, and in code point order).
    [[nodiscard]] bool LearntFirstLevel();

private:
    void AppendWide(std::string& keys);

    bool codePointOrder_ = false;
    // The table of the locale in force, looked up at the first ASCII text.
    bool firstLevelLookedUp_ = false;
    const AsciiFirstLevel* firstLevel_ = nullptr;
    // Reused from text to text.
    std::string folded_;
    std::wstring wide_;
    std::wstring transformed_;
    std::string wholeA_, wholeB_;
};

}  // namespace quorvel
