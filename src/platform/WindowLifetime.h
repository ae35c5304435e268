#pragma once

#include <functional>
#include <memory>

namespace quorvel {

// The program's one rule for ending a window's life. Code that runs a nested main loop (a modal
// message box, a modal window, the print dialog) holds a NestedLoop for as long as the loop runs.
// Work handed to WhenOutermost runs from an idle of the main loop once every handler has returned
// and no NestedLoop is held, so a window is never destroyed under code still on the stack. The
// end of the last nested loop, not a timer, sets the waiting work going.
class NestedLoop {
public:
    NestedLoop();
    ~NestedLoop();
    NestedLoop(const NestedLoop&) = delete;
    NestedLoop& operator=(const NestedLoop&) = delete;

    // True while some code of the program waits in a nested loop.
    [[nodiscard]] static bool Running();
};

// Runs work once the main loop is back at its outermost level (see NestedLoop).
void WhenOutermost(std::function<void()> work);

// Destroys object once the main loop is back at its outermost level. A window should be hidden
// first: it stays on screen until then otherwise.
template <typename T>
void DestroyLater(std::unique_ptr<T> object) {
    if (!object) return;
    WhenOutermost([held = std::shared_ptr<T>(std::move(object))]() mutable { held.reset(); });
}

// Runs every waiting piece of work now: for the program's end, when its main loop no longer runs,
// and for tests that need the windows gone before they go on.
void RunDeferredNow();

}  // namespace quorvel
