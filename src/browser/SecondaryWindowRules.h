#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace quorvel {

// The size rules and timers of a secondary browser window, free of any toolkit. Sizes are in
// twips; W and H are the window's outer width and height.

// Neither side of a secondary window goes below this.
inline constexpr double kSecondaryMinimumTwips = 4000;

struct TwipSize {
    double width = 0;
    double height = 0;
    bool operator==(const TwipSize&) const = default;
};

// What the window adds around its browser control besides the cool bar and the status bar: the
// frame on the left and right together, and on the top and bottom together (with the caption and
// the menu bar). The classic window's were 90 and 785; a toolkit window passes its own.
struct WindowFrame {
    double width = 90;
    double height = 785;
};

struct SecondaryBars {
    double coolBar = 0;
    double statusBar = 0;
};

// Resize steps 1 to 3: the window clamped to the minimum, and the browser control's size in it.
struct SecondaryLayout {
    TwipSize window;
    TwipSize browser;
};
[[nodiscard]] SecondaryLayout LayoutForWindow(TwipSize window, const SecondaryBars& bars,
                                              const WindowFrame& frame = {});

// Fitting steps 2 and 3: the window that fits around a browser control of the given size, held
// to the minimum and, when one is given, to the work area of its screen (the minimum wins on a
// screen smaller than that). The inverse of LayoutForWindow for any window at or above the minimum.
[[nodiscard]] TwipSize WindowForBrowser(TwipSize browser, const SecondaryBars& bars, const WindowFrame& frame = {},
                                        std::optional<TwipSize> workArea = std::nullopt);

// A place and size in pixels, as the toolkit and a page's script speak of them.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Where a window of the given outer frame goes so that it lies within area: moved as little as
// it takes, and to the area's left or top edge when it is larger than the area that way.
[[nodiscard]] PixelRect KeepWithin(const PixelRect& window, const PixelRect& area);

// The browser size a page asked for, in pixels; a side of 0 was not named.
struct RequestedSize {
    int width = 0, height = 0;
    bool operator==(const RequestedSize&) const = default;
};

// The browser size that serves request: the sides it names, and the browser's own for the others.
[[nodiscard]] RequestedSize BrowserForRequest(const RequestedSize& request, const RequestedSize& current);

// Tells the sizes a page asks for its window from the engine's echoes of the window's own frame,
// by where each report of the engine comes from. The engine keeps one record of the window's
// place and size and reports each change of it:
// - the window features of the page's window.open, while it creates the window: the request the
//   window opens with (a side the features do not name stays 0);
// - before the window is shown, the frame it gives the new page (the window's own default size
//   when the page named none): never a request;
// - later, the page's resizeTo and resizeBy, which take the window's own place (or one the engine
//   moves it up or left to, for the new size to stay on the screen), and moveTo and moveBy, which
//   take the window's own size; the window serves the first and does not move but to stay
//   within the work area;
// - the re-reading of the window's frame that the window itself asks for (Resync).
// A record that no longer matches the window (the user resized it, the window was fitted) must
// be re-read, or a page asking again for the size it asked before would change nothing the
// engine reports.
class PageSizeRequests {
public:
    // The engine reported its record; windowFeatures while it was creating the window. ownFrame
    // is the window's place and size now, as the engine reads them.
    void Report(const PixelRect& reported, bool windowFeatures, const PixelRect& ownFrame);
    // The window has been shown: reports from now on are the page's own.
    void Shown() { shown_ = true; }
    // Whether the record should be re-read: the window is shown, no re-reading is under way and
    // the record's size is not the window's.
    [[nodiscard]] bool NeedsResync(const PixelRect& ownFrame) const;
    // Between these two the engine re-reads the window's frame. Its echo is the last report in
    // between; any report before it is a request the page made first.
    void ResyncStarted();
    void ResyncDone(const PixelRect& ownFrame);
    // The request not served yet, which is then served.
    [[nodiscard]] std::optional<RequestedSize> Take();

private:
    void PageReported(const PixelRect& reported, const PixelRect& ownFrame);

    bool shown_ = false;
    bool resyncing_ = false;
    std::optional<PixelRect> recorded_;  // the engine's record, as far as reported
    std::vector<PixelRect> duringResync_;
    std::optional<RequestedSize> pending_;
};

enum class SecondaryWindowState { Normal, Minimized, Maximized };

// Whether a tick of the fitting timer fits the window around its browser: not while the window
// is minimized or maximized.
[[nodiscard]] bool FitsOnTick(SecondaryWindowState state);

// Bounds the windows one burst of new-window requests can open: a click that runs a script
// calling window.open in a loop. At most kMaxWindows requests are served within any kWindowMs;
// later ones are refused until the earliest of them is that old.
class NewWindowBurst {
public:
    static constexpr int kMaxWindows = 3;
    static constexpr std::int64_t kWindowMs = 1000;

    // True if a request at time nowMs (a monotonic clock, in milliseconds) may open a window;
    // the request is then counted.
    bool Allow(std::int64_t nowMs);

private:
    std::deque<std::int64_t> served_;
};

}  // namespace quorvel
