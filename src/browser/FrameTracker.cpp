#include "browser/FrameTracker.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <utility>

#include "browser/LoadCancelled.h"

namespace quorvel {

namespace {
// Decisions kept while none of them loads: a page that decides more keeps only its latest.
constexpr std::size_t kMostCandidates = 64;

std::string Text(const gchar* text) { return text ? text : ""; }
}  // namespace

FrameTracker::FrameTracker(WebKitWebView* view) {
    handlers_.Connect<&FrameTracker::OnResourceStarted>(view, "resource-load-started", this);
}

void FrameTracker::Decided(const std::string& uri) {
    candidates_.push_back(uri);
    if (candidates_.size() > kMostCandidates) candidates_.erase(candidates_.begin());
}

void FrameTracker::Forget(const std::string& uri) { std::erase(candidates_, uri); }

void FrameTracker::OnResourceStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest* request) {
    if (resource == webkit_web_view_get_main_resource(view)) return;
    const std::string url = Text(webkit_uri_request_get_uri(request));
    auto it = std::find(candidates_.begin(), candidates_.end(), url);
    if (it == candidates_.end()) return;  // an image, a script, a style sheet...
    candidates_.erase(it);
    loads_.push_back({Ref(resource), url});
    handlers_.Connect<&FrameTracker::OnFrameFinished>(resource, "finished", this);
    handlers_.Connect<&FrameTracker::OnFrameFailed>(resource, "failed", this);
}

void FrameTracker::OnFrameFinished(WebKitWebResource* resource) { Ended(resource, true); }

void FrameTracker::OnFrameFailed(WebKitWebResource* resource, GError* error) {
    // A frame load cancelled (by Stop or by a newer navigation) ends with its page, whose own end
    // is reported; reporting the frame could come after the next page's start.
    Ended(resource, !LoadCancelled(error));
}

void FrameTracker::Ended(WebKitWebResource* resource, bool report) {
    auto it = std::find_if(loads_.begin(), loads_.end(),
                           [resource](const FrameLoad& load) { return load.resource.get() == resource; });
    if (it == loads_.end()) return;
    const FrameLoad load = std::move(*it);
    loads_.erase(it);
    handlers_.DisconnectFrom(resource);
    if (report) frameComplete_.emit(load.url);
}

}  // namespace quorvel
