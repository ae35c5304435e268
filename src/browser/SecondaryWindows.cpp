/*
 * Owns the secondary browser windows from opening to destruction. A window sits in open_ until it
 * closes, then in closed_ until the handlers that closed it have returned, when a deferred call
 * destroys it. Page requests pass the burst limit first, while addresses and links opened by the
 * program do not.
 */
#include "browser/SecondaryWindows.h"

#include <algorithm>
#include <chrono>

#include "browser/DownloadList.h"
#include "platform/WindowLifetime.h"

namespace quorvel {

SecondaryWindows::SecondaryWindows(SecondaryWindowHost& host, DownloadList* downloads, Clock clock, History* history,
                                   HistoryIconProvider* icons)
    : host_(host),
      downloads_(downloads),
      history_(history),
      icons_(icons),
      clock_(std::move(clock)) {}

SecondaryWindows::~SecondaryWindows() {
    *alive_ = false;
    DestroyAll();
}

std::unique_ptr<frmBrows>& SecondaryWindows::Add(WebBrowser& opener) {
    open_.push_back(std::make_unique<frmBrows>(opener, *this));
    return open_.back();
}

// Returns null when the burst limit refuses the request, and no window is made then.
WebBrowser* SecondaryWindows::OpenWindow(WebBrowser& opener) {
    const std::int64_t now =
        clock_
            ? clock_()
            : std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    if (!burst_.Allow(now)) return nullptr;
    return &Add(opener)->browser();
}

// Loads the address but does not present the window; OpenLink does that as well.
frmBrows& SecondaryWindows::OpenAddress(WebBrowser& related, const std::string& address) {
    frmBrows& window = *Add(related);
    window.ShowAddress(address);
    return window;
}

void SecondaryWindows::OpenLink(WebBrowser& opener, const std::string& address) {
    OpenAddress(opener, address).present();
}

bool SecondaryWindows::IsOpen(const Gtk::Window* window) const {
    return window && std::any_of(open_.begin(), open_.end(), [window](const auto& w) { return w.get() == window; });
}

void SecondaryWindows::CloseAll() {
    // Each takes itself out of the list as it closes.
    while (!open_.empty()) open_.back()->Unload();
}

// Destroys the closed windows still waiting too, so a deferred call that runs later finds no match
// and does nothing.
void SecondaryWindows::DestroyAll() {
    // Taken out first: a window's destruction must not find itself in the lists.
    auto open = std::move(open_);
    auto closed = std::move(closed_);
    open_.clear();
    closed_.clear();
    auto app = Glib::RefPtr<Gtk::Application>::cast_dynamic(Gio::Application::get_default());
    for (auto& w : open) {
        if (app) app->remove_window(*w);
    }
    open.clear();
    closed.clear();
}

void SecondaryWindows::Closed(frmBrows& window) {
    auto it = std::find_if(open_.begin(), open_.end(), [&window](const auto& w) { return w.get() == &window; });
    // A second call for the same window ends here, so its downloads are handed on once.
    if (it == open_.end()) return;
    // Moving the window to closed_ keeps it alive, so the reference is still good for the
    // downloads below.
    closed_.push_back(std::move(*it));
    open_.erase(it);
    // What it was downloading goes on in another window, in sight.
    if (downloads_) downloads_->WindowClosing(window.browser());
    // Not inside the handler (OnQuit, a menu item, the delete event) that closes it.
    WhenOutermost([this, alive = std::weak_ptr<bool>(alive_), gone = &window] {
        // The list owner may be gone by the time this runs; gone itself is only compared, never
        // followed.
        if (!alive.lock()) return;
        auto at = std::find_if(closed_.begin(), closed_.end(), [gone](const auto& w) { return w.get() == gone; });
        if (at == closed_.end()) return;
        // Held locally so that its entry has left closed_ before the destructor runs.
        std::unique_ptr<frmBrows> destroyed = std::move(*at);
        closed_.erase(at);
    });
}

}  // namespace quorvel
