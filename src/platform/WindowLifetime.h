#pragma once

#include <functional>
#include <memory>

namespace Gtk {
class Dialog;
}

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

// The one way to wait for a modal window: a message or input box, a file chooser, Preferences,
// the About box, the print dialog. The wait holds a NestedLoop, and a session end can cancel it.
//
// start shows the modal window and sees to it that end is called once the window has closed;
// RunModal returns then. A library that runs a loop of its own (WebKit's print dialog) is called
// from start, which calls end when it returns. cancel closes the window as its Cancel (or No)
// answer does; only a session end calls it. Once the session is ending, start is not called at
// all and RunModal returns at once: the window counts as cancelled.
void RunModal(const std::function<void(const std::function<void()>& end)>& start, const std::function<void()>& cancel);

// Runs dialog modally (over its transient parent) and returns its response. Cancelled, it answers
// Gtk::RESPONSE_CANCEL, and so does any question GTK itself has open over it (the file chooser's
// "replace?").
int RunModal(Gtk::Dialog& dialog);

// The session is ending: cancels every modal wait that is up, innermost first, and every later
// one at once, until AllowModalLoops.
void CancelModalLoops();
// The program's run has ended (its next one, in the same process, starts as usual).
void AllowModalLoops();

// Runs every waiting piece of work now: for the program's end, when its main loop no longer runs,
// and for tests that need the windows gone before they go on.
void RunDeferredNow();

}  // namespace quorvel
