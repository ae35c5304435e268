#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// The file name a download is proposed under: the last part of the name the site suggests, with
// no folder in it, no leading dots (no hidden file) and no control characters; "download" when
// nothing is left. The site never chooses the folder.
// Example: "../../.bashrc" gives "bashrc".
[[nodiscard]] std::string SafeDownloadName(const std::string& suggested);

// Status texts of a download in the window that started it. fraction is the part received
// (0 to 1), or negative when the size is not known.
[[nodiscard]] std::string DownloadProgressText(const std::string& name, double fraction, std::uint64_t received);
[[nodiscard]] std::string DownloadDoneText(const std::string& path);
[[nodiscard]] std::string DownloadFailedText(const std::string& name, const std::string& reason);

}  // namespace quorvel
