#include "browser/PageOnView.h"

#include <glibmm/main.h>
#include <webkit2/webkit2.h>

#include <utility>

namespace quorvel {

namespace {
std::string Text(const gchar* text) { return text ? text : ""; }
}  // namespace

PageOnView::PageOnView(WebKitWebView* view) : view_(view) {
    handlers_.Connect<&PageOnView::OnUriChanged>(view, "notify::uri", this);
    handlers_.Connect<&PageOnView::OnLoadingChanged>(view, "notify::is-loading", this);
}

std::string PageOnView::Location() const {
    // The engine goes on naming the address the user chose not to leave for.
    return stayed_ ? pageURI_ : Text(webkit_web_view_get_uri(view_));
}

void PageOnView::Asked() {
    stayed_ = false;
    stayedIdle_.disconnect();
}

void PageOnView::Decided(const std::string& uri) {
    lastDecided_ = uri;
    // A navigation after the user stayed on the page: the engine reports it again.
    Asked();
}

void PageOnView::MayOnlyScroll(const std::string& uri) {
    if (webkit_web_view_is_loading(view_) || uri.find('#') == std::string::npos ||
        uri != Text(webkit_web_view_get_uri(view_)))
        return;
    jumpIdle_.disconnect();
    jumpIdle_ = Glib::signal_idle().connect(
        sigc::track_obj(
            [this, uri] {
                if (!webkit_web_view_is_loading(view_) && lastDecided_ == uri && Location() == uri) Jumped(uri);
                return false;
            },
            *this),
        Glib::PRIORITY_HIGH);
}

void PageOnView::LoadStarted() {
    episodeLoaded_ = true;
    stayed_ = false;
}

void PageOnView::Committed(const std::string& uri) {
    lastDecided_.clear();
    shownAPage_ = true;
    pageURI_ = uri;
}

std::string PageOnView::Stay() {
    // The engine gives the navigation up without a word and goes on reporting its address as
    // loading: the page on view is reported again, as at the end of a load, from the main loop.
    stayed_ = true;
    std::string givenUp = std::exchange(lastDecided_, std::string());
    stayedIdle_.disconnect();
    stayedIdle_ = Glib::signal_idle().connect(sigc::track_obj(
        [this] {
            if (stayed_) stayedSignal_.emit();
            return false;
        },
        *this));
    return givenUp;
}

void PageOnView::Jumped(const std::string& uri) {
    jumpIdle_.disconnect();
    lastDecided_.clear();
    jumped_.emit(uri);
}

// A jump within the page changes the address without any load: a fragment link, or a script's
// history.pushState or replaceState. The navigation its decision began (if any) ends as a load
// would, and the address box follows the page.
void PageOnView::OnUriChanged(WebKitWebView* view, GParamSpec*) {
    if (webkit_web_view_is_loading(view)) return;
    const std::string uri = Text(webkit_web_view_get_uri(view));
    pageURI_ = uri;
    if (uri.empty() || uri == reportedURI_ || !shownAPage_) return;
    Jumped(uri);
}

// Back, Forward or a typed address to another place in the page on view: the engine is busy for
// a moment and changes the address, with no load in between and often no decision either.
void PageOnView::OnLoadingChanged(WebKitWebView* view, GParamSpec*) {
    if (webkit_web_view_is_loading(view)) {
        episodeLoaded_ = false;
        return;
    }
    if (episodeLoaded_ || !shownAPage_) return;
    const std::string uri = Text(webkit_web_view_get_uri(view));
    // A navigation turned away (a mail address) leaves the page where it was.
    if (uri.empty() || (uri == reportedURI_ && uri != lastDecided_)) return;
    Jumped(uri);
}

}  // namespace quorvel
