/*
 * Offers history entries in a popover under a text entry while the user types. A key press marks
 * the next change of text as typing; the change then asks the history for matches and rebuilds the
 * rows. Choosing a row by key or click ends in one place, which closes the list and passes the
 * address to the callback. The rows, their images and the offered entries share one index, so they
 * are replaced together.
 */
#include "browser/AddressSuggestions.h"

#include <utility>

#include "common/Compose.h"
#include "common/I18n.h"
#include "history/History.h"
#include "history/HistoryIconProvider.h"
#include "history/HistoryRules.h"
#include "platform/Accessible.h"

namespace quorvel {
namespace {

constexpr int kIconSize = 16;

bool IsEnter(guint keyval) {
    return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
}

}  // namespace

AddressSuggestions::AddressSuggestions(Gtk::Entry& entry, History& history, HistoryIconProvider* icons, Open open)
    : entry_(entry),
      history_(history),
      icons_(icons),
      open_(std::move(open)) {
    popover_.set_relative_to(entry_);
    popover_.set_position(Gtk::POS_BOTTOM);
    // The focus stays in the box, which goes on taking what the user types.
    popover_.set_modal(false);
    // Neither the popover nor the list nor its rows take the focus: if one did, the entry would
    // lose it and the focus-out handler would close the list.
    popover_.set_can_focus(false);
    list_.set_selection_mode(Gtk::SELECTION_SINGLE);
    list_.set_can_focus(false);
    list_.set_activate_on_single_click(true);
    SetAccessibleName(list_, _("Suggestions from the history"));
    popover_.add(list_);
    list_.show();

    // Before the box's own handlers and the pane's, which would take Enter for the typed text.
    connections_.push_back(
        entry_.signal_key_press_event().connect(sigc::mem_fun(*this, &AddressSuggestions::OnKeyPress), false));
    connections_.push_back(entry_.signal_changed().connect(sigc::mem_fun(*this, &AddressSuggestions::OnChanged)));
    // Returning false lets the entry's own focus-out handling run as well.
    connections_.push_back(entry_.signal_focus_out_event().connect([this](GdkEventFocus*) {
        Hide();
        return false;
    }));
    connections_.push_back(list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
        if (row) OpenChosen(row->get_index());
    }));
    if (icons_) connections_.push_back(icons_->signal_icons_arrived().connect([this] { ShowIcons(); }));
}

// The entry and the icon provider outlive this object and the handlers capture it, so each
// connection, and the idle call that may still be pending, is cut here.
AddressSuggestions::~AddressSuggestions() {
    typingEnd_.disconnect();
    for (auto& connection : connections_) connection.disconnect();
}

// popdown() may play a closing transition during which the popover still counts as visible; hide()
// ends that at once, so Shown() is false on return.
void AddressSuggestions::Hide() {
    if (popover_.get_visible()) popover_.popdown();
    popover_.hide();
}

int AddressSuggestions::Chosen() const {
    const Gtk::ListBoxRow* row = list_.get_selected_row();
    return Shown() && row ? row->get_index() : -1;
}

bool AddressSuggestions::OnKeyPress(GdkEventKey* event) {
    if (Shown()) {
        // The choice wraps round. With three rows, Down goes from none (-1) to 0 and from 2 back
        // to 0; Up goes from none or from 0 to 2. The count is not zero here, because Show() hides
        // the list when there is nothing to offer.
        const int chosen = Chosen(), count = static_cast<int>(offered_.size());
        switch (event->keyval) {
            case GDK_KEY_Down:
            case GDK_KEY_KP_Down: Choose(chosen + 1 < count ? chosen + 1 : 0); return true;
            case GDK_KEY_Up:
            case GDK_KEY_KP_Up: Choose(chosen > 0 ? chosen - 1 : count - 1); return true;
            case GDK_KEY_Escape: Hide(); return true;
            default: break;
        }
        if (IsEnter(event->keyval)) {
            if (chosen >= 0) {
                OpenChosen(chosen);
                return true;
            }
            Hide();  // the text typed goes as it is
        }
    }
    // The change of text this key makes, if any, is the user's typing.
    typing_ = true;
    // A reset left over from the previous key is dropped, or it could clear the flag too early for
    // this one. The new one runs once the main loop has control again, ahead of ordinary events,
    // so the flag does not last into later changes made by the program.
    typingEnd_.disconnect();
    typingEnd_ = Glib::signal_idle().connect(
        [this] {
            typing_ = false;
            return false;
        },
        Glib::PRIORITY_HIGH);
    // The key goes on to the box, whose change of text then reaches OnChanged() with the flag set.
    return false;
}

void AddressSuggestions::OnChanged() {
    if (!typing_ || !entry_.has_focus()) {
        Hide();
        return;
    }
    Show(history_.Suggest(entry_.get_text().raw()));
}

// Rebuilds the list from nothing on each change of text. Removing the rows destroys the images
// inside them, so the pointers in images_ are cleared before anything can use them.
void AddressSuggestions::Show(std::vector<HistoryEntry> entries) {
    for (Gtk::Widget* child : list_.get_children()) {
        list_.remove(*child);  // a managed row goes with it
    }
    images_.clear();
    offered_ = std::move(entries);
    if (offered_.empty()) {
        Hide();
        return;
    }
    for (const HistoryEntry& entry : offered_) {
        auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
        row->set_can_focus(false);
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        auto* image = Gtk::make_managed<Gtk::Image>();
        image->set_size_request(kIconSize, kIconSize);
        images_.push_back(image);
        const std::string address = DisplayAddress(entry.address);
        const std::string title = entry.title.empty() ? address : entry.title;
        auto* titleLabel = Gtk::make_managed<Gtk::Label>(title);
        titleLabel->set_xalign(0);
        titleLabel->set_ellipsize(Pango::ELLIPSIZE_END);
        titleLabel->set_max_width_chars(40);
        auto* addressLabel = Gtk::make_managed<Gtk::Label>(address);
        addressLabel->set_xalign(0);
        addressLabel->set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
        addressLabel->set_max_width_chars(40);
        addressLabel->get_style_context()->add_class("dim-label");
        box->pack_start(*image, Gtk::PACK_SHRINK);
        box->pack_start(*titleLabel, Gtk::PACK_EXPAND_WIDGET);
        box->pack_start(*addressLabel, Gtk::PACK_EXPAND_WIDGET);
        box->set_margin_start(4);
        box->set_margin_end(4);
        row->add(*box);
        // Translators: a suggestion of the address box, read by a screen reader: %1 the page's
        // title, %2 its address.
        SetAccessibleName(*row, Compose(C_("suggestion", "%1, %2"), {title, address}));
        list_.append(*row);
    }
    ShowIcons();
    list_.show_all();
    // No row starts out chosen, so Enter still goes to the typed text until Up or Down picks one.
    list_.unselect_all();
    // As wide as the entry; -1 leaves the height to the rows.
    popover_.set_size_request(entry_.get_allocated_width(), -1);
    if (!popover_.get_visible()) popover_.popup();
}

// Runs for a new list and again whenever icons arrive, so a row that began with the generic icon
// gets its own later.
void AddressSuggestions::ShowIcons() {
    for (std::size_t i = 0; i < images_.size() && i < offered_.size(); ++i) {
        Glib::RefPtr<Gdk::Pixbuf> icon =
            icons_ ? icons_->IconFor(offered_[i].address, kIconSize) : Glib::RefPtr<Gdk::Pixbuf>();
        if (icon) {
            images_[i]->set(icon);
        } else {
            images_[i]->set_from_icon_name("text-html-symbolic", Gtk::ICON_SIZE_MENU);
        }
    }
}

void AddressSuggestions::Choose(int index) {
    // An index without a row gives null, and the choice stays as it was.
    if (Gtk::ListBoxRow* row = list_.get_row_at_index(index)) list_.select_row(*row);
}

void AddressSuggestions::OpenChosen(int index) {
    if (index < 0 || index >= static_cast<int>(offered_.size())) return;
    // A copy, not a reference: the callback may lead to changes in offered_ while it still uses
    // the address.
    const std::string address = offered_[static_cast<std::size_t>(index)].address;
    // The address box takes the address now: that is no typing.
    typing_ = false;
    Hide();
    open_(address);
}

}  // namespace quorvel
