#pragma once

#include <ostream>
#include <string>
#include <string_view>

// The application remover st6unst: removes an installation as its log lists it, and nothing else.
namespace quorvel {

enum class RemoverStatus { Done = 0, Refused = 1 };

// Removes the files, then the log, then the emptied folders that the log at logPath lists. The
// log must be a plain file named St6unst.log in PREFIX/appFolderRelative, PREFIX being the prefix
// it records; otherwise, or when it cannot be read or names anything outside the prefix, nothing
// is removed. Links are never followed: a link or a non-folder where a folder should be refuses
// that entry, and a listed file that turns out to be a folder is refused too. A folder that is
// not empty stays (a user's file keeps it). A failure to remove a file keeps the log, so that the
// removal can be run again. Every step is reported, one line each.
[[nodiscard]] RemoverStatus RemoveInstallation(const std::string& logPath, std::string_view appFolderRelative,
                                               std::ostream& report);

}  // namespace quorvel
