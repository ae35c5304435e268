#pragma once

#include <string>
#include <string_view>

// Sort keys for the result list: the user's locale's collation of a text with letter case folded
// (FoldCase). A key is byte for byte the key g_utf8_collate_key gives the folded text, so keys
// compare as that order does, but it is made far more cheaply for the titles most directories
// hold: an ASCII text needs no Unicode normalisation (it is its own normal form), so its key comes
// straight from the C library's wide-character collation; and in a locale that collates by code
// point (C, POSIX, C.UTF-8) the folded text is its own key. Only other texts go through GLib.
namespace quorvel {

class CollationKeys {
public:
    // Takes the collation of the locale in force (LC_COLLATE); keys made under one locale do not
    // compare with keys made under another.
    CollationKeys();

    // Appends the key of text, folded, to keys. Text that is not valid UTF-8 (a NUL character
    // counts as damage) has the key of its repaired form (g_utf8_make_valid).
    void Append(std::string_view text, std::string& keys);

    [[nodiscard]] bool CodePointOrder() const { return codePointOrder_; }

private:
    void AppendWide(std::string& keys);

    bool codePointOrder_ = false;
    // Reused from text to text.
    std::string folded_;
    std::wstring wide_;
    std::wstring transformed_;
};

}  // namespace quorvel
