#pragma once

#include <ostream>
#include <string>
#include <string_view>

// The application remover st6unst: removes an installation as its log lists it, and nothing else.
namespace quorvel {

enum class RemoverStatus { Done = 0, Refused = 1 };

// Where an installation keeps its log and its remover, relative to its prefix.
struct InstallLayout {
    std::string_view appFolder;  // "lib/quorvel", which holds St6unst.log
    std::string_view remover;    // "libexec/quorvel/st6unst"
};

// Removes the files, then the log, then the remover itself, then the emptied folders that the
// log at logPath lists, and last the prefix folders it lists (PREFIXDIR) that are empty, from the
// prefix up. The log must be a regular file named St6unst.log in PREFIX/layout.appFolder, PREFIX
// being the prefix it records, both by the name given and by the file found there; otherwise, or
// when it cannot be read or names anything outside the prefix, nothing is removed and the report
// says why. Everything is reached from the prefix, which is walked down from the root, one folder
// at a time, through open folders and never through a link, so that nothing outside it can be
// reached whatever is swapped in while the removal runs: a link or a non-folder where a folder
// should be refuses that entry, and a listed file that turns out to be a folder is refused too.
// A folder that is not empty stays (a user's file keeps it). A failure to remove a file keeps the
// log and the remover, so that the removal can be run again. Every step is reported, one line each.
[[nodiscard]] RemoverStatus RemoveInstallation(const std::string& logPath, const InstallLayout& layout,
                                               std::ostream& report);

}  // namespace quorvel
