#pragma once

// The languages a LINGUAS file lists, one per line, with blanks and comments left out.
#include <fstream>
#include <string>
#include <vector>

namespace quorvel::test {

inline std::vector<std::string> ShippedLanguages(const std::string& linguasFile) {
    std::vector<std::string> languages;
    std::ifstream linguas(linguasFile);
    for (std::string line; std::getline(linguas, line);) {
        line.erase(0, line.find_first_not_of(" \t"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty() && line[0] != '#') languages.push_back(line);
    }
    return languages;
}

}  // namespace quorvel::test
