#pragma once

#include <cstdint>
#include <deque>

namespace quorvel {

// The size rules and timers of a secondary browser window, free of any toolkit. Sizes are in
// twips; W and H are the window's outer width and height.

// Neither side of a secondary window goes below this.
inline constexpr double kSecondaryMinimumTwips = 4000;

struct TwipSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const TwipSize&, const TwipSize&) = default;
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
// to the minimum. The inverse of LayoutForWindow for any window at or above the minimum.
[[nodiscard]] TwipSize WindowForBrowser(TwipSize browser, const SecondaryBars& bars, const WindowFrame& frame = {});

enum class SecondaryWindowState { Normal, Minimized, Maximized };

// What the fitting timer does on a tick: nothing while the window is minimized or maximized;
// otherwise close it when its browser control is hidden, else fit the window around it.
enum class FittingAction { None, Fit, Close };
[[nodiscard]] FittingAction FittingTick(SecondaryWindowState state, bool browserVisible);

// The events that end a secondary window: each closes that window alone.
enum class SecondaryEvent { Exit, CloseBox, PageClosedWindow, BrowserHidden, DocumentComplete, NewWindowRequest };
[[nodiscard]] bool ClosesWindow(SecondaryEvent event);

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
