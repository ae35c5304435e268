/*
 * Turns the text of an installation log into the lists of paths the remover works from, or refuses
 * it whole. ParseInstallLog takes one line at a time and tests each entry's path twice:
 * IsNormalAbsolutePath for its form, then IsInsidePrefix or IsPrefixOrAbove for its place. These
 * tests compare text only and never look at the disk.
 */
#include "uninstall/InstallLog.h"

namespace quorvel {

bool IsNormalAbsolutePath(std::string_view path) {
    if (path.empty() || path.front() != '/') return false;
    if (path == "/") return true;
    if (path.back() == '/') return false;
    std::size_t start = 1;
    // "/a//b" gives "a", then an empty part, and is refused. After a last good part start is size
    // + 1, which ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool IsInsidePrefix(std::string_view path, std::string_view prefix) {
    if (!IsNormalAbsolutePath(path) || !IsNormalAbsolutePath(prefix)) return false;
    if (prefix == "/") return path != "/";
    // The '/' keeps out siblings: "/usr/localx/a" begins with "/usr/local" but has 'x' at index
    // 10.
    return path.size() > prefix.size() + 1 && path.substr(0, prefix.size()) == prefix && path[prefix.size()] == '/';
}

bool IsPrefixOrAbove(std::string_view path, std::string_view prefix) {
    if (!IsNormalAbsolutePath(path) || !IsNormalAbsolutePath(prefix) || path == "/") return false;
    return path == prefix || IsInsidePrefix(prefix, path);
}

Result<InstallLog> ParseInstallLog(std::string_view text) {
    InstallLog log;
    int lineNumber = 0;
    auto refuse = [&lineNumber](const std::string& why) {
        return Error{1, "line " + std::to_string(lineNumber) + ": " + why};
    };
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) return refuse("not an entry");
        const std::string_view keyword = line.substr(0, space);
        // Only the first space splits the line, so later spaces, even a trailing one, belong to
        // the path.
        const std::string path(line.substr(space + 1));
        // The remover hands paths to the system as C strings, which a NUL would cut short.
        if (path.find('\0') != std::string::npos || !IsNormalAbsolutePath(path)) {
            return refuse("not a plain absolute path: " + path);
        }
        if (keyword == "PREFIX") {
            if (!log.prefix.empty()) return refuse("a second PREFIX");
            if (!log.files.empty() || !log.folders.empty()) return refuse("PREFIX after the entries");
            log.prefix = path;
            continue;
        }
        if (keyword != "FILE" && keyword != "DIR" && keyword != "PREFIXDIR") {
            return refuse("unknown entry " + std::string(keyword));
        }
        if (log.prefix.empty()) return refuse("an entry before PREFIX");
        if (keyword == "PREFIXDIR") {
            if (!IsPrefixOrAbove(path, log.prefix)) return refuse("neither the prefix nor above it: " + path);
            log.prefixFolders.push_back(path);
            continue;
        }
        // The remover cuts the prefix off by length alone, so a path from elsewhere would name a
        // wrong entry.
        if (!IsInsidePrefix(path, log.prefix)) return refuse("outside the prefix " + log.prefix + ": " + path);
        (keyword == "FILE" ? log.files : log.folders).push_back(path);
    }
    if (log.prefix.empty()) return Error{1, "no PREFIX"};
    return log;
}

}  // namespace quorvel
