#include "browser/NavigableURI.h"

#include <glib.h>

#include "common/UriScheme.h"

namespace quorvel {

namespace {
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII only: a host with accented letters is not recognised, and its text is passed on unchanged.
bool IsHostChar(char c) { return IsAlpha(c) || IsDigit(c) || c == '.' || c == '-'; }

// The end of the host and port: the first '/', '?' or '#', or the end of the text.
std::size_t AuthorityEnd(const std::string& text) {
    const std::size_t end = text.find_first_of("/?#");
    return end == std::string::npos ? text.size() : end;
}

// "host:digits" (with nothing or a path after) is a host and port, though "host" alone
// would pass for a scheme.
bool IsPort(const std::string& text, std::size_t colon) {
    const std::size_t end = AuthorityEnd(text);
    if (colon + 1 >= end) return false;
    for (std::size_t i = colon + 1; i < end; ++i) {
        if (!IsDigit(text[i])) return false;
    }
    return true;
}

bool HasScheme(const std::string& text) {
    const std::string scheme = UriScheme(text);
    return !scheme.empty() && !IsPort(text, scheme.size());
}

bool LooksLikeHost(const std::string& text) {
    const std::size_t end = AuthorityEnd(text);
    const std::size_t colon = text.find(':');
    // A colon beyond the authority belongs to the path: "a.example/x:y" has its host end at 9, not
    // at the colon. No colon at all (npos) gives the same result.
    const std::size_t hostEnd = colon < end ? colon : end;
    // Also keeps empty text from reaching front() below.
    if (hostEnd == 0) return false;
    for (std::size_t i = 0; i < hostEnd; ++i) {
        if (!IsHostChar(text[i])) return false;
    }
    return text.front() != '.' && text.front() != '-' && (colon >= end || IsPort(text, colon));
}
}  // namespace

std::string NavigableURI(const std::string& text) {
    if (!text.empty() && text.front() == '/') {
        g_autofree gchar* uri = g_filename_to_uri(text.c_str(), nullptr, nullptr);
        return uri ? std::string(uri) : text;
    }
    if (HasScheme(text)) return text;
    if (LooksLikeHost(text)) return "http://" + text;
    return text;
}

}  // namespace quorvel
