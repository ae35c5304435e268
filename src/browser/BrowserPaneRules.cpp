/*
 * Decides how a browser window's address box, caption, progress bar and status text follow the
 * user's actions and the control's events. A navigation from the address box raises flags that
 * wait for its commit: BeforeNavigate2 notes the address, NavigateComplete2 uses up the flags to
 * record it and to move the focus, and DocumentComplete ends the progress and lets late titles
 * through. Two further flags track what the status text currently shows, so that a fallback text
 * does not replace a download's result.
 */
#include "browser/BrowserPaneRules.h"

#include <limits>
#include <utility>

#include "QuorvelConfig.h"
#include "common/Compose.h"
#include "common/I18n.h"

namespace quorvel {

namespace {
constexpr std::string_view kProductName = "Quorvel";

bool StartsWith(const std::string& text, std::string_view prefix) {
    // compare shortens the count to the text's length, so a text shorter than the prefix, even an
    // empty one, gives false.
    return text.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

std::string CaptionFromTitle(const std::string& title) {
    if (StartsWith(title, kProductName)) return _("Quorvel - Orvantis");
    return Compose(_("Quorvel - %1"), {title});
}

bool IsInternalAddress(const std::string& url) { return StartsWith(url, "res"); }

double ProgressPercent(std::int32_t progress, std::int32_t progressMax) {
    // Progress * 100 in 32-bit arithmetic: an event whose product overflows is ignored.
    const std::int64_t product = static_cast<std::int64_t>(progress) * 100;
    // For example 21474836 gives 2147483600, which fits, while 21474837 gives 2147483700 and is
    // ignored.
    if (product > std::numeric_limits<std::int32_t>::max() || product < std::numeric_limits<std::int32_t>::min()) {
        return -1;
    }
    // Must come before the division: 0 of 0 would give NaN, which passes both range tests below.
    if (progressMax == 0) return -1;
    const double q = static_cast<double>(product) / progressMax;
    // Above 100 the event is ignored; below 0 the bar (minimum 0) refuses the value.
    if (q > 100 || q < 0) return -1;
    // Rounded to single precision on the way out: 1 of 3 gives about 33.333332.
    return static_cast<float>(q);
}

BrowserPaneRules::BrowserPaneRules(PaneKind kind, BrowserControl& control, BrowserPaneView& view)
    : kind_(kind),
      control_(control),
      view_(view) {}

void BrowserPaneRules::AddressKeyPress(char32_t character) {
    // The text is as it was before this key. Typing "ab" into an empty box, the a finds it empty
    // and only the b sets the flag below.
    const bool empty = view_.AddressText().empty();
    // The secondary window counts any keystroke in a non-empty box as the start of a typed
    // navigation, so a link followed after typing lands in the list as well.
    if (kind_ == PaneKind::Secondary && !empty) recordNavigation_ = true;
    if (character == kEnterKey) StartTypedNavigation();
}

void BrowserPaneRules::Go() { StartTypedNavigation(); }

void BrowserPaneRules::StartTypedNavigation() {
    // A copy taken before PublishList, so replacing the list cannot change where the navigation
    // goes.
    const std::string text = view_.AddressText();
    if (text.empty()) return;
    // Makes room ahead of the commit: a full list of 15 drops its oldest entry to 14, and
    // NavigateComplete2 brings it back to 15.
    if (static_cast<int>(addressList_.size()) >= AddressListLimit) {
        addressList_.pop_back();
        PublishList();
    }
    control_.Navigate(text);
    // Both flags stay up until NavigateComplete2, which clears them.
    recordNavigation_ = true;
    focusPageOnCommit_ = true;
}

// Does not set recordNavigation_, as the address is already in the list and would be entered
// twice.
void BrowserPaneRules::AddressEntryChosen() {
    const std::string text = view_.AddressText();
    if (text.empty()) return;
    control_.Navigate(text);
    focusPageOnCommit_ = true;
}

void BrowserPaneRules::SuggestionChosen(const std::string& address) {
    // In a secondary window the keys typed to find the suggestion have already set this; left set,
    // the commit would put the address in the list.
    recordNavigation_ = false;
    control_.Navigate(address);
    focusPageOnCommit_ = true;
}

void BrowserPaneRules::AddressFocusChanged(bool focused) { addressFocused_ = focused; }

void BrowserPaneRules::GoBack() { control_.GoBack(); }
void BrowserPaneRules::GoForward() { control_.GoForward(); }
void BrowserPaneRules::Stop() { control_.Stop(); }
void BrowserPaneRules::Refresh() { control_.Refresh(); }
void BrowserPaneRules::Navigate(const std::string& url) { control_.Navigate(url); }

void BrowserPaneRules::BeforeNavigate2(const std::string& url) {
    // Leaves before anything changes, so the caption, progress and pending address remain those of
    // the page before.
    if (IsInternalAddress(url)) return;
    view_.SetAddressText(url);
    // This address, not the location the control reports at commit, is what goes into the list.
    pendingURL_ = url;
    view_.SetCaption(Compose(_("Quorvel - %1"), {url}));
    view_.ShowProgress(true);
    view_.SetProgress(0);
    // Until the new document completes, a late title of the old page must not replace the address
    // in the caption.
    documentComplete_ = false;
    statusHoldsDownload_ = false;
}

void BrowserPaneRules::NavigateComplete2(const std::string& url) {
    if (url == config::kDirectoryAltURL) {
        view_.SetAddressText(config::kDirectorySiteURL);
    } else {
        const std::string location = control_.LocationURL();
        // The main window tests the event's address, which may be a frame's, and the secondary
        // window the control's location; either way the location is what is shown.
        const std::string& tested = kind_ == PaneKind::Secondary ? location : url;
        if (!IsInternalAddress(tested)) view_.SetAddressText(location);
    }
    TitleFromDocument();
    if (recordNavigation_) {
        // Newest first, with no search for duplicates: an address typed twice is listed twice.
        addressList_.push_front(pendingURL_);
        // A secondary window can record without a typed navigation having made room first;
        // the list still never holds more than its limit.
        while (static_cast<int>(addressList_.size()) > AddressListLimit) addressList_.pop_back();
        PublishList();
    }
    recordNavigation_ = false;
    // The flag is cleared even when the box has lost the focus, so a later navigation from
    // elsewhere does not inherit it.
    if (std::exchange(focusPageOnCommit_, false) && addressFocused_) view_.FocusPage();
}

void BrowserPaneRules::DocumentComplete(const std::string& url) {
    // Done before the internal-address test, so internal pages also put their name in the status
    // text.
    if (!statusHoldsDownload_) {
        view_.SetStatusText(control_.LocationName());
        statusShowsName_ = true;
    }
    if (IsInternalAddress(url)) return;
    TitleFromDocument();
    if (kind_ == PaneKind::Secondary) view_.StartFittingTimer();
    view_.ShowProgress(false);
    documentComplete_ = true;
}

void BrowserPaneRules::StatusTextChange(const std::string& text) {
    // An empty text or "Done" means there is nothing to say and picks a fallback. After a download
    // ends, an empty text leaves its result standing; a link's text replaces it, and the next
    // empty text then brings the advertising line or, in a secondary window, the page's name.
    if (!text.empty() && text != "Done") {
        view_.SetStatusText(text);
        statusShowsName_ = false;
        statusHoldsDownload_ = false;
    } else if (statusHoldsDownload_) {
        return;
    } else if (kind_ == PaneKind::Main) {
        view_.SetStatusText(_(kAdvertisingLine));
        statusShowsName_ = false;
    } else {
        view_.SetStatusText(control_.LocationName());
        statusShowsName_ = true;
    }
}

void BrowserPaneRules::ProgressChange(std::int32_t progress, std::int32_t progressMax) {
    const double percent = ProgressPercent(progress, progressMax);
    // A negative value means the event is ignored and the bar keeps its position.
    if (percent >= 0) view_.SetProgress(percent);
}

void BrowserPaneRules::CommandStateChange(int command, bool enable) {
    if (command == CSC_NAVIGATEBACK) {
        view_.SetBackEnabled(enable);
    } else if (command == CSC_NAVIGATEFORWARD) {
        view_.SetForwardEnabled(enable);
    }
}

void BrowserPaneRules::TitleArrivedLate() {
    // Before completion nothing is lost by ignoring the title, as DocumentComplete reads it again.
    if (!documentComplete_) return;
    TitleFromDocument();
    if (statusShowsName_) view_.SetStatusText(control_.LocationName());
}

void BrowserPaneRules::DownloadEnded(const std::string& text) {
    view_.SetStatusText(text);
    // Cleared so that a late title does not overwrite the download's text.
    statusShowsName_ = false;
    statusHoldsDownload_ = true;
}

void BrowserPaneRules::TitleFromDocument() { view_.SetCaption(CaptionFromTitle(control_.DocumentTitle())); }

// The view gets the whole list afresh each time, copied from the deque in the same order.
void BrowserPaneRules::PublishList() { view_.SetAddressList({addressList_.begin(), addressList_.end()}); }

}  // namespace quorvel
