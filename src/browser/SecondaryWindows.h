#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/BrowserPane.h"
#include "browser/SecondaryWindowRules.h"
#include "browser/frmBrows.h"

namespace quorvel {

class DownloadList;
class History;
class HistoryIconProvider;

// The secondary browser windows and what they share: the burst limit on new windows, what they
// ask of the program (host) and the downloads they show. It makes a window for each request a
// page of a browser window makes (NewWindowFactory), holds it while it is open and destroys it
// once it has closed and no code of it is on the stack. Destroying the owner destroys every
// window it holds at once.
class SecondaryWindows : public NewWindowFactory, public SecondaryWindowOwner {
public:
    // The monotonic milliseconds the burst limit reads.
    using Clock = std::function<std::int64_t()>;

    // downloads may be null (the windows then cannot cancel a download), history (their pages
    // are then not recorded) and icons (suggestions show a generic icon). None is owned. clock:
    // empty for the steady clock.
    SecondaryWindows(SecondaryWindowHost& host, DownloadList* downloads, Clock clock = {}, History* history = nullptr,
                     HistoryIconProvider* icons = nullptr);
    ~SecondaryWindows() override;
    SecondaryWindows(const SecondaryWindows&) = delete;
    SecondaryWindows& operator=(const SecondaryWindows&) = delete;

    // Serves opener's NewWindow2: makes a window and returns its browser, or nullptr when the
    // request is one too many of a burst.
    WebBrowser* OpenWindow(WebBrowser& opener) override;
    // The user's own choice, so no burst limit: the window comes to the front with the link.
    void OpenLink(WebBrowser& opener, const std::string& address) override;
    // A window the program opens for address itself (a later start's, once the main window has
    // gone), shown at once. Its browser shares related's web process, as a page's new window does.
    frmBrows& OpenAddress(WebBrowser& related, const std::string& address);

    [[nodiscard]] std::size_t Count() const { return open_.size(); }
    // The window opened last, or nullptr.
    [[nodiscard]] frmBrows* Newest() const { return open_.empty() ? nullptr : open_.back().get(); }
    // Whether window is one of these and still open (a search result may arrive after it closed).
    [[nodiscard]] bool IsOpen(const Gtk::Window* window) const;
    // Windows not yet destroyed, closed ones waiting for destruction included.
    [[nodiscard]] std::size_t Live() const { return open_.size() + closed_.size(); }

    // Closes every window as its Exit command does.
    void CloseAll();
    // Destroys every window now (tests, and a program ending without a main loop).
    void DestroyAll();

    // SecondaryWindowOwner
    SecondaryWindowHost& host() override { return host_; }
    PaneLinks links() override { return {this, downloads_, history_, icons_}; }
    void Closed(frmBrows& window) override;

private:
    std::unique_ptr<frmBrows>& Add(WebBrowser& opener);

    SecondaryWindowHost& host_;
    DownloadList* downloads_;
    History* history_;
    HistoryIconProvider* icons_;
    std::vector<std::unique_ptr<frmBrows>> open_;
    std::vector<std::unique_ptr<frmBrows>> closed_;
    // One for all the windows: a burst from one window's click is a burst however many windows
    // it opens.
    NewWindowBurst burst_;
    Clock clock_;
    // Ended with the owner: a destruction still waiting for the main loop finds nothing to do.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
