#pragma once

#include <glibmm.h>

#include <chrono>
#include <functional>

namespace quorvel::test {

// Runs the main loop until done() holds or the deadline passes, and says which. A short tick
// wakes the loop so that conditions which change with time alone are seen too; nothing spins.
inline bool RunUntil(const std::function<bool()>& done,
                     std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    auto context = Glib::MainContext::get_default();
    const auto end = std::chrono::steady_clock::now() + deadline;
    auto tick = Glib::signal_timeout().connect([] { return true; }, 10);
    bool reached = done();
    while (!reached && std::chrono::steady_clock::now() < end) {
        context->iteration(true);
        reached = done();
    }
    tick.disconnect();
    return reached;
}

}  // namespace quorvel::test
