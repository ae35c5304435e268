#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browser/AddressSuggestions.h"
#include "browser/BrowserPaneRules.h"
#include "browser/BrowserPaneView.h"
#include "browser/StatusBar.h"
#include "browser/VisitRecorder.h"
#include "browser/WebBrowser.h"

namespace quorvel {

class DownloadList;
class History;
class HistoryIconProvider;

// Makes the windows that serve a page's requests for a new window.
class NewWindowFactory {
public:
    virtual ~NewWindowFactory() = default;
    // A window for opener's request, shown once its page says it is ready: returns the window's
    // browser, made with WebBrowser::RelatedTo{opener}, or nullptr to refuse the request.
    virtual WebBrowser* OpenWindow(WebBrowser& opener) = 0;
    // A window, shown at once, for a link of opener's page that the user opened in a new window.
    virtual void OpenLink(WebBrowser& opener, const std::string& address) = 0;
};

// What a browser pane reaches beyond its own window. Not owned; each must outlive the pane.
struct PaneLinks {
    NewWindowFactory* newWindows = nullptr;  // none: a page's request for a new window is refused
    DownloadList* downloads = nullptr;       // none: the downloads it shows cannot be cancelled here
    History* history = nullptr;              // none: its pages are not recorded, nothing is suggested
    HistoryIconProvider* icons = nullptr;    // the sites' icons in the suggestions; none: a generic one
};

// The browser pane of one browser window: binds a WebBrowser's events and the window's controls
// to the pane's rules. It owns no window and no widget; the window's chrome (BrowserChrome)
// implements BrowserPaneView over the window's widgets, and the controls call the actions below.
class BrowserPane {
public:
    BrowserPane(PaneKind kind, WebBrowser& browser, BrowserPaneView& view, PaneLinks links = {});
    ~BrowserPane();
    BrowserPane(const BrowserPane&) = delete;
    BrowserPane& operator=(const BrowserPane&) = delete;

    // Wires the address box `cmbURL` (a combo box with an entry): the keys typed into it (seen
    // before the box handles them, never suppressed), a list entry chosen by mouse or arrow
    // keys, and its focus; with a history, the suggestions under it while the user types (the
    // keys they take are theirs alone). Call once.
    void BindAddressBox(Gtk::ComboBoxText& cmbURL);

    // Shows the downloads started from this window in its status bar, each with a Cancel
    // button. Without it they only say how they ended, in status panel 1. Call once.
    void BindStatusBar(StatusBar& sbMain);

    // --- what the window's controls call ---
    void AddressKeyPress(char32_t character);  // when not using BindAddressBox
    void AddressEntryChosen();                 // when not using BindAddressBox
    void AddressFocusChanged(bool focused);    // when not using BindAddressBox
    void Go();                                 // `Toolbar1` ("Go")
    void GoBack();
    void GoForward();
    void Stop();
    void Refresh();
    void Navigate(const std::string& url);  // tree, Home, search results
    // Cancels one of this window's running downloads (its Cancel button).
    void CancelDownload(std::uint64_t id);
    // Cancels the download started last (Escape); false when none is running.
    bool CancelNewestDownload();

    [[nodiscard]] BrowserPaneRules& rules() { return rules_; }
    // The address box's suggestions from the history; null without a history or an address box.
    [[nodiscard]] AddressSuggestions* suggestions() { return suggestions_.get(); }
    [[nodiscard]] WebBrowser& browser() { return browser_; }
    // The downloads this window shows.
    [[nodiscard]] const WindowDownloads& downloads() const { return downloads_; }

    // OnQuit of this pane's browser: the page closed its window. Secondary windows close.
    sigc::signal<void()>& signal_on_quit() { return onQuit_; }

private:
    // Forwards to the window's view and notes when the pane itself changes the address box, so
    // that the box's change signals are not taken for the user's choice.
    class GuardedView : public BrowserPaneView {
    public:
        explicit GuardedView(BrowserPaneView& inner) : inner_(inner) {}
        void SetCaption(const std::string& text) override { inner_.SetCaption(text); }
        [[nodiscard]] std::string AddressText() const override { return inner_.AddressText(); }
        void SetAddressText(const std::string& text) override;
        void SetAddressList(const std::vector<std::string>& entries) override;
        void SetStatusText(const std::string& text) override { inner_.SetStatusText(text); }
        void ShowProgress(bool visible) override { inner_.ShowProgress(visible); }
        void SetProgress(double percent) override { inner_.SetProgress(percent); }
        void SetBackEnabled(bool enabled) override { inner_.SetBackEnabled(enabled); }
        void SetForwardEnabled(bool enabled) override { inner_.SetForwardEnabled(enabled); }
        void StartFittingTimer() override { inner_.StartFittingTimer(); }
        void FocusPage() override { inner_.FocusPage(); }
        bool updating = false;

    private:
        BrowserPaneView& inner_;
    };

    WebBrowser& browser_;
    PaneLinks links_;
    GuardedView view_;
    BrowserPaneRules rules_;
    Gtk::ComboBoxText* cmbURL_ = nullptr;
    StatusBar* statusBar_ = nullptr;
    WindowDownloads downloads_;
    VisitRecorder visits_;
    std::unique_ptr<AddressSuggestions> suggestions_;
    std::vector<sigc::connection> connections_;
    sigc::signal<void()> onQuit_;
};

}  // namespace quorvel
