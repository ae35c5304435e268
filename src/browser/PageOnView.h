#pragma once

#include <sigc++/sigc++.h>

#include <string>

#include "common/SignalHandlers.h"

typedef struct _GParamSpec GParamSpec;
typedef struct _WebKitWebView WebKitWebView;

namespace quorvel {

// The page on view where the engine does not report it with a load. A jump within the page (a
// fragment link, Back or Forward between places of one page, a script's pushState or
// replaceState) changes the address without any load, often without a decision either. A page
// the user chose not to leave when it asked keeps its address, while the engine goes on naming
// the one given up as loading.
class PageOnView : public sigc::trackable {
public:
    // view: the page, which outlives this.
    explicit PageOnView(WebKitWebView* view);
    PageOnView(const PageOnView&) = delete;
    PageOnView& operator=(const PageOnView&) = delete;

    // The address of the page on view: the engine's, or that of the page stayed on.
    [[nodiscard]] std::string Location() const;
    // Whether a page has been shown yet: false until the first load commits.
    [[nodiscard]] bool HasShownAPage() const { return shownAPage_; }
    // The user stayed on the page (see Stay) and no navigation has come since.
    [[nodiscard]] bool Stayed() const { return stayed_; }

    // The program asked for a navigation.
    void Asked();
    // A navigation to uri was decided (the program's or the page's).
    void Decided(const std::string& uri);
    // The decided navigation to uri may go to the place already on view (the same #fragment
    // again, neither a form nor a reload): it only scrolls, with neither a load nor a new
    // address, so its jump is ended here once the engine is done with it.
    void MayOnlyScroll(const std::string& uri);
    // The engine's load events.
    void LoadStarted();
    void Committed(const std::string& uri);
    // NavigateComplete2 reported uri: the address box's address since then.
    void Reported(const std::string& uri) { reportedURI_ = uri; }

    // The user stayed on the page when it asked whether to leave it: the navigation that asked
    // is given up (its address is returned), and the page on view is reported again from the
    // main loop (signal_stayed) unless another navigation comes first.
    std::string Stay();

    // The page moved to uri without a load: the events of a navigation that ends there are due.
    sigc::signal<void(const std::string&)>& signal_jumped() { return jumped_; }
    // The page stayed on is to be reported again, as at the end of a load.
    sigc::signal<void()>& signal_stayed() { return stayedSignal_; }

private:
    void OnUriChanged(WebKitWebView* view, GParamSpec* property);
    void OnLoadingChanged(WebKitWebView* view, GParamSpec* property);
    void Jumped(const std::string& uri);

    WebKitWebView* view_;
    bool shownAPage_ = false;
    // The address of the last navigation decided, until its page commits or the address changes
    // to it without a load.
    std::string lastDecided_;
    // The address the last NavigateComplete2 reported.
    std::string reportedURI_;
    // Whether a load has started since the engine last became busy: a busy spell without one was
    // a jump within the page.
    bool episodeLoaded_ = false;
    sigc::connection jumpIdle_;
    // The address of the page on view, which the engine no longer reports once the user has
    // stayed on it; and whether that is so (until the next navigation).
    std::string pageURI_;
    bool stayed_ = false;
    sigc::connection stayedIdle_;
    sigc::signal<void(const std::string&)> jumped_;
    sigc::signal<void()> stayedSignal_;
    SignalHandlers handlers_;
};

}  // namespace quorvel
