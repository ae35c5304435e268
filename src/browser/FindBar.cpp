#include "browser/FindBar.h"

#include <webkit2/webkit2.h>

#include "browser/EditCommands.h"
#include "common/I18n.h"

namespace quorvel {
namespace {

// Searching and counting share these options, so that the number shown belongs to the matches
// highlighted.
constexpr guint32 kFindOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

}  // namespace

FindBar::FindBar(WebBrowser& browser) : browser_(browser), popover_(browser.widget()) {
    controller_ = webkit_web_view_get_find_controller(browser_.view());
    handlers_.Connect<&FindBar::OnCountedMatches>(controller_, "counted-matches", this);
    handlers_.Connect<&FindBar::OnFailedToFind>(controller_, "failed-to-find-text", this);

    txtFind.set_width_chars(24);
    txtFind.set_placeholder_text(_("Find on this page"));
    cmdPrevious.set_image_from_icon_name("go-up-symbolic");
    cmdPrevious.set_tooltip_text(_("Previous match"));
    cmdNext.set_image_from_icon_name("go-down-symbolic");
    cmdNext.set_tooltip_text(_("Next match"));
    cmdClose.set_image_from_icon_name("window-close-symbolic");
    cmdClose.set_tooltip_text(_("Close"));
    for (Gtk::Button* button : {&cmdPrevious, &cmdNext, &cmdClose}) {
        button->set_relief(Gtk::RELIEF_NONE);
        button->set_can_focus(false);
    }
    lblMatches.set_width_chars(18);
    lblMatches.set_xalign(0);
    row_.pack_start(txtFind, Gtk::PACK_SHRINK);
    row_.pack_start(cmdPrevious, Gtk::PACK_SHRINK);
    row_.pack_start(cmdNext, Gtk::PACK_SHRINK);
    row_.pack_start(lblMatches, Gtk::PACK_SHRINK);
    row_.pack_start(cmdClose, Gtk::PACK_SHRINK);
    row_.set_margin_start(4);
    row_.set_margin_end(4);
    row_.show_all();
    popover_.add(row_);
    // Not modal: a modal popover would take every click and key of the window.
    popover_.set_modal(false);
    popover_.set_position(Gtk::POS_BOTTOM);

    connections_.push_back(txtFind.signal_changed().connect([this] { Search(); }));
    connections_.push_back(txtFind.signal_activate().connect([this] { FindNext(); }));
    connections_.push_back(txtFind.signal_key_press_event().connect(
        [this](GdkEventKey* event) {
            const bool shift = event->state & GDK_SHIFT_MASK;
            switch (event->keyval) {
                case GDK_KEY_Escape: Close(); return true;
                case GDK_KEY_Up: FindPrevious(); return true;
                case GDK_KEY_Down: FindNext(); return true;
                case GDK_KEY_Return:
                case GDK_KEY_KP_Enter:
                    if (!shift) return false;
                    FindPrevious();
                    return true;
                default: return false;
            }
        },
        false));
    connections_.push_back(cmdPrevious.signal_clicked().connect([this] { FindPrevious(); }));
    connections_.push_back(cmdNext.signal_clicked().connect([this] { FindNext(); }));
    connections_.push_back(cmdClose.signal_clicked().connect([this] { Close(); }));
    // Every page that comes in has a count of its own: the old page's goes when the new one
    // commits, and the new page is counted once it has loaded.
    connections_.push_back(browser_.signal_navigate_complete2().connect([this](const std::string&) {
        matches_.reset();
        ShowReport();
    }));
    connections_.push_back(browser_.signal_document_complete().connect([this](const std::string&) { Recount(); }));
    // However the bar goes away, the highlight goes with it.
    connections_.push_back(
        popover_.signal_closed().connect([this] { webkit_find_controller_search_finish(controller_); }));
}

FindBar::~FindBar() {
    for (auto& c : connections_) c.disconnect();
}

void FindBar::Open() {
    // Over the page's top right corner.
    const int width = browser_.widget().get_allocated_width();
    // A page 1000 pixels wide gives x = 840; one narrower than 160 gives 0 rather than a negative
    // position.
    popover_.set_pointing_to(Gdk::Rectangle(std::max(width - 160, 0), 0, 1, 1));
    if (!popover_.get_visible()) {
        popover_.show();
        // Closing ended the search, so a kept text is searched again. A bar already open keeps its
        // current match.
        if (!txtFind.get_text().empty()) Search();
    }
    txtFind.grab_focus();
    txtFind.select_region(0, -1);
}

void FindBar::Close() {
    // Without this, a call on a closed bar would move the focus to the page.
    if (!popover_.get_visible()) return;
    popover_.hide();
    webkit_find_controller_search_finish(controller_);
    browser_.GrabFocus();
}

void FindBar::Search() {
    const std::string text = txtFind.get_text();
    // The old count belongs to the old text; the label must not show it while the new count is
    // pending.
    matches_.reset();
    if (text.empty()) {
        webkit_find_controller_search_finish(controller_);
        ShowReport();
        return;
    }
    // The search highlights and moves to a match but gives no total, so the count is asked for
    // separately.
    webkit_find_controller_search(controller_, text.c_str(), kFindOptions, kFindMatchLimit);
    webkit_find_controller_count_matches(controller_, text.c_str(), kFindOptions, kFindMatchLimit);
    ShowReport();
}

void FindBar::Recount() {
    const std::string text = txtFind.get_text();
    if (!IsOpen() || text.empty()) return;
    // Counted without searching: a search would move the new page to its first match.
    webkit_find_controller_count_matches(controller_, text.c_str(), kFindOptions, kFindMatchLimit);
}

void FindBar::FindNext() {
    // The controller steps through the text last given to it by Search; with an empty entry there
    // is no such search.
    if (txtFind.get_text().empty()) return;
    webkit_find_controller_search_next(controller_);
}

void FindBar::FindPrevious() {
    if (txtFind.get_text().empty()) return;
    webkit_find_controller_search_previous(controller_);
}

void FindBar::Counted(std::optional<unsigned> matches) {
    // A count may come for a search the user has since changed; WebKit reports them in order,
    // so the last one is the current search's.
    matches_ = matches;
    ShowReport();
}

void FindBar::ShowReport() {
    const std::string text = txtFind.get_text();
    lblMatches.set_text(FindReport(text, matches_));
    auto style = txtFind.get_style_context();
    // The text is checked as well because a count of zero can arrive after the entry was cleared.
    if (matches_ && *matches_ == 0 && !text.empty()) {
        style->add_class("error");
    } else {
        style->remove_class("error");
    }
}

}  // namespace quorvel
