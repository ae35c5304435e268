#include "app/TerminationSignals.h"

#include <glib-unix.h>

#include <pthread.h>

#include <csignal>

namespace quorvel {

namespace {
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
}

TerminationSignals::TerminationSignals() {
    for (const int signal : kSignals)
        sources_.push_back(g_unix_signal_add(signal, &TerminationSignals::OnSignal, this));
    // A mask inherited from the parent would hold the signals back for ever: it is lifted once
    // they have a handler.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kSignals) sigaddset(&signals, signal);
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

TerminationSignals::~TerminationSignals() {
    for (const guint source : sources_) g_source_remove(source);
}

gboolean TerminationSignals::OnSignal(gpointer self) {
    // A copy: the handler may replace itself.
    if (auto handler = static_cast<TerminationSignals*>(self)->handler_) handler();
    return G_SOURCE_CONTINUE;
}

}  // namespace quorvel
