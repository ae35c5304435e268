#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
    DirectoryLoader(const DirectoryLoader&) = delete;
    DirectoryLoader& operator=(const DirectoryLoader&) = delete;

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
    // Both files lie in the tree's storage, one after the other; each line is unscrambled where
    // it lies. Places are offsets, since the storage may move as converted texts are added.
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    struct Lines {
        std::size_t next = 0;  // where the next line starts
        std::size_t end = 0;   // where the file ends
    };

    void Start(std::size_t links1Size);
    bool NextLine(Lines& lines, Span& line);
    // The UTF-8 text of an unscrambled line: the line itself when it is ASCII, else its
    // conversion, added to the storage.
    Span Text(Span plain, bool ascii);
    // Takes the name of the category just added; false when an earlier category has it.
    bool NewCategoryName(std::uint32_t node);
    Progress Fail(Error error);
    Progress TooLong(std::size_t entry, std::string_view file);

    std::string folder_;
    DirectoryTree tree_;
    Lines links1_;
    Lines links2_;
    // The categories by the hash of their names, for the test of a name that comes twice: an
    // open-addressing table of nodes (0 is an empty slot), half empty at least.
    struct NameSlot {
        std::uint32_t node;
        std::uint32_t hash;
    };
    std::vector<NameSlot> names_;
    std::size_t nameCount_ = 0;
    Error error_;
};

// The whole load in one call.
[[nodiscard]] Result<DirectoryTree> LoadDirectory(const std::string& folder);

}  // namespace quorvel
