#pragma once

#include <glib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/GOwned.h"
#include "support/EventWait.h"
#include "support/TempDir.h"

namespace quorvel::test {

// A Wayland compositor of the test's own: weston on its headless backend, drawing with pixman,
// with a runtime folder and a socket of its own, so that nothing reaches the user's session. It
// ends with the object (SIGTERM). Where weston is missing or cannot start, failure() says why. Its
// start and its end are waited for on a main context of its own, which runs nothing else: also
// when it ends with the process, while a display of it may still be open in GTK.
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
    GOwned<GMainContext, g_main_context_unref> context_{g_main_context_new()};
    GPid pid_ = 0;
    std::unique_ptr<ChildWatch> end_;
    std::string failure_;
};

}  // namespace quorvel::test
