/*
 * Queues the mail addresses the user asked for and passes them to the launcher from an idle
 * callback.
 */
#include "browser/MailAddresses.h"

#include <glib.h>
#include <glibmm/main.h>

#include <utility>

namespace quorvel {

bool MailAddresses::IsMailAddress(const std::string& uri) {
    return g_ascii_strncasecmp(uri.c_str(), "mailto:", 7) == 0;
}

void MailAddresses::Decided(const std::string& uri, bool userGesture) {
    const bool asked = userGesture || uri == requested_;
    // Cleared whatever the outcome, so one request vouches for one decision only.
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

void MailAddresses::HandOver() {
    // Moved out first, so an address queued while a launcher runs cannot invalidate this loop.
    auto pending = std::move(pending_);
    pending_.clear();
    for (const auto& address : pending)
        if (launcher_) launcher_(address);
}

}  // namespace quorvel
