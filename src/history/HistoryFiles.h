#pragma once

#include <string>

#include "common/Result.h"

// The files of the history of visited pages in the user's data folder.
namespace quorvel {

// folder's "history.sqlite"; folder ends with '/'.
[[nodiscard]] std::string HistoryFile(const std::string& folder);

// Moves a damaged database aside as "history.sqlite.bak" ("….bak2", … when that is taken, so an
// earlier copy is never overwritten), its write-ahead log with it, and drops its shared-memory
// index, so that a new database can start under the old name. Returns the name it was given.
[[nodiscard]] Result<std::string> SetHistoryFileAside(const std::string& folder);

// Removes the copies that SetHistoryFileAside made (they hold history too).
Status RemoveSetAsideHistory(const std::string& folder);

// Removes the whole history at folder: the database, its log and index, and every copy set aside.
// Nothing may have the database open meanwhile (`quorvel --clear-website-data` refuses while
// Quorvel runs). True when there was anything to remove.
[[nodiscard]] Result<bool> ClearHistory(const std::string& folder);

// What `quorvel --clear-website-data` prints once ClearHistory has run: removed (true) or none
// there. "Removed the history of visited pages.\n"
[[nodiscard]] std::string HistoryClearedReport(bool removed);

}  // namespace quorvel
