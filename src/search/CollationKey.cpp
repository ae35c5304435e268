#include "search/CollationKey.h"

#include <glib.h>

#include <clocale>
#include <cwchar>

#include "search/TextMatch.h"

namespace quorvel {
namespace {

// The locales whose collation is the order of code points, by the names the C library gives them.
bool CollatesByCodePoint() {
    const char* name = std::setlocale(LC_COLLATE, nullptr);
    if (!name) return false;
    const std::string_view locale(name);
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

}  // namespace

CollationKeys::CollationKeys() : codePointOrder_(CollatesByCodePoint()) {}

void CollationKeys::Append(std::string_view text, std::string& keys) {
    if (codePointOrder_) {
        const std::size_t at = keys.size();
        keys.resize(at + text.size());
        if (FoldAsciiInto(text, keys.data() + at)) return;
        keys.resize(at);
    } else {
        folded_.resize(text.size());
        if (FoldAsciiInto(text, folded_.data())) {
            wide_.assign(folded_.begin(), folded_.end());
            AppendWide(keys);
            return;
        }
    }
    FoldCaseInto(text, folded_);
    const char* valid = folded_.c_str();
    g_autofree gchar* repaired = nullptr;
    if (!g_utf8_validate(folded_.data(), static_cast<gssize>(folded_.size()), nullptr)) {
        repaired = g_utf8_make_valid(folded_.data(), static_cast<gssize>(folded_.size()));
        valid = repaired;
    }
    g_autofree gchar* key = g_utf8_collate_key(valid, -1);
    keys += key;
}

// GLib's key of a normalised text: the C library's wide-character key, each of its numbers written
// as UTF-8 writes a code point (numbers past U+10FFFF in the longer forms of the original UTF-8).
void CollationKeys::AppendWide(std::string& keys) {
    if (transformed_.size() < wide_.size() * 4 + 16) transformed_.resize(wide_.size() * 4 + 16);
    std::size_t length = std::wcsxfrm(transformed_.data(), wide_.c_str(), transformed_.size());
    if (length >= transformed_.size()) {
        transformed_.resize(length + 1);
        length = std::wcsxfrm(transformed_.data(), wide_.c_str(), transformed_.size());
    }
    for (std::size_t i = 0; i < length; ++i) {
        const auto weight = static_cast<gunichar>(transformed_[i]);
        if (weight < 0x80) {
            keys.push_back(static_cast<char>(weight));
        } else {
            char bytes[6];
            keys.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(weight, bytes)));
        }
    }
}

}  // namespace quorvel
