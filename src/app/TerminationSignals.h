#pragma once

#include <glib.h>

#include <functional>
#include <vector>

namespace quorvel {

// SIGTERM, SIGHUP and SIGINT: the end of the session (a log-out, a shut-down, a closed
// terminal). Each arrives from the main loop, also from inside a nested one, as a call of the
// handler; the process is not ended by the signal's default action while this object lives.
// Until the handler is set, a signal that arrives is dropped; the main loop first runs once the
// program is there to take it.
class TerminationSignals {
public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    void SetHandler(std::function<void()> handler) { handler_ = std::move(handler); }

private:
    static gboolean OnSignal(gpointer self);

    std::vector<guint> sources_;
    std::function<void()> handler_;
};

}  // namespace quorvel
