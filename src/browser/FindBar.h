#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>
#include <vector>

#include "browser/WebBrowser.h"
#include "common/SignalHandlers.h"

typedef struct _WebKitFindController WebKitFindController;

namespace quorvel {

// Find on this page: a small bar over the top right corner of the page, driving WebKit's find
// controller. Typing searches at once and highlights every match; Enter and the arrows go to
// the next or previous match; Escape (or the close button) closes the bar and clears the
// highlight. Not modal: the page stays usable while the bar is open.
class FindBar {
public:
    explicit FindBar(WebBrowser& browser);
    ~FindBar();
    FindBar(const FindBar&) = delete;
    FindBar& operator=(const FindBar&) = delete;

    // Shows the bar (or brings the focus back to it) with the last search selected.
    void Open();
    void Close();
    void FindNext();
    void FindPrevious();

    [[nodiscard]] bool IsOpen() const { return popover_.get_visible(); }
    // What the bar shows about the search ("Not found", "3 matches", "").
    [[nodiscard]] std::string Report() const { return lblMatches.get_text(); }
    // The number of matches WebKit counted for the search, once it has.
    [[nodiscard]] std::optional<unsigned> Matches() const { return matches_; }

    Gtk::Entry txtFind;
    Gtk::Button cmdPrevious, cmdNext, cmdClose;
    Gtk::Label lblMatches;

private:
    void Search();
    // Counts the search's matches in the page on view again.
    void Recount();
    void Counted(std::optional<unsigned> matches);
    void OnCountedMatches(WebKitFindController*, guint count) { Counted(count); }
    void OnFailedToFind(WebKitFindController*) { Counted(0u); }
    void ShowReport();

    WebBrowser& browser_;
    WebKitFindController* controller_ = nullptr;
    Gtk::Popover popover_;
    Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 4};
    std::optional<unsigned> matches_;
    std::vector<sigc::connection> connections_;
    SignalHandlers handlers_;
};

}  // namespace quorvel
