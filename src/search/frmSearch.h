#pragma once

#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "directory/DirectoryTree.h"
#include "platform/Services.h"
#include "search/ResultList.h"
#include "search/ResultListModel.h"
#include "search/SearchEngine.h"

// The search window: one per program, modeless, kept over the window it was opened from. It runs
// the search engine over the main window's tree and sends a chosen result to the main window's
// browser pane through the callback it is given.
namespace quorvel {

class frmSearch;

// How long the scan keeps the main loop before it lets the labels repaint: often enough to be seen
// moving, rarely enough that painting costs little beside the scan.
inline constexpr std::chrono::milliseconds kSearchSliceLength{40};

// The program's one search window: made when it is first shown, held while it is open.
class SearchWindowSlot {
public:
    // Receives a result's address, unchanged, for the main window's browser pane.
    using OpenAddress = std::function<void(const std::string&)>;

    // sliceLength: how long each slice of a scan runs (kSearchSliceLength); zero makes every
    // slice one fixed step of the scan, whatever the speed of the machine.
    explicit SearchWindowSlot(std::chrono::milliseconds sliceLength = kSearchSliceLength);
    // Closes the window (Unload) if it is open.
    ~SearchWindowSlot();
    SearchWindowSlot(const SearchWindowSlot&) = delete;
    SearchWindowSlot& operator=(const SearchWindowSlot&) = delete;

    // Shows the search window, creating it on first use; a window already open keeps its text,
    // options and results and is brought back. owner may be null (no owner), as when a secondary
    // browser window opens it. tree must outlive the window (see Unload).
    frmSearch& ShowFor(Gtk::Window* owner, Services& services, const DirectoryTree& tree, OpenAddress openInMainPane);
    frmSearch& ShowFor(Gtk::Window& owner, Services& services, const DirectoryTree& tree, OpenAddress openInMainPane) {
        return ShowFor(&owner, services, tree, std::move(openInMainPane));
    }
    // The open window, or null.
    [[nodiscard]] frmSearch* Instance() const { return form_.get(); }
    // Closes the window if it is open: hides it and ends a search that runs, at once, and
    // destroys it once no code of it is on the stack (DestroyLater). The program calls this at
    // shut-down, before it empties the tree. From a message box that the window's own code has
    // up, the search stops at the next continue question as if it had been answered No, and
    // never touches the tree again.
    void Unload();

private:
    std::chrono::milliseconds sliceLength_;
    std::unique_ptr<frmSearch> form_;
};

class frmSearch : public Gtk::Window {
public:
    using OpenAddress = SearchWindowSlot::OpenAddress;

    // Made by the slot (SearchWindowSlot::ShowFor), which holds the one window.
    frmSearch(SearchWindowSlot& owner, Services& services, const DirectoryTree& tree, OpenAddress openInMainPane,
              std::chrono::milliseconds sliceLength);
    ~frmSearch() override;

    // The slot's steps: shows the window over owner (none: no owner) for tree, which a search
    // that runs keeps, as it keeps its owner; hides the window for good and ends a search that
    // runs (see SearchWindowSlot::Unload).
    void ShowOver(Gtk::Window* owner, const DirectoryTree& tree);
    void Unload();

    // Tool bar button 4, cmdSearch and Enter in txtSearch.
    void RunSearchCommand();
    // Tool bar button 5.
    void GoToSite();
    [[nodiscard]] bool Searching() const { return search_ != nullptr || narrowing_; }
    [[nodiscard]] const ResultList& Results() const { return results_; }
    // Emitted when a Search command has ended and the list shows its results.
    sigc::signal<void()>& signal_search_finished() { return searchFinished_; }

    // The window's controls under their form names, for tests that check what the user sees.
    struct Parts {
        Gtk::Toolbar& Toolbar1;
        Gtk::ToolButton (&Toolbar1Button)[5];
        Gtk::Label& Text1;
        Gtk::Entry& txtSearch;
        Gtk::ScrolledWindow& lvwMainScroll;
        Gtk::TreeView& lvwMain;
        Gtk::Frame& Frame1;
        Gtk::RadioButton& optNormal;
        Gtk::RadioButton& optWithin;
        Gtk::Label& Label1;
        Gtk::CheckButton& chkSponsor;
        Gtk::CheckButton& chkPref;
        Gtk::Frame& Frame2;
        Gtk::Label& lblFound;
        Gtk::Label& lblScan;
        Gtk::Button& cmdSearch;
        Gtk::Button& cmdCancel;
    };
    Parts parts() {
        return {Toolbar1, Toolbar1Button, Text1,   txtSearch, lvwMainScroll, lvwMain, Frame1,    optNormal, optWithin,
                Label1,   chkSponsor,     chkPref, Frame2,    lblFound,      lblScan, cmdSearch, cmdCancel};
    }

private:
    // Controls, under their form names.
    Gtk::Toolbar Toolbar1;
    Gtk::ToolButton Toolbar1Button[5];  // buttons 1 to 5 at indexes 0 to 4
    Gtk::Label Text1;
    Gtk::Entry txtSearch;
    Gtk::ScrolledWindow lvwMainScroll;
    Gtk::TreeView lvwMain;
    Gtk::Frame Frame1;
    Gtk::RadioButton optNormal;
    Gtk::RadioButton optWithin;
    Gtk::Label Label1;
    Gtk::CheckButton chkSponsor;
    Gtk::CheckButton chkPref;
    Gtk::Frame Frame2;
    Gtk::Label lblFound;
    Gtk::Label lblScan;
    Gtk::Button cmdSearch;
    Gtk::Button cmdCancel;

    class Progress;
    void BuildLayout();
    void Close();
    void TidySearchText();
    bool OnSearchSlice();
    void FinishSearch();
    void ShowResults();
    void OpenAddressOf(const Gtk::TreeModel::iterator& row);
    bool on_delete_event(GdkEventAny* event) override;
    bool on_key_press_event(GdkEventKey* event) override;

    SearchWindowSlot& owner_;
    Services& services_;
    const DirectoryTree* tree_;
    OpenAddress openInMainPane_;
    Gtk::TreeViewColumn column_;
    ResultList results_;
    std::unique_ptr<ResultListModel> model_;  // the view's, over results_
    SearchCriteria criteria_;
    std::unique_ptr<Progress> progress_;
    std::unique_ptr<DirectorySearch> search_;
    bool narrowing_ = false;
    bool closing_ = false;
    std::chrono::milliseconds sliceLength_;
    sigc::connection slice_;
    sigc::signal<void()> searchFinished_;

    Gtk::Box layout_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Box topRow_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Grid options_;
    Gtk::Grid summary_;
    Gtk::Image searchImage_;
    Gtk::Image cancelImage_;
};

}  // namespace quorvel
