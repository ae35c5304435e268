/*
 * Ties one browser's signals and its window's controls to BrowserPaneRules, which decides what
 * each event means. What the rules change goes back through GuardedView to the window's own view,
 * with a flag raised while the address box is written, so the box's change signals are not
 * mistaken for a choice by the user. The constructor connects the browser, and the two Bind calls
 * add the address box and the status bar afterwards. Downloads take their own path: reports update
 * a list kept here, which feeds the status bar and tells Escape what to cancel.
 */
#include "browser/BrowserPane.h"

#include "browser/DownloadList.h"

namespace quorvel {

void BrowserPane::GuardedView::SetAddressText(const std::string& text) {
    // The old value is put back rather than false, so a call made inside another guarded call
    // leaves the outer one still guarded.
    const bool was = updating;
    updating = true;
    inner_.SetAddressText(text);
    updating = was;
}

void BrowserPane::GuardedView::SetAddressList(const std::vector<std::string>& entries) {
    const bool was = updating;
    updating = true;
    inner_.SetAddressList(entries);
    updating = was;
}

// The rules are given view_, the guarded wrapper, and not the view passed in; with the bare view,
// the pane's own writes to the box would go unmarked.
BrowserPane::BrowserPane(PaneKind kind, WebBrowser& browser, BrowserPaneView& view, PaneLinks links)
    : browser_(browser),
      links_(links),
      view_(view),
      rules_(kind, browser, view_),
      visits_(browser, links.history) {
    connections_.push_back(
        browser_.signal_before_navigate2().connect(sigc::mem_fun(rules_, &BrowserPaneRules::BeforeNavigate2)));
    connections_.push_back(
        browser_.signal_navigate_complete2().connect(sigc::mem_fun(rules_, &BrowserPaneRules::NavigateComplete2)));
    connections_.push_back(
        browser_.signal_document_complete().connect(sigc::mem_fun(rules_, &BrowserPaneRules::DocumentComplete)));
    connections_.push_back(
        browser_.signal_status_text_change().connect(sigc::mem_fun(rules_, &BrowserPaneRules::StatusTextChange)));
    connections_.push_back(
        browser_.signal_progress_change().connect(sigc::mem_fun(rules_, &BrowserPaneRules::ProgressChange)));
    connections_.push_back(
        browser_.signal_command_state_change().connect(sigc::mem_fun(rules_, &BrowserPaneRules::CommandStateChange)));
    connections_.push_back(
        browser_.signal_title_changed().connect(sigc::mem_fun(rules_, &BrowserPaneRules::TitleArrivedLate)));
    // A frame's document loaded: the events the control raised for it.
    connections_.push_back(browser_.signal_frame_complete().connect([this](const std::string& url) {
        // Same order as for a page: the first call settles the address and caption, the second the
        // status text and the end of progress.
        rules_.NavigateComplete2(url);
        rules_.DocumentComplete(url);
    }));
    connections_.push_back(browser_.signal_new_window2().connect([this](WebBrowser& opener) -> WebBrowser* {
        return links_.newWindows ? links_.newWindows->OpenWindow(opener) : nullptr;
    }));
    connections_.push_back(browser_.signal_open_in_new_window().connect([this](const std::string& address) {
        if (links_.newWindows) links_.newWindows->OpenLink(browser_, address);
    }));
    connections_.push_back(browser_.signal_on_quit().connect([this] { onQuit_.emit(); }));
    // Each download shows in the status bar while it runs, and says in panel 1 how it ended.
    connections_.push_back(browser_.signal_download_progress().connect([this](const DownloadReport& report) {
        // Apply gives a text only when a download has ended, but the bar is redrawn for each
        // report. The list is kept up to date even with no bar bound, since CancelNewestDownload
        // reads it too.
        if (const auto ended = downloads_.Apply(report)) rules_.DownloadEnded(*ended);
        if (statusBar_) statusBar_->ShowDownloads(downloads_.Shown());
    }));
}

BrowserPane::~BrowserPane() {
    // The slots hold this or rules_, and the browser and widgets are not owned, so a signal raised
    // after the pane is gone would otherwise call into freed memory.
    for (auto& c : connections_) c.disconnect();
}

void BrowserPane::BindAddressBox(Gtk::ComboBoxText& cmbURL) {
    cmbURL_ = &cmbURL;
    Gtk::Entry* entry = cmbURL.get_entry();
    // Handlers of one signal run in the order they were connected, so suggestions are made before
    // the key handler below is added.
    if (entry && links_.history) {
        // A suggestion opens as an entry chosen from the list does: not one more typed address.
        suggestions_ = std::make_unique<AddressSuggestions>(*entry, *links_.history, links_.icons,
                                                            [this](const std::string& address) {
                                                                // Written through the guard, so the box's change
                                                                // does not also count as AddressEntryChosen and
                                                                // start a second navigation.
                                                                view_.SetAddressText(address);
                                                                rules_.SuggestionChosen(address);
                                                            });
    }
    if (entry) {
        // Before the entry's own handler, so the text is still what it was before the key.
        connections_.push_back(entry->signal_key_press_event().connect(
            [this](GdkEventKey* event) {
                char32_t character = 0;
                // All three Enter keys become kEnterKey, the one value the rules compare with.
                if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter ||
                    event->keyval == GDK_KEY_ISO_Enter) {
                    character = kEnterKey;
                } else {
                    character = gdk_keyval_to_unicode(event->keyval);
                }
                // Keys that stand for no character, such as the arrows or Shift, give 0 and do not
                // count as typing.
                if (character != 0) AddressKeyPress(character);
                return false;  // the key still reaches the box
            },
            false));
        // The rules only remember the focus here; they use it when a page commits, to decide
        // whether the page may take it.
        connections_.push_back(entry->signal_focus_in_event().connect([this](GdkEventFocus*) {
            AddressFocusChanged(true);
            return false;
        }));
        connections_.push_back(entry->signal_focus_out_event().connect([this](GdkEventFocus*) {
            AddressFocusChanged(false);
            return false;
        }));
    }
    // The combo box reports typing as a change with no active entry; only a chosen entry counts.
    connections_.push_back(cmbURL.signal_changed().connect([this] {
        if (view_.updating || !cmbURL_ || cmbURL_->get_active_row_number() < 0) return;
        AddressEntryChosen();
    }));
}

void BrowserPane::BindStatusBar(StatusBar& sbMain) {
    statusBar_ = &sbMain;
    connections_.push_back(sbMain.signal_cancel_download().connect([this](std::uint64_t id) { CancelDownload(id); }));
    // Downloads may have been reported before the bar was bound, so it is filled at once.
    sbMain.ShowDownloads(downloads_.Shown());
}

// Only asks for the cancelling: downloads_ changes when the browser's next report reaches Apply,
// not here.
void BrowserPane::CancelDownload(std::uint64_t id) {
    if (links_.downloads) links_.downloads->Cancel(id);
}

bool BrowserPane::CancelNewestDownload() {
    const auto newest = downloads_.Newest();
    // False as well when there is no download list to ask; otherwise the answer is Cancel's own.
    return newest && links_.downloads && links_.downloads->Cancel(*newest);
}

// The handlers in BindAddressBox call these three too, so a window that binds its box must not
// call them itself: one Enter would start two navigations.
void BrowserPane::AddressKeyPress(char32_t character) { rules_.AddressKeyPress(character); }
void BrowserPane::AddressEntryChosen() { rules_.AddressEntryChosen(); }
void BrowserPane::AddressFocusChanged(bool focused) { rules_.AddressFocusChanged(focused); }
void BrowserPane::Go() { rules_.Go(); }
void BrowserPane::GoBack() { rules_.GoBack(); }
void BrowserPane::GoForward() { rules_.GoForward(); }
void BrowserPane::Stop() { rules_.Stop(); }
void BrowserPane::Refresh() { rules_.Refresh(); }
void BrowserPane::Navigate(const std::string& url) { rules_.Navigate(url); }

}  // namespace quorvel
