#pragma once

#include <sigc++/sigc++.h>

#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace quorvel {

// Our own page in place of one that could not be loaded or whose web process ended, under the
// lost page's address, and the status line it keeps while it is on view. Its Reload button loads
// that address again.
class OwnPage : public sigc::trackable {
public:
    // view: where the page is shown, which outlives this.
    explicit OwnPage(WebKitWebView* view) : view_(view) {}

    // Shows html in place of the page at address; status: the status line while it is on view.
    void Show(const std::string& address, const std::string& html, const std::string& status);
    // The same for a page whose process ended: should this page's process end too before it is
    // shown (the process cannot start at all), showing it again would go on for ever.
    void ShowForEndedPage(const std::string& address, const std::string& html, const std::string& status);
    [[nodiscard]] bool EndedPageLoading() const { return endedPageLoading_; }

    // The program asked for a navigation: the page it leaves had its own status line.
    void Asked();
    // A load started: ours, or one that leaves our page (its Reload button loads the address
    // again without asking the program).
    void LoadStarted();
    void LoadFinished() { endedPageLoading_ = false; }

    // The status line for the page on view at location: ours while it shows, else empty.
    [[nodiscard]] std::string StatusAt(const std::string& location) const;
    // The load under way, or the page on view once it has committed, is our own.
    [[nodiscard]] bool OnView() const { return onView_; }

    // Our page's Reload button was pressed: signal_reload follows from the main loop (not from
    // inside the engine's decision), when our page is the one on view.
    void ReloadAsked();
    sigc::signal<void()>& signal_reload() { return reload_; }

private:
    WebKitWebView* view_;
    std::string address_;
    std::string status_;
    bool starting_ = false;  // our page's load has not started yet
    bool onView_ = false;    // the page on view (or loading) is our own
    bool endedPageLoading_ = false;
    sigc::connection reloadIdle_;
    sigc::signal<void()> reload_;
};

}  // namespace quorvel
