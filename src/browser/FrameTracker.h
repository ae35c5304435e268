#pragma once

#include <sigc++/sigc++.h>

#include <string>
#include <vector>

#include "common/GOwned.h"
#include "common/SignalHandlers.h"

typedef struct _GError GError;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebResource WebKitWebResource;
typedef struct _WebKitURIRequest WebKitURIRequest;

namespace quorvel {

// The documents of a page's frames. WebKit reports no load events for frames, nor whether a
// navigation it decides is the page's or a frame's: the resource load that follows a decision
// tells.
class FrameTracker {
public:
    explicit FrameTracker(WebKitWebView* view);
    FrameTracker(const FrameTracker&) = delete;
    FrameTracker& operator=(const FrameTracker&) = delete;

    // A navigation to uri was decided: it may be a frame's.
    void Decided(const std::string& uri);
    // The page has committed: its frames are decided only from now on.
    void PageCommitted() { candidates_.clear(); }
    // The navigation to uri turned out to load no frame (the page moved within itself to it, or
    // it was given up).
    void Forget(const std::string& uri);

    // A frame's document has loaded (its address); one cancelled ends with its page.
    sigc::signal<void(const std::string&)>& signal_frame_complete() { return frameComplete_; }

private:
    void OnResourceStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest* request);
    void OnFrameFinished(WebKitWebResource* resource);
    void OnFrameFailed(WebKitWebResource* resource, GError* error);
    void Ended(WebKitWebResource* resource, bool report);

    // Addresses of navigations that may be a frame's, until their load shows which they are.
    std::vector<std::string> candidates_;
    // Frame documents being loaded.
    struct FrameLoad {
        GObjectRef<WebKitWebResource> resource;
        std::string url;
    };
    std::vector<FrameLoad> loads_;
    sigc::signal<void(const std::string&)> frameComplete_;
    // Last: the handlers go first.
    SignalHandlers handlers_;
};

}  // namespace quorvel
