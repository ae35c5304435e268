/*
 * Loads the program's own pages into the view and keeps a status text for each while it stands.
 * Show marks the coming load, and LoadStarted turns that mark into onView_, which ReloadAsked
 * needs.
 */
#include "browser/OwnPage.h"

#include <glibmm/main.h>
#include <webkit2/webkit2.h>

#include <utility>

namespace quorvel {

void OwnPage::Show(const std::string& address, const std::string& html, const std::string& status) {
    address_ = address;
    status_ = status;
    // Set before the load is asked for, so LoadStarted finds it.
    starting_ = true;
    webkit_web_view_load_alternate_html(view_, html.c_str(), address.c_str(), nullptr);
}

void OwnPage::ShowForEndedPage(const std::string& address, const std::string& html, const std::string& status) {
    endedPageLoading_ = true;
    Show(address, html, status);
}

void OwnPage::Asked() {
    status_.clear();
    starting_ = false;
    endedPageLoading_ = false;
}

void OwnPage::LoadStarted() {
    // One start uses up the mark; the next unmarked load drops the status.
    onView_ = std::exchange(starting_, false);
    if (!onView_) status_.clear();
}

std::string OwnPage::StatusAt(const std::string& location) const {
    return !status_.empty() && location == address_ ? status_ : std::string();
}

void OwnPage::ReloadAsked() {
    // Requests made before the idle callback runs merge into one signal.
    if (!onView_ || reloadIdle_.connected()) return;
    reloadIdle_ = Glib::signal_idle().connect(sigc::track_obj(
        [this] {
            reload_.emit();
            return false;
        },
        *this));
}

}  // namespace quorvel
