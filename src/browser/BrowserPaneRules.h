#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "browser/BrowserControl.h"
#include "browser/BrowserPaneView.h"
#include "common/I18n.h"

namespace quorvel {

// Which kind of browser window carries the pane; the secondary window differs in a few rules.
enum class PaneKind { Main, Secondary };

inline constexpr int AddressListLimit = 15;
inline constexpr char32_t kEnterKey = 13;

// Shown in the main window's status bar when a page is done.
inline constexpr const char* kAdvertisingLine =
    N_("Ask how a site can be reviewed for a Preferred Position. Sponsors welcome.");

// The caption rule: "Quorvel - " and the title, except that our own pages (titles beginning
// with the product name, case-sensitively) read "Quorvel - Orvantis".
[[nodiscard]] std::string CaptionFromTitle(const std::string& title);

// True for the browser control's internal pages, whose addresses begin with "res".
[[nodiscard]] bool IsInternalAddress(const std::string& url);

// The per cent a ProgressChange asks the bar to show, or a negative value when the event must
// leave the bar alone (overflow of Progress*100 in 32 bits, ProgressMax 0, a result outside
// 0..100). Example: 50 of 200 gives 25.
[[nodiscard]] double ProgressPercent(std::int32_t progress, std::int32_t progressMax);

// The rules of one browser pane: the state of one browser window (address list, AddressFocused,
// RecordNavigation, PendingURL) and how user actions and control events change the view.
// Toolkit-free; BrowserPane feeds it from the GTK widgets and WebBrowser's events.
class BrowserPaneRules {
public:
    BrowserPaneRules(PaneKind kind, BrowserControl& control, BrowserPaneView& view);

    // --- user actions ---
    // A character typed into the address box, before it reaches the box (Enter is 13).
    void AddressKeyPress(char32_t character);
    // A click on `Toolbar1` ("Go"): navigate to the address box's text.
    void Go();
    // An entry of the address list was chosen (by mouse or arrow keys).
    void AddressEntryChosen();
    // A suggestion from the history was opened from under the address box: its navigation, and
    // whatever was typed before it, is no typed address, and the address list stays as it is.
    void SuggestionChosen(const std::string& address);
    void AddressFocusChanged(bool focused);
    // Back, Forward, Stop, Refresh: straight to the control; the events do the rest.
    void GoBack();
    void GoForward();
    void Stop();
    void Refresh();
    // A navigation not started from the address box (tree, Home, search results, links).
    void Navigate(const std::string& url);

    // --- control events ---
    void BeforeNavigate2(const std::string& url);
    void NavigateComplete2(const std::string& url);
    void DocumentComplete(const std::string& url);
    void StatusTextChange(const std::string& text);
    void ProgressChange(std::int32_t progress, std::int32_t progressMax);
    void CommandStateChange(int command, bool enable);
    // The document's title arrived after DocumentComplete (WebKit may report it late); the
    // caption is set again so it still names the page.
    void TitleArrivedLate();
    // A download of this window ended, saying how. The text stays in status panel 1 until there
    // is news (a navigation starts, a link is pointed at): the end of the load that turned into
    // the download may come after it, and its fallback texts must not wipe it out.
    void DownloadEnded(const std::string& text);

    // --- state ---
    [[nodiscard]] PaneKind kind() const { return kind_; }
    [[nodiscard]] const std::deque<std::string>& AddressList() const { return addressList_; }
    [[nodiscard]] bool AddressFocused() const { return addressFocused_; }
    [[nodiscard]] bool RecordNavigation() const { return recordNavigation_; }
    [[nodiscard]] const std::string& PendingURL() const { return pendingURL_; }

private:
    void StartTypedNavigation();
    void TitleFromDocument();
    void PublishList();

    PaneKind kind_;
    BrowserControl& control_;
    BrowserPaneView& view_;
    std::deque<std::string> addressList_;
    bool addressFocused_ = false;
    bool recordNavigation_ = false;
    std::string pendingURL_;
    bool documentComplete_ = false;     // between a DocumentComplete and the next BeforeNavigate2
    bool statusShowsName_ = false;      // status panel 1 shows LocationName, to follow a late title
    bool statusHoldsDownload_ = false;  // status panel 1 says how a download ended
    // A navigation from the address box (Enter, "Go", a list entry) is under way: when its page
    // commits with the focus still in the box, the page takes the focus, so the keys that follow
    // (Space, Page Down) are the page's.
    bool focusPageOnCommit_ = false;
};

}  // namespace quorvel
