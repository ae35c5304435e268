#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/Result.h"
#include "directory/DirectoryTree.h"

// Builds the directory tree from Links1.dat and Links2.dat in the application folder. Loading
// goes in steps so that a window can show which category is loading between two steps without
// the load waiting for repaints.
namespace quorvel {

inline constexpr std::string_view kLinks1 = "Links1.dat";
inline constexpr std::string_view kLinks2 = "Links2.dat";

// The longest directory line the loader takes, in characters (bytes of the file). A title or an
// address beyond it is damage, not a site: no address bar or tree row can show it, and every
// widget that lays such a line out shapes all of it, at about 120 bytes of memory a character.
inline constexpr std::size_t kMaxDirectoryLine = 65536;

// True when an unscrambled Links1.dat line is a site address: it starts with one of
// "file:///", "https", "mailto", "telnet", "gopher", "ftp", "http", case significant.
[[nodiscard]] bool IsSiteAddress(std::string_view line);

// Splits file contents into lines ending in CR LF or LF (a last line without an ending counts).
// One CR just before a line's end, or before the end of the file, belongs to the ending; every
// other CR is part of its line.
class LineReader {
public:
    explicit LineReader(std::string_view data) : data_(data) {}
    [[nodiscard]] bool AtEnd() const { return pos_ >= data_.size(); }
    // The next line without its ending; call only when !AtEnd().
    std::string_view Next();

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

class DirectoryLoader {
public:
    enum class Progress { More, Done, Failed };

    // folder is the application folder, ending with '/'.
    explicit DirectoryLoader(std::string folder);

    // Reads both files (ReadRegularFile: 53 when one is missing, 75 when it is no regular file or
    // cannot be read). Must succeed before Load.
    Status Open();
    // Takes the contents directly (tests, tools).
    void OpenFrom(std::string links1, std::string links2);

    // Loads up to maxEntries further entries.
    Progress Load(std::size_t maxEntries);
    [[nodiscard]] const Error& error() const { return error_; }

    // Name of the category loaded last (UTF-8).
    [[nodiscard]] std::string_view CurrentCategory() const;

    // The tree; valid once Load returned Done.
    [[nodiscard]] DirectoryTree TakeTree() { return std::move(tree_); }

private:
    Progress Fail(Error error);
    Progress TooLong(std::size_t entry, std::string_view file);

    std::string folder_;
    std::string links1_;
    std::string links2_;
    LineReader reader1_{std::string_view{}};
    LineReader reader2_{std::string_view{}};
    std::string plain1_;
    std::string plain2_;
    std::unordered_set<std::string> keys_;
    DirectoryTree tree_;
    Error error_;
};

// The whole load in one call.
[[nodiscard]] Result<DirectoryTree> LoadDirectory(const std::string& folder);

}  // namespace quorvel
