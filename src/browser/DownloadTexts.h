#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// The file name a download is proposed under: the last part of the name the site suggests, with
// no folder in it, no leading dots (no hidden file) and no control characters; "download" when
// nothing is left; a name longer than a file name can be is cut to fit, keeping its extension.
// The site never chooses the folder.
// Example: "../../.bashrc" gives "bashrc".
[[nodiscard]] std::string SafeDownloadName(const std::string& suggested);

// The template (for g_mkstemp) of the file a download is written to until it is complete: beside
// the chosen file, in the same folder, so that moving it over the chosen name replaces that name
// at once. The chosen name is shortened so that the engine's own working name still fits.
// Example: "/d/report.txt" gives "/d/report.txt.XXXXXX.part".
[[nodiscard]] std::string DownloadTemporaryTemplate(const std::string& chosenPath);

// Status texts of a download in the window that started it. fraction is the part received
// (0 to 1), or negative when the size is not known.
[[nodiscard]] std::string DownloadProgressText(const std::string& name, double fraction, std::uint64_t received);
// How far it has come, beside its name: "42%", or the amount received ("1.2 MB").
[[nodiscard]] std::string DownloadAmountText(double fraction, std::uint64_t received);
[[nodiscard]] std::string DownloadDoneText(const std::string& path);
[[nodiscard]] std::string DownloadFailedText(const std::string& name, const std::string& reason);
[[nodiscard]] std::string DownloadCancelledText(const std::string& name);

}  // namespace quorvel
