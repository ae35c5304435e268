#pragma once

#include <string>
#include <vector>

namespace quorvel {

// The controls of a browser window that the pane's rules set. BrowserChrome implements it over the
// window's widgets: caption, address box `cmbURL` (edit text and drop-down list), status panel 1, `pBar`,
// and buttons 1 (Back) and 2 (Forward) of `Toolbar3`.
class BrowserPaneView {
public:
    virtual ~BrowserPaneView() = default;

    virtual void SetCaption(const std::string& text) = 0;

    [[nodiscard]] virtual std::string AddressText() const = 0;
    virtual void SetAddressText(const std::string& text) = 0;
    // The whole drop-down list, newest first. Filling it must not count as the user choosing an
    // entry (BrowserPane ignores choices made while it rebuilds the list).
    virtual void SetAddressList(const std::vector<std::string>& entries) = 0;

    // Status panel 1.
    virtual void SetStatusText(const std::string& text) = 0;

    // The progress bar over status panel 2, in per cent (0 to 100).
    virtual void ShowProgress(bool visible) = 0;
    virtual void SetProgress(double percent) = 0;

    virtual void SetBackEnabled(bool enabled) = 0;
    virtual void SetForwardEnabled(bool enabled) = 0;

    // The page takes the keyboard focus from the address box: a navigation started there has
    // brought its page.
    virtual void FocusPage() {}

    // Secondary windows: DocumentComplete switches the window-fitting timer on, after the caption
    // is set and before the progress bar is hidden. The main window has no such timer.
    virtual void StartFittingTimer() {}
};

}  // namespace quorvel
