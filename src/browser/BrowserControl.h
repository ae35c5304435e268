#pragma once

#include <string>

namespace quorvel {

// What the browser pane asks of the embedded browser control, in the control's own terms.
// WebBrowser implements it over WebKit; tests use a fake that records the calls.
class BrowserControl {
public:
    virtual ~BrowserControl() = default;

    // Any text is accepted as typed (web address, file path, "mailto:" address).
    virtual void Navigate(const std::string& url) = 0;
    // Calls that cannot act (no history that way, nothing loading) do nothing.
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;

    // The address of the page on view ("" before any load).
    [[nodiscard]] virtual std::string LocationURL() const = 0;
    // The name of the page on view: its title, or its address when it has none.
    [[nodiscard]] virtual std::string LocationName() const = 0;
    // The loaded document's title; empty when the page has none.
    [[nodiscard]] virtual std::string DocumentTitle() const = 0;
};

// CommandStateChange command numbers.
inline constexpr int CSC_UPDATECOMMANDS = -1;
inline constexpr int CSC_NAVIGATEFORWARD = 1;
inline constexpr int CSC_NAVIGATEBACK = 2;

}  // namespace quorvel
