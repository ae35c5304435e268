#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

// The curators' plain-text form of a directory (UTF-8), and its conversion to and from the two
// scrambled files. The format, in short (the README has the full description):
//
//   # a comment                      blank lines and comments are skipped
//   [News & Weather]                 a category
//   https://www.bbc.co.uk/news | BBC News
//   https://www.wikipedia.org/ | *P:Wikipedia      *P: and *S: marks are part of the title
//   %endings LF                      optional: lines end in LF instead of CR LF
//   %final-newline no                optional: the last line has no line ending
//   %links2-extra | text             a Links2.dat line beyond the entries (kept as is)
//
// A category may carry the otherwise unused Links2.dat line as "[Name] | text". Inside names,
// addresses and titles, "\\" is a backslash, "\|" a bar, "\]" a bracket and "\xHH" the
// Windows-1252 byte HH. Leading blanks of a line are ignored, so sites may be indented.
namespace quorvel {

struct PackedDirectory {
    std::string links1;
    std::string links2;
    // The source line of each entry: entry n (line n of both files) came from sourceLines[n - 1].
    std::vector<std::size_t> sourceLines;
};

// Fails with "line N: ..." for a line that is not a category, site, comment or directive, for a
// character that Windows-1252 cannot hold, and for a line that cannot be scrambled.
[[nodiscard]] Result<PackedDirectory> PackSource(std::string_view source);

// The source form of two scrambled files; PackSource of it gives back the same bytes. Fails when
// a line cannot be unscrambled or the files mix line endings.
[[nodiscard]] Result<std::string> UnpackToSource(std::string_view links1, std::string_view links2);

// The source with some site addresses replaced: a site line whose address (as UTF-8) is a key of
// replacements gets the mapped address, escaped as the format needs; every other byte stays as
// it was. Fails, with the line, when the source does not pack, or when a new address cannot be
// stored or would not pack. count, when given, receives the number of lines changed.
[[nodiscard]] Result<std::string> ReplaceSiteAddresses(std::string_view source,
                                                       const std::map<std::string, std::string>& replacements,
                                                       std::size_t* count = nullptr);

// Why a scrambled line cannot stand in a directory file, or nothing when it can: a line feed in
// it would split the line in two and put every later line out of step with its partner file.
[[nodiscard]] std::optional<std::string> UnfitScrambledLine(std::string_view scrambled);

}  // namespace quorvel
