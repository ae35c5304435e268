#pragma once

#include <glib.h>

#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace quorvel::test {

// A Wayland compositor of the test's own: weston on its headless backend, drawing with pixman,
// with a runtime folder and a socket of its own, so that nothing reaches the user's session. It
// ends with the object (SIGTERM). Where weston is missing or cannot start, failure() says why.
class HeadlessWeston {
public:
    HeadlessWeston();
    ~HeadlessWeston();
    HeadlessWeston(const HeadlessWeston&) = delete;
    HeadlessWeston& operator=(const HeadlessWeston&) = delete;

    [[nodiscard]] bool running() const { return failure_.empty(); }
    [[nodiscard]] const std::string& failure() const { return failure_; }
    // What a client needs to draw on this compositor with GTK: XDG_RUNTIME_DIR, WAYLAND_DISPLAY
    // and GDK_BACKEND.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> ClientEnvironment() const;
    // What weston said, for a failure's message.
    [[nodiscard]] std::string Log() const;

private:
    TempDir runtime_;
    std::string socket_;
    GPid pid_ = 0;
    bool reaped_ = false;
    std::string failure_;
};

}  // namespace quorvel::test
