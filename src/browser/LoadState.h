#pragma once

#include <string>

namespace quorvel {

// Where the view's load stands, for the two things the engine does not say: whether the end of a
// load is the end the user waits for or that of a load a newer navigation superseded, and when a
// stop asked for takes effect. The engine ignores a stop that comes before its load has started
// and then stays busy with no end of load; such a stop is held until the load starts.
//
// The browser tells it the navigations and the engine's load events in the order they come.
class LoadState {
public:
    // The program asked for a navigation (an address, Back, Forward, Reload). A stop held for an
    // earlier one is dropped: it does not cancel this one.
    void Asked();
    // The user's own navigation from the page (a link, a form, the history): it supersedes the
    // load in progress.
    void PageNavigated();
    // The navigation decided loads nothing (turned away, or handed elsewhere): nothing that was
    // loading has been superseded.
    void NothingLoaded();
    // A stop asked for while busy: true when it is held until the load starts (the engine would
    // ignore it now), false when the view is to stop at once.
    [[nodiscard]] bool HoldStop(bool busy);
    // The view moved within its page without a load: a held stop has nothing left to stop.
    void EndedWithoutLoad();

    // The engine's load events. Started is true when a stop held for this load is to be made
    // now (the engine takes it once its signal has returned).
    [[nodiscard]] bool Started();
    void Committed(const std::string& uri);
    // The load was cancelled (a stop, or a newer navigation).
    void Cancelled();
    // The load ended under uri: true when this is the end to report, false when it ends a load
    // that a newer navigation superseded, whose own events are still to come.
    [[nodiscard]] bool Finished(const std::string& uri);

    // The load in progress has committed its page (its frames are decided only then).
    [[nodiscard]] bool HasCommitted() const { return committed_; }

private:
    bool started_ = true;       // the last load has reached its start
    bool stopHeld_ = false;     // a stop asked for before that
    bool committed_ = false;    // the last load has committed
    std::string committedURI_;  // the address the load in progress committed, if it has
    // Navigations asked for (by the program or from the page), and their count when the load in
    // progress started: a load cancelled after a newer request was superseded, not stopped.
    unsigned navigationSerial_ = 0;
    unsigned loadSerial_ = 0;
    bool supersededFinish_ = false;  // the next end is that of a superseded load
};

}  // namespace quorvel
