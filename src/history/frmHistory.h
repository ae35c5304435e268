#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "history/History.h"
#include "history/HistoryIconProvider.h"
#include "history/HistoryTitleRenderer.h"
#include "platform/Services.h"

// The History window: every visited page, the most recent first, a search box that narrows the
// list to the pages whose title or address holds its text, and the commands to open a page in
// the main window's browser pane, delete pages and clear the whole history. One per program,
// modeless.
namespace quorvel {

class frmHistory;

// The program's one History window: made when it is first shown, held while it is open.
class HistoryWindowSlot {
public:
    // Receives a chosen page's address, unchanged, for the main window's browser pane.
    using OpenAddress = std::function<void(const std::string&)>;

    HistoryWindowSlot();
    // Closes the window (Unload) if it is open.
    ~HistoryWindowSlot();
    HistoryWindowSlot(const HistoryWindowSlot&) = delete;
    HistoryWindowSlot& operator=(const HistoryWindowSlot&) = delete;

    // Shows the window, creating it on first use; a window already open keeps its search text
    // and reads the list again. owner may be null. history, and icons when given, must outlive
    // the window (see Unload).
    frmHistory& ShowFor(Gtk::Window* owner, Services& services, History& history, OpenAddress openInMainPane,
                        HistoryIconProvider* icons = nullptr);
    // The open window, or null.
    [[nodiscard]] frmHistory* Instance() const { return form_.get(); }
    // Closes the window if it is open: hides it, drops what it waits for, and destroys it once no
    // code of it is on the stack (DestroyLater).
    void Unload();

private:
    std::unique_ptr<frmHistory> form_;
};

class frmHistory : public Gtk::Window {
public:
    using OpenAddress = HistoryWindowSlot::OpenAddress;

    // The list takes this many rows at a time from the main loop, which paints and takes input
    // between two of them.
    static constexpr std::size_t kRowsPerBatch = 500;

    // Made by the slot (HistoryWindowSlot::ShowFor), which holds the one window.
    frmHistory(HistoryWindowSlot& owner, Services& services, History& history, OpenAddress openInMainPane,
               HistoryIconProvider* icons);
    ~frmHistory() override;

    // The slot's step before it lets the window go: hides it for good and drops the list's
    // filling and the requests it waits for (see HistoryWindowSlot::Unload).
    void Unload();

    // Reads the list again for the search text (as each change of the text does).
    void Refresh();
    // Enter and double-click in the list, Enter in the search box, and cmdOpen: the selected
    // page (in the search box, the first one when none is selected) opens in the main pane.
    void OpenSelected();
    // The Delete key in the list and cmdDelete.
    void DeleteSelected();
    // cmdClear: asks, then empties the history.
    void ClearHistory();

    // True from a change of the search text until the list shows every page that matches it.
    [[nodiscard]] bool Filling() const { return filling_; }
    // Emitted once the list shows every page that matches the search text.
    sigc::signal<void()>& signal_list_shown() { return listShown_; }
    // Emitted once a deletion or the clearing has ended, and the list shows what is left.
    sigc::signal<void()>& signal_changed() { return changed_; }

    // The address of the row at path.
    [[nodiscard]] std::string AddressAt(const Gtk::TreeModel::Path& path) const;

    // Controls.
    Gtk::Label lblSearch;
    Gtk::SearchEntry txtSearch;
    Gtk::ScrolledWindow lvwHistoryScroll;
    Gtk::TreeView lvwHistory;
    Gtk::Label lblCount;
    Gtk::Button cmdOpen;
    Gtk::Button cmdDelete;
    Gtk::Button cmdClear;
    Gtk::Button cmdClose;

private:
    struct Columns;
    void BuildLayout();
    void BuildColumns();
    void Close();
    void ShowList(Result<std::vector<HistoryEntry>> found);
    bool OnFillSlice();
    void ShowCount();
    void RemoveRows(const std::vector<std::int64_t>& ids);
    void UpdateCommands();
    [[nodiscard]] std::vector<std::int64_t> SelectedIds() const;
    bool on_delete_event(GdkEventAny* event) override;
    bool on_key_press_event(GdkEventKey* event) override;

    HistoryWindowSlot& owner_;
    Services& services_;
    History& history_;
    OpenAddress openInMainPane_;
    HistoryIconProvider* icons_;
    std::unique_ptr<Columns> columns_;
    Glib::RefPtr<Gtk::ListStore> store_;
    std::vector<HistoryEntry> pending_;  // what the list has still to show, from next_ on
    std::size_t next_ = 0;
    bool filling_ = false;
    bool closing_ = false;
    std::string failure_;  // why the list could not be read, while it could not
    HistoryRequest listing_;
    std::map<int, HistoryRequest> changing_;  // deletions and the clearing waited for, by number
    int nextChange_ = 0;
    sigc::connection fill_;
    sigc::connection iconsArrived_;
    sigc::signal<void()> listShown_;
    sigc::signal<void()> changed_;
    Gtk::TreeViewColumn titleColumn_;
    Gtk::TreeViewColumn addressColumn_;
    Gtk::TreeViewColumn timeColumn_;
    HistoryTitleRenderer titleRenderer_;
    Gtk::CellRendererText addressRenderer_;
    Gtk::CellRendererText timeRenderer_;
    Gtk::Box layout_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Box searchRow_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Box buttonRow_{Gtk::ORIENTATION_HORIZONTAL};
};

}  // namespace quorvel
