#include "app/CommandLineAddress.h"

#include <glib.h>

namespace quorvel {

std::optional<std::string> CommandLineAddress(const std::string& argument, const std::string& cwd) {
    if (argument.empty()) return std::nullopt;
    if (char* scheme = g_uri_parse_scheme(argument.c_str())) {
        const std::string name = scheme;
        g_free(scheme);
        // g_uri_parse_scheme keeps the letter case; schemes are case-insensitive.
        if (g_ascii_strcasecmp(name.c_str(), "http") == 0 || g_ascii_strcasecmp(name.c_str(), "https") == 0 ||
            g_ascii_strcasecmp(name.c_str(), "file") == 0) {
            return argument;
        }
        return std::nullopt;
    }
    gchar* path = g_canonicalize_filename(argument.c_str(), cwd.empty() ? nullptr : cwd.c_str());
    gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
    g_free(path);
    if (!uri) return std::nullopt;
    std::string result = uri;
    g_free(uri);
    return result;
}

}  // namespace quorvel
