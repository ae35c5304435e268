#pragma once

#include <string>
#include <vector>

namespace quorvel::test {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built quorvel-directory with an argument vector and input as its standard input, and
// gives it 30 seconds; a run that takes longer is killed and fails the test.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = "");

}  // namespace quorvel::test
