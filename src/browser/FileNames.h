#pragma once

#include <cstddef>
#include <string>

namespace quorvel {

// The most bytes a file name may have on the usual Linux file systems.
inline constexpr std::size_t kFileNameMaxBytes = 255;

// name cut to at most maxBytes bytes, at a character's start, keeping its extension (".pdf", and
// ".tar" before a compressor's ".gz", ".bz2", ".xz" or ".zst") where the extension is short.
// Example: 300 "a"s and ".pdf" give 251 "a"s and ".pdf".
[[nodiscard]] std::string FitFileName(const std::string& name, std::size_t maxBytes = kFileNameMaxBytes);

// The name Print to File proposes for a page, without its extension (the print dialog adds the
// one of the format chosen): the page's title less what a file name cannot hold (a slash,
// control characters, leading dots), cut to fit with any extension; "Untitled" without a title.
[[nodiscard]] std::string PrintFileBaseName(const std::string& title);
// Where Print to File writes: the user's folder for documents, or the home folder without one.
[[nodiscard]] std::string PrintFolder();

}  // namespace quorvel
