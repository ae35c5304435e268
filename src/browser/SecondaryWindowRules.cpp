#include "browser/SecondaryWindowRules.h"

#include <algorithm>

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

TwipSize WindowForBrowser(TwipSize browser, const SecondaryBars& bars, const WindowFrame& frame) {
    return Clamped({browser.width + frame.width, bars.coolBar + browser.height + bars.statusBar + frame.height});
}

FittingAction FittingTick(SecondaryWindowState state, bool browserVisible) {
    if (state != SecondaryWindowState::Normal) return FittingAction::None;
    return browserVisible ? FittingAction::Fit : FittingAction::Close;
}

bool ClosesWindow(SecondaryEvent event) {
    switch (event) {
        case SecondaryEvent::Exit:
        case SecondaryEvent::CloseBox:
        case SecondaryEvent::PageClosedWindow:
        case SecondaryEvent::BrowserHidden: return true;
        case SecondaryEvent::DocumentComplete:
        case SecondaryEvent::NewWindowRequest: return false;
    }
    return false;
}

bool NewWindowBurst::Allow(std::int64_t nowMs) {
    while (!served_.empty() && nowMs - served_.front() >= kWindowMs) served_.pop_front();
    if (static_cast<int>(served_.size()) >= kMaxWindows) return false;
    served_.push_back(nowMs);
    return true;
}

}  // namespace quorvel
