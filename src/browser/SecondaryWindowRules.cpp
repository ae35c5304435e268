/*
 * Works out the sizes of a secondary window and its browser, and decides which engine reports
 * count as a page's request for a size. Reports leave at most one pending request, a newer one
 * replacing the older, until Take hands it over and clears it. A separate limiter holds back
 * bursts of new windows by the times of those already served.
 */
#include "browser/SecondaryWindowRules.h"

#include <algorithm>
#include <utility>

namespace quorvel {

namespace {
TwipSize Clamped(TwipSize size) {
    return {std::max(size.width, kSecondaryMinimumTwips), std::max(size.height, kSecondaryMinimumTwips)};
}
}  // namespace

SecondaryLayout LayoutForWindow(TwipSize window, const SecondaryBars& bars, const WindowFrame& frame) {
    SecondaryLayout layout;
    layout.window = Clamped(window);
    layout.browser.width = layout.window.width - frame.width;
    layout.browser.height = layout.window.height - bars.coolBar - bars.statusBar - frame.height;
    return layout;
}

TwipSize WindowForBrowser(TwipSize browser, const SecondaryBars& bars, const WindowFrame& frame,
                          std::optional<TwipSize> workArea) {
    // With the default frame and bars of 600 and 300, a 6000 x 5000 browser needs 6090 x 6685.
    TwipSize window{browser.width + frame.width, bars.coolBar + browser.height + bars.statusBar + frame.height};
    if (workArea) {
        window.width = std::min(window.width, workArea->width);
        window.height = std::min(window.height, workArea->height);
    }
    // Clamping comes after the work area's limit, so the minimum has the last word.
    return Clamped(window);
}

PixelRect KeepWithin(const PixelRect& window, const PixelRect& area) {
    auto along = [](int place, int size, int areaPlace, int areaSize) {
        // In an area from 0 to 1000, a window of 300 at 900 moves to 700; one of 1200 gets -200
        // from min, and max puts it at 0.
        return std::max(areaPlace, std::min(place, areaPlace + areaSize - size));
    };
    return {along(window.x, window.width, area.x, area.width), along(window.y, window.height, area.y, area.height),
            window.width, window.height};
}

RequestedSize BrowserForRequest(const RequestedSize& request, const RequestedSize& current) {
    return {request.width > 0 ? request.width : current.width, request.height > 0 ? request.height : current.height};
}

void PageSizeRequests::Report(const PixelRect& reported, bool windowFeatures, const PixelRect& ownFrame) {
    // Kept for every report, echoes included, because NeedsResync compares the window with the
    // latest record.
    recorded_ = reported;
    if (resyncing_) {
        duringResync_.push_back(reported);
    } else if (windowFeatures) {
        if (!shown_ && (reported.width > 0 || reported.height > 0))
            pending_ = RequestedSize{std::max(reported.width, 0), std::max(reported.height, 0)};
    } else if (shown_) {
        PageReported(reported, ownFrame);
    }
}

void PageSizeRequests::PageReported(const PixelRect& reported, const PixelRect& ownFrame) {
    // resizeTo and resizeBy report a new size, at the window's own place unless the engine moved
    // it to keep a window of that size on the screen; moveTo and moveBy report a new place with
    // the window's own size.
    const bool ownSize = reported.width == ownFrame.width && reported.height == ownFrame.height;
    // A report with the window's own size is taken as a move and leaves any pending request alone.
    if (!ownSize && reported.width > 0 && reported.height > 0)
        pending_ = RequestedSize{reported.width, reported.height};
}

// Only sizes are compared: a window that merely moved needs no re-reading.
bool PageSizeRequests::NeedsResync(const PixelRect& ownFrame) const {
    return shown_ && !resyncing_ && recorded_ &&
           (recorded_->width != ownFrame.width || recorded_->height != ownFrame.height);
}

void PageSizeRequests::ResyncStarted() {
    resyncing_ = true;
    duringResync_.clear();
}

void PageSizeRequests::ResyncDone(const PixelRect& ownFrame) {
    resyncing_ = false;
    // The last entry is the echo, so with reports A, B, echo the request is B; a lone echo asks
    // for nothing.
    if (duringResync_.size() >= 2) PageReported(duringResync_[duringResync_.size() - 2], ownFrame);
    duringResync_.clear();
}

std::optional<RequestedSize> PageSizeRequests::Take() { return std::exchange(pending_, std::nullopt); }

bool FitsOnTick(SecondaryWindowState state) { return state == SecondaryWindowState::Normal; }

// Times are in order, oldest first. After windows at 0, 100 and 200, a request at 999 is refused
// and one at 1000 is served; refused requests are not counted.
bool NewWindowBurst::Allow(std::int64_t nowMs) {
    while (!served_.empty() && nowMs - served_.front() >= kWindowMs) served_.pop_front();
    if (static_cast<int>(served_.size()) >= kMaxWindows) return false;
    served_.push_back(nowMs);
    return true;
}

}  // namespace quorvel
