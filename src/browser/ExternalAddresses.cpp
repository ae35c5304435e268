/*
 * Passes addresses the user asked for from a navigation decision to the launcher, by way of a
 * queue emptied when idle.
 */
#include "browser/ExternalAddresses.h"

#include <glibmm/main.h>

#include <utility>

namespace quorvel {

void ExternalAddresses::Decided(const std::string& uri, bool userGesture) {
    const bool asked = userGesture || uri == requested_;
    // Spent by any decision, matching or not, so one request allows at most one hand-over without
    // a gesture.
    requested_.clear();
    if (!asked || !launcher_) return;
    pending_.push_back(uri);
    if (!idle_.connected())
        idle_ = Glib::signal_idle().connect(sigc::track_obj(
            [this] {
                HandOver();
                return false;
            },
            *this));
}

void ExternalAddresses::HandOver() {
    auto pending = std::move(pending_);
    pending_.clear();
    for (const auto& address : pending)
        if (launcher_ && !launcher_(address)) notTaken_.emit(address);
}

}  // namespace quorvel
