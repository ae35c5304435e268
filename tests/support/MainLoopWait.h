#pragma once

#include <glibmm.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <utility>

namespace quorvel::test {

// Runs the main loop until done() holds or the deadline passes, and says which. A short tick
// wakes the loop so that conditions which change with time alone are seen too; nothing spins.
inline bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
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

// Runs the main loop until widget (shown) has been painted afresh. GTK lays out before it paints,
// so by then every size or layout change queued before the call has taken effect.
inline bool RunUntilDrawn(Gtk::Widget& widget, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    bool drawn = false;
    auto painted = widget.signal_draw().connect([&drawn](const Cairo::RefPtr<Cairo::Context>&) {
        drawn = true;
        return false;
    });
    widget.queue_draw();
    const bool reached = RunUntil([&drawn] { return drawn; }, deadline);
    painted.disconnect();
    return reached;
}

// Runs the main loop until widget's layout has settled: painted, with nothing left for the loop
// to run (text is measured while idle), and the same size after one more such round. A layout
// that takes more than one pass (wrapped labels, measured text) has then ended.
inline bool RunUntilLaidOut(Gtk::Widget& widget, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    const auto size = [&widget] { return std::pair{widget.get_allocated_width(), widget.get_allocated_height()}; };
    const auto round = [&widget, end] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (!RunUntilDrawn(widget, left)) return false;
        auto context = Glib::MainContext::get_default();
        while (std::chrono::steady_clock::now() < end && context->iteration(false)) {
        }
        return std::chrono::steady_clock::now() < end;
    };
    if (!round()) return false;
    auto before = size();
    while (round()) {
        if (size() == before) return true;
        before = size();
    }
    return false;
}

// Lets the main loop run for time, for a "must not happen" check: events that must not come.
inline void RunFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    RunUntil([end] { return std::chrono::steady_clock::now() >= end; }, time + std::chrono::milliseconds(100));
}

// Runs what is pending now, without waiting for more, for at most limit.
inline void RunPending(std::chrono::milliseconds limit = std::chrono::milliseconds(300)) {
    auto context = Glib::MainContext::get_default();
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end && context->iteration(false)) {
    }
}

// Runs app until it ends and returns its status; past the deadline the test fails and the
// application is told to quit, so a hang fails the test instead of the suite.
template <typename App>
int RunToEnd(const Glib::RefPtr<App>& app, std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
    auto timer = Glib::signal_timeout().connect(
        [&app] {
            ADD_FAILURE() << "the program did not end in time";
            app->quit();
            return false;
        },
        static_cast<unsigned>(deadline.count()));
    const int status = app->run();
    timer.disconnect();
    return status;
}

}  // namespace quorvel::test
