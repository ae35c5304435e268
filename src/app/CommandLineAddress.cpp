#include "app/CommandLineAddress.h"

#include <glib.h>

#include "common/UriScheme.h"

namespace quorvel {
namespace {

std::optional<std::string> FileAddress(const std::string& argument, const std::string& cwd) {
    g_autofree gchar* path = g_canonicalize_filename(argument.c_str(), cwd.empty() ? nullptr : cwd.c_str());
    g_autofree gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
    if (!uri) return std::nullopt;
    return std::string(uri);
}

bool IsFile(const std::string& argument, const std::string& cwd) {
    g_autofree gchar* path = g_canonicalize_filename(argument.c_str(), cwd.empty() ? nullptr : cwd.c_str());
    return g_file_test(path, G_FILE_TEST_EXISTS);
}

}  // namespace

std::optional<std::string> CommandLineAddress(const std::string& argument, const std::string& cwd) {
    if (argument.empty()) return std::nullopt;
    if (const std::string scheme = UriScheme(argument); !scheme.empty()) {
        if (scheme == "http" || scheme == "https" || scheme == "file") return argument;
        // "a:b.html" looks like an address of a scheme "a", but the user means the file of that
        // name when there is one.
        if (!IsFile(argument, cwd)) return std::nullopt;
    }
    return FileAddress(argument, cwd);
}

}  // namespace quorvel
