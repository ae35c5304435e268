/*
 * Runs the History window, from the slot that holds it to the list, its commands and its closing.
 * Refresh asks History for the pages matching the search text, ShowList takes the answer, and
 * OnFillSlice moves it into the store in batches from the idle loop. Deletions and the clearing
 * are requests too, kept in changing_ until they answer, and they must correct both the store and
 * the entries still in pending_. Closing goes through the slot, which stops this work before it
 * destroys the window.
 */
#include "history/frmHistory.h"

#include <glib.h>

#include <algorithm>
#include <unordered_set>

#include "common/Compose.h"
#include "common/I18n.h"
#include "history/HistoryRules.h"
#include "platform/Accessible.h"
#include "platform/WindowLifetime.h"

namespace quorvel {
namespace {

// The local date and time of a visit (microseconds since 1970).
std::string VisitTime(std::int64_t microseconds) {
    // The division drops the part below a second: 1,700,000,000,000,000 microseconds become
    // 1,700,000,000 seconds. A time GLib cannot represent gives null, and the cell stays empty.
    g_autoptr(GDateTime) time = g_date_time_new_from_unix_local(microseconds / G_USEC_PER_SEC);
    if (!time) return {};
    // Translators: the date and time of a page's last visit, as strftime writes them: the
    // locale's date, then its time.
    g_autofree gchar* text = g_date_time_format(time, _("%x %X"));
    return text ? text : "";
}

}  // namespace

// The order of the add calls fixes each column's index, which BuildColumns hands to the renderers.
// The record must be filled before the store is created from it.
struct frmHistory::Columns : Gtk::TreeModelColumnRecord {
    Columns() {
        add(id);
        add(title);
        add(address);
        add(shownAddress);
        add(time);
    }
    Gtk::TreeModelColumn<gint64> id;
    Gtk::TreeModelColumn<Glib::ustring> title;         // the page's title, or its address while it has none
    Gtk::TreeModelColumn<Glib::ustring> address;       // as kept, to open
    Gtk::TreeModelColumn<Glib::ustring> shownAddress;  // with its escapes decoded
    Gtk::TreeModelColumn<Glib::ustring> time;
};

// Defined here and not in the header, where frmHistory is still an incomplete type that unique_ptr
// could not delete.
HistoryWindowSlot::HistoryWindowSlot() = default;

HistoryWindowSlot::~HistoryWindowSlot() { Unload(); }

// For a window already open only owner matters: the other arguments are used just when one is
// created, so the open window keeps the callback and icon provider it was made with.
frmHistory& HistoryWindowSlot::ShowFor(Gtk::Window* owner, Services& services, History& history,
                                       OpenAddress openInMainPane, HistoryIconProvider* icons) {
    if (form_) {
        form_->Refresh();
    } else {
        form_ = std::make_unique<frmHistory>(*this, services, history, std::move(openInMainPane), icons);
    }
    if (owner) {
        form_->set_transient_for(*owner);
    } else {
        form_->unset_transient_for();
    }
    form_->present();
    return *form_;
}

void HistoryWindowSlot::Unload() {
    // Emptying form_ first makes Instance() null at once, so a Close or Unload that arrives during
    // the steps below finds nothing left to do.
    std::unique_ptr<frmHistory> form = std::move(form_);
    if (!form) return;
    form->Unload();
    DestroyLater(std::move(form));
}

void frmHistory::Unload() {
    // Set before anything else, so a search signal that still arrives cannot start a new listing
    // through Refresh, and ClearHistory stops if its question was open meanwhile.
    closing_ = true;
    hide();
    fill_.disconnect();
    listing_.Cancel();
    changing_.clear();
}

// The store must exist before BuildLayout, which gives it to the view. The signals are connected
// after the layout is built, and the first Refresh comes last of the setup that the list depends
// on.
frmHistory::frmHistory(HistoryWindowSlot& owner, Services& services, History& history, OpenAddress openInMainPane,
                       HistoryIconProvider* icons)
    : owner_(owner),
      services_(services),
      history_(history),
      openInMainPane_(std::move(openInMainPane)),
      icons_(icons),
      columns_(std::make_unique<Columns>()) {
    set_title(_("Quorvel - History"));
    set_default_size(760, 480);
    set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
    store_ = Gtk::ListStore::create(*columns_);
    BuildLayout();

    txtSearch.signal_search_changed().connect(sigc::mem_fun(*this, &frmHistory::Refresh));
    txtSearch.signal_activate().connect(sigc::mem_fun(*this, &frmHistory::OpenSelected));
    lvwHistory.signal_row_activated().connect([this](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
        const std::string address = AddressAt(path);
        if (!address.empty() && openInMainPane_) openInMainPane_(address);
    });
    // Connected to run before the tree view's own key handling (the false at the end). Returning
    // true keeps the Delete key from going further.
    lvwHistory.signal_key_press_event().connect(
        [this](GdkEventKey* event) {
            if (event->keyval != GDK_KEY_Delete && event->keyval != GDK_KEY_KP_Delete) return false;
            DeleteSelected();
            return true;
        },
        false);
    lvwHistory.get_selection()->signal_changed().connect(sigc::mem_fun(*this, &frmHistory::UpdateCommands));
    cmdOpen.signal_clicked().connect(sigc::mem_fun(*this, &frmHistory::OpenSelected));
    cmdDelete.signal_clicked().connect(sigc::mem_fun(*this, &frmHistory::DeleteSelected));
    cmdClear.signal_clicked().connect(sigc::mem_fun(*this, &frmHistory::ClearHistory));
    cmdClose.signal_clicked().connect(sigc::mem_fun(*this, &frmHistory::Close));
    // Redrawing runs the title column's data function again for the rows on view, and that asks
    // the provider for their icons once more.
    if (icons_) iconsArrived_ = icons_->signal_icons_arrived().connect([this] { lvwHistory.queue_draw(); });
    UpdateCommands();
    Refresh();
    show_all();
    txtSearch.grab_focus();
}

frmHistory::~frmHistory() {
    fill_.disconnect();
    // The provider outlives the window, so its signal must not keep a handler that uses this
    // object.
    iconsArrived_.disconnect();
    // The columns and renderers are declared after the view and so are destroyed before it.
    // Without a model the view has no rows left to draw through them.
    lvwHistory.unset_model();
}

void frmHistory::BuildLayout() {
    lblSearch.set_text_with_mnemonic(_("_Search:"));
    lblSearch.set_mnemonic_widget(txtSearch);
    txtSearch.set_placeholder_text(_("Title or address"));
    txtSearch.set_hexpand(true);
    SetAccessibleName(txtSearch, _("Search the history"),
                      _("Shows only the pages whose title or address holds this text"));
    searchRow_.set_spacing(6);
    searchRow_.pack_start(lblSearch, Gtk::PACK_SHRINK);
    searchRow_.pack_start(txtSearch, Gtk::PACK_EXPAND_WIDGET);

    BuildColumns();
    lvwHistoryScroll.add(lvwHistory);
    lvwHistoryScroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    lvwHistoryScroll.set_shadow_type(Gtk::SHADOW_IN);
    lvwHistoryScroll.set_vexpand(true);

    lblCount.set_xalign(0);
    lblCount.set_hexpand(true);
    cmdOpen.set_label(_("_Open"));
    cmdDelete.set_label(_("_Delete"));
    cmdClear.set_label(_("C_lear History…"));
    cmdClose.set_label(_("_Close"));
    // Without this the underscores in the labels would be shown as text instead of marking the
    // access keys.
    for (Gtk::Button* button : {&cmdOpen, &cmdDelete, &cmdClear, &cmdClose}) button->set_use_underline(true);
    cmdOpen.set_tooltip_text(_("Open the selected page in the main window"));
    cmdDelete.set_tooltip_text(_("Remove the selected pages from the history (Delete)"));
    cmdClear.set_tooltip_text(_("Remove every page from the history"));
    buttonRow_.set_spacing(6);
    buttonRow_.pack_start(lblCount, Gtk::PACK_EXPAND_WIDGET);
    buttonRow_.pack_start(cmdOpen, Gtk::PACK_SHRINK);
    buttonRow_.pack_start(cmdDelete, Gtk::PACK_SHRINK);
    buttonRow_.pack_start(cmdClear, Gtk::PACK_SHRINK);
    buttonRow_.pack_start(cmdClose, Gtk::PACK_SHRINK);

    layout_.set_spacing(6);
    layout_.set_border_width(8);
    layout_.pack_start(searchRow_, Gtk::PACK_SHRINK);
    layout_.pack_start(lvwHistoryScroll, Gtk::PACK_EXPAND_WIDGET);
    layout_.pack_start(buttonRow_, Gtk::PACK_SHRINK);
    add(layout_);
}

void frmHistory::BuildColumns() {
    titleColumn_.set_title(_("Title"));
    titleColumn_.pack_start(titleRenderer_, true);
    titleColumn_.add_attribute(titleRenderer_, "text", columns_->title.index());
    // Asked only for the rows on view, so a provider looks up only the icons that are seen.
    titleColumn_.set_cell_data_func(titleRenderer_, [this](Gtk::CellRenderer*, const Gtk::TreeModel::iterator& row) {
        titleRenderer_.property_text() = Glib::ustring((*row)[columns_->title]);
        Glib::RefPtr<Gdk::Pixbuf> icon;
        if (icons_) {
            icon = icons_->IconFor(Glib::ustring((*row)[columns_->address]), HistoryTitleRenderer::kIconSize);
        }
        // Called even with a null icon: one renderer draws all the rows, and skipping the call
        // would leave the icon of the row drawn before.
        titleRenderer_.SetIcon(icon);
    });
    addressColumn_.set_title(_("Address"));
    addressColumn_.pack_start(addressRenderer_, true);
    addressColumn_.add_attribute(addressRenderer_, "text", columns_->shownAddress.index());
    addressRenderer_.property_ellipsize() = Pango::ELLIPSIZE_MIDDLE;
    timeColumn_.set_title(_("Last Visited"));
    timeColumn_.pack_start(timeRenderer_, false);
    timeColumn_.add_attribute(timeRenderer_, "text", columns_->time.index());
    // Fixed sizes let the view take a hundred thousand rows without measuring each one.
    for (auto [column, width] : {std::pair{&titleColumn_, 320}, {&addressColumn_, 260}, {&timeColumn_, 150}}) {
        column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
        column->set_fixed_width(width);
        column->set_resizable(true);
        lvwHistory.append_column(*column);
    }
    titleColumn_.set_expand(true);
    // GTK allows this mode only when each column has fixed sizing, so it has to follow the loop
    // above.
    lvwHistory.set_fixed_height_mode(true);
    // Turns off GTK's own search popup, which typing in the list would open; the search box does
    // that work.
    lvwHistory.set_enable_search(false);
    lvwHistory.get_selection()->set_mode(Gtk::SELECTION_MULTIPLE);
    lvwHistory.set_rubber_banding(true);
    lvwHistory.set_model(store_);
    SetAccessibleName(lvwHistory, _("Visited pages"), _("Enter opens the selected page; Delete removes it"));
}

// Stops a filling under way, but the old rows stay on view until the answer comes, so the list
// does not go blank at each change of the text. filling_ stays true through both the wait and the
// batches.
void frmHistory::Refresh() {
    if (closing_) return;
    fill_.disconnect();
    filling_ = true;
    // A newer list replaces the one asked for before: that one's answer is no longer wanted.
    listing_ = history_.List(txtSearch.get_text(),
                             [this](Result<std::vector<HistoryEntry>> found) { ShowList(std::move(found)); });
}

// Takes either answer. After an error pending_ is empty, but the idle step is still started: its
// single run ends the filling, and ShowCount then puts the reason in the label.
void frmHistory::ShowList(Result<std::vector<HistoryEntry>> found) {
    // The view lets go of the store while it is emptied, one step instead of a signal per row.
    lvwHistory.unset_model();
    store_->clear();
    lvwHistory.set_model(store_);
    pending_.clear();
    next_ = 0;
    failure_.clear();
    if (found) {
        pending_ = std::move(found.value());
    } else {
        failure_ = found.error().description;
    }
    fill_ = Glib::signal_idle().connect(sigc::mem_fun(*this, &frmHistory::OnFillSlice));
}

// Adds one batch and returns true to be called again, false to end the idle source. With 1,200
// entries the calls stop at 500, 1,000 and 1,200, and the third returns false. With exactly 500,
// the first call already does.
bool frmHistory::OnFillSlice() {
    const std::size_t end = std::min(pending_.size(), next_ + kRowsPerBatch);
    for (; next_ < end; ++next_) {
        const HistoryEntry& entry = pending_[next_];
        Gtk::TreeModel::Row row = *store_->append();
        row[columns_->id] = entry.id;
        const std::string shown = DisplayAddress(entry.address);
        row[columns_->address] = entry.address;
        row[columns_->shownAddress] = shown;
        // A page without a title shows its readable address here, while the address column keeps
        // the original form for opening and for the icon lookup.
        row[columns_->title] = entry.title.empty() ? shown : entry.title;
        row[columns_->time] = VisitTime(entry.lastVisit);
    }
    if (next_ < pending_.size()) {
        lblCount.set_text(_("Reading the history…"));
        return true;
    }
    pending_.clear();
    next_ = 0;
    // The state is settled before the signal goes out, so a handler sees Filling() false and the
    // final count.
    filling_ = false;
    ShowCount();
    UpdateCommands();
    listShown_.emit();
    return false;
}

void frmHistory::ShowCount() {
    // Tested first, because a failed reading also leaves the store empty and would otherwise be
    // reported as a history without pages.
    if (!failure_.empty()) {
        lblCount.set_text(Compose(_("The history cannot be shown: %1"), {failure_}));
        return;
    }
    const auto rows = static_cast<unsigned long>(store_->children().size());
    if (rows == 0) {
        // An empty list means an empty history only when no search text narrows it.
        lblCount.set_text(txtSearch.get_text().empty() ? _("No pages visited") : _("No pages found"));
        return;
    }
    lblCount.set_text(Compose(g_dngettext(GETTEXT_PACKAGE, "%1 page", "%1 pages", rows), {std::to_string(rows)}));
}

// Gives an empty string when the path leads to no row; callers take that as nothing to open.
std::string frmHistory::AddressAt(const Gtk::TreeModel::Path& path) const {
    Gtk::TreeModel::iterator row = store_->get_iter(path);
    if (!row) return {};
    return Glib::ustring((*row)[columns_->address]);
}

// Returns ids and not paths, since a path is a position and shifts when rows above it are removed
// while a deletion is waited for.
std::vector<std::int64_t> frmHistory::SelectedIds() const {
    std::vector<std::int64_t> ids;
    for (const Gtk::TreeModel::Path& path : lvwHistory.get_selection()->get_selected_rows()) {
        if (Gtk::TreeModel::iterator row = store_->get_iter(path)) ids.push_back((*row)[columns_->id]);
    }
    return ids;
}

void frmHistory::UpdateCommands() {
    const int selected = lvwHistory.get_selection()->count_selected_rows();
    // With nothing selected the button opens the first row, so it needs only a row to be there.
    // With several selected it is off, although Enter in the search box still opens the row with
    // the cursor.
    cmdOpen.set_sensitive(selected == 1 || (selected == 0 && !store_->children().empty()));
    cmdDelete.set_sensitive(selected > 0);
    // A search that finds nothing leaves the list empty while the history may hold pages, so any
    // search text keeps this command available.
    cmdClear.set_sensitive(!store_->children().empty() || !txtSearch.get_text().empty());
}

void frmHistory::OpenSelected() {
    std::vector<Gtk::TreeModel::Path> selected = lvwHistory.get_selection()->get_selected_rows();
    // Several pages selected: only the one with the cursor opens.
    Gtk::TreeModel::Path path;
    if (selected.size() == 1) {
        path = selected.front();
    } else if (selected.size() > 1) {
        Gtk::TreeViewColumn* column = nullptr;
        lvwHistory.get_cursor(path, column);
    } else if (!store_->children().empty()) {
        path = Gtk::TreeModel::Path("0");
    }
    // Still empty when the list has no rows or the view has no cursor.
    if (path.empty()) return;
    const std::string address = AddressAt(path);
    if (!address.empty() && openInMainPane_) openInMainPane_(address);
}

void frmHistory::DeleteSelected() {
    std::vector<std::int64_t> ids = SelectedIds();
    if (ids.empty()) return;
    // A number of its own for each change lets several wait at the same time, and lets each answer
    // remove just its own request from changing_.
    const int change = nextChange_++;
    changing_[change] = history_.Delete(ids, [this, ids, change](Status status) {
        changing_.erase(change);
        if (!status) {
            services_.dialogs.MsgBox(Compose(_("The selected pages could not be removed from the history: %1"),
                                             {status.error().description}),
                                     MsgButtons::OK, MsgIcon::Exclamation, _("Delete"));
        } else {
            // The rows go only after History reports success; after a failure the list stays as it
            // was. The signal below is sent in both cases.
            RemoveRows(ids);
        }
        changed_.emit();
    });
}

void frmHistory::RemoveRows(const std::vector<std::int64_t>& ids) {
    // A set keeps the test for each row quick when many pages are deleted from a long list.
    // Entries of pending_ before next_ are already in the store and are left alone, so next_ keeps
    // its meaning; only those after it are searched.
    const std::unordered_set<std::int64_t> gone(ids.begin(), ids.end());
    for (auto row = store_->children().begin(); row != store_->children().end();) {
        // Erasing makes the current iterator invalid, so the loop goes on from the one that erase
        // returns.
        row = gone.count((*row)[columns_->id]) ? store_->erase(row) : std::next(row);
    }
    // Rows still on their way into the list.
    pending_.erase(std::remove_if(pending_.begin() + static_cast<std::ptrdiff_t>(next_), pending_.end(),
                                  [&gone](const HistoryEntry& e) { return gone.count(e.id) > 0; }),
                   pending_.end());
    // During a filling the label belongs to OnFillSlice, which counts the rows at its end; a count
    // now would be of a partial list.
    if (!filling_) ShowCount();
    UpdateCommands();
}

// Clears the whole history whatever the search text is: the request carries no text, and the rows
// on view play no part in it.
void frmHistory::ClearHistory() {
    const MsgResult answer =
        services_.dialogs.MsgBox(_("Do you want to remove every page from the history? This cannot be undone."),
                                 MsgButtons::YesNo, MsgIcon::Question, _("Clear History"), 2);
    // The window can be closed while the question is on screen, and a Yes given after that must
    // not start a request.
    if (answer != MsgResult::Yes || closing_) return;
    const int change = nextChange_++;
    changing_[change] = history_.Clear([this, change](Status status) {
        changing_.erase(change);
        if (!status) {
            services_.dialogs.MsgBox(Compose(_("The history could not be cleared: %1"), {status.error().description}),
                                     MsgButtons::OK, MsgIcon::Exclamation, _("Clear History"));
        } else {
            // Stops the batches first, or the next one would put entries of the cleared history
            // back into the store.
            fill_.disconnect();
            filling_ = false;
            pending_.clear();
            next_ = 0;
            store_->clear();
            ShowCount();
            UpdateCommands();
        }
        changed_.emit();
    });
}

void frmHistory::Close() {
    // Once the slot has let this window go, Instance() no longer matches, so a second close does
    // nothing.
    if (owner_.Instance() == this) owner_.Unload();
}

bool frmHistory::on_delete_event(GdkEventAny*) {
    Close();
    // True stops GTK from destroying the window itself; the slot owns it and destroys it later.
    return true;
}

bool frmHistory::on_key_press_event(GdkEventKey* event) {
    // The mask drops Caps Lock and Num Lock, which would otherwise make the comparisons below
    // fail. Shift stays in it, so the capital F below is matched with Caps Lock on, not with Shift
    // held.
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if (event->keyval == GDK_KEY_Escape && modifiers == 0) {
        // Escape first empties the search box, then closes the window.
        if (get_focus() == &txtSearch && !txtSearch.get_text().empty()) {
            // The change of text raises the search signal, so Refresh brings back the full list.
            txtSearch.set_text("");
        } else {
            Close();
        }
        return true;
    }
    if ((event->keyval == GDK_KEY_f || event->keyval == GDK_KEY_F) && modifiers == GDK_CONTROL_MASK) {
        txtSearch.grab_focus();
        return true;
    }
    // Other keys go on to the base class, which passes them to the focused control and handles the
    // access keys.
    return Gtk::Window::on_key_press_event(event);
}

}  // namespace quorvel
