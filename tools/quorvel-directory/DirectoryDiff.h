#pragma once

#include <string>

#include "directory/DirectoryTree.h"

// What changed between two directories, for a curator reviewing a new edition before it ships.
namespace quorvel {

struct DirectoryDiff {
    std::string listing;  // the readable listing, ending with a line that sums it up
    bool same = false;    // the two load into the same tree
};

// Categories added and removed (by name); sites added, removed, retitled, moved to another
// category, given a new address, and Preferred or Sponsored marks set or taken away. A site is
// followed by its address; where the address changed, by its category and title.
[[nodiscard]] DirectoryDiff DiffDirectories(const DirectoryTree& before, const DirectoryTree& after);

}  // namespace quorvel
