/*
 * Gives the directory tests files on disk to load, with a second file that can be made longer or
 * shorter than the first.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "directory/Scramble.h"
#include "support/TempDir.h"

namespace quorvel::test {

// Writes Links1.dat and Links2.dat from plain (Windows-1252) line pairs, scrambled, CR LF.
inline void WriteDirectory(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& entries,
                           int extraLinks2 = 0, int missingLinks2 = 0) {
    std::string one, two;
    for (const auto& [line1, line2] : entries) {
        one += Encrypt(line1).value() + "\r\n";
        two += Encrypt(line2).value() + "\r\n";
    }
    for (int i = 0; i < extraLinks2; ++i) two += Encrypt("extra").value() + "\r\n";
    // Drops the last line: searching from size - 3 skips its own CR LF and finds the one before.
    // At least two lines must be left.
    for (int i = 0; i < missingLinks2; ++i) two.erase(two.rfind("\r\n", two.size() - 3) + 2);
    dir.Write("Links1.dat", one);
    dir.Write("Links2.dat", two);
}

}  // namespace quorvel::test
