#pragma once

#include <string>

#include "directory/DirectoryTree.h"

namespace quorvel::test {

// A small directory in the curators' source form. Node numbers, for reference:
//  1 [News]  2 BBC News  3 *P:CNN  4 *S:Reuters  5 bbc news (duplicate title, other case)
//  6 [Empty News Corner] (no sites)
//  7 [Reference]  8 *P:Wikipedia  9 *p:Britannica (no mark)  10 Bitesize (bbc only in its address)
//  11 *S:Acme Tools  12 Café Archive  13 Two  Spaces
//  14 [News Again]  15 BBC News (same title again, other address)
inline constexpr const char* kSearchFixtureSource =
    "[News]\n"
    "  https://www.bbc.co.uk/news | BBC News\n"
    "  https://www.cnn.com/ | *P:CNN\n"
    "  https://www.reuters.com/ | *S:Reuters\n"
    "  https://example.org/dup | bbc news\n"
    "[Empty News Corner]\n"
    "[Reference]\n"
    "  https://en.wikipedia.org/ | *P:Wikipedia\n"
    "  https://www.britannica.com/ | *p:Britannica\n"
    "  https://www.bbc.co.uk/bitesize | Bitesize\n"
    "  https://www.sponsor.example/ | *S:Acme Tools\n"
    "  ftp://files.example.org/ | Caf\xC3\xA9 Archive\n"
    "  http://two-spaces.example/ | Two  Spaces\n"
    "[News Again]\n"
    "  https://other.example/bbc | BBC News\n";

// The tree the program would load from kSearchFixtureSource (packed, scrambled and loaded).
DirectoryTree LoadFixture(const std::string& source = kSearchFixtureSource);

// A category "Many" with `sites` sites titled "Site 00001", ... at https://many.example/n.
std::string ManySitesSource(std::size_t sites);

}  // namespace quorvel::test
