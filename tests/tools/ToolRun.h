#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quorvel::test {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The built quorvel-directory, started with an argument vector and input as its standard
// input; Finish gives it 30 seconds from its start, and a run that takes longer is killed and
// fails the test. Its output is read at Finish: a run meant to write more than a pipe holds
// must be finished at once.
class ToolProcess {
public:
    explicit ToolProcess(const std::vector<std::string>& args, const std::string& input = "");
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    void Signal(int signal) const;
    // Reads the tool's output until its standard error holds text; false when it does not
    // within timeout.
    [[nodiscard]] bool WaitForError(const std::string& text, std::chrono::milliseconds timeout);
    ToolRun Finish();

private:
    // Reads what there is to read until done says so or the deadline (monotonic ms) passes;
    // false when the output ended or time ran out first.
    bool Read(long long deadline, const std::function<bool()>& done);
    ToolRun run_;
    bool outOpen_ = true;
    bool errOpen_ = true;
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    long long started_ = 0;  // monotonic milliseconds
};

// Runs the tool to its end.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = "");

}  // namespace quorvel::test
