#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/Result.h"
#include "directory/DirectoryTree.h"

// What the curators' commands read: a packed folder (Links1.dat and Links2.dat) or a source
// file, either of them loaded exactly as Quorvel loads a directory.
namespace quorvel {

struct LoadedDirectory {
    DirectoryTree tree;
    // The source line of each entry (entry n at n - 1); empty for a packed folder.
    std::vector<std::size_t> sourceLines;

    // "line 12" of a source file, or "entry 12" of a packed folder.
    [[nodiscard]] std::string Where(std::size_t entry) const;
    // "Category / Title" of a site, the name of a category.
    [[nodiscard]] std::string Name(std::size_t entry) const;
    // The category a site belongs to (its own name for a category).
    [[nodiscard]] std::string_view CategoryOf(std::size_t entry) const;
};

// A folder is loaded from its two files, anything else is read as a source file and packed in
// memory first. The error's description is the whole message for standard error: the load
// error as Quorvel shows it ("QVL: TreeLoad Error: 53 : ...") or the packing error with the
// file and its line.
[[nodiscard]] Result<LoadedDirectory> LoadDirectoryOrSource(const std::string& path);

}  // namespace quorvel
