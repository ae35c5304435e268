#pragma once

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/BrowserPane.h"
#include "browser/EditCommands.h"
#include "browser/FindBar.h"
#include "platform/Dialogs.h"

namespace quorvel {

// The commands of a browser window that act on text and files: Cut, Copy, Paste, Select All,
// the Edit menu's enabling, Find on this page, Print and Open a file. Each acts on the window's
// address box or on its page, as EditTargetFor decides. A browser window's chrome owns one; the
// window's menu items, tool buttons and shortcuts call the commands. None of them shows a
// message: a command the page cannot carry out does nothing.
class PageCommands : public sigc::trackable {
public:
    PageCommands(Gtk::Window& window, Gtk::ComboBoxText& cmbURL, BrowserPane& pane, Dialogs& dialogs,
                 std::string appFolder);
    ~PageCommands();
    PageCommands(const PageCommands&) = delete;
    PageCommands& operator=(const PageCommands&) = delete;

    // Enables the actions Cut, Copy and Paste (their menu items and keys) as the Edit menu's rules
    // say each time menu opens, and enables them all again when it closes, so that their keys
    // always follow the commands' own rules.
    void BindEditMenu(Gtk::Menu& menu, Glib::RefPtr<Gio::SimpleAction> cut, Glib::RefPtr<Gio::SimpleAction> copy,
                      Glib::RefPtr<Gio::SimpleAction> paste);

    void Cut();
    void Copy();
    void Paste();
    void SelectAll();
    // Opens the find bar over the page (main window).
    void FindOnPage();
    // GTK's print dialog for the page on view; cancelling it does nothing.
    void Print();
    // The Open dialog; the chosen file opens in the pane.
    void OpenFile();

    // --- state, for the window and its tests ---
    // The Edit menu's enabling from the last answer of the page.
    [[nodiscard]] EditMenuEnabling MenuEnabling() const;
    // Asks the page for its selection type; the answer comes later (the Edit menu asks each
    // time it opens).
    void QueryPageSelection();
    [[nodiscard]] bool PageSelectionPending() const { return pageQueries_ > 0; }
    // The page's last answer: "None", or the kind of its selection ("Range"); nullopt when it
    // could not answer.
    [[nodiscard]] const std::optional<std::string>& PageSelectionType() const { return pageSelectionType_; }
    // The address box's selected text as the commands see it.
    [[nodiscard]] std::string AddressSelText() const;
    [[nodiscard]] bool ClipboardHasText() const { return clipboardHasText_; }
    // The find bar, once Find on this page has made it.
    [[nodiscard]] FindBar* findBar() { return findBar_.get(); }

private:
    Gtk::Entry* Entry() const { return cmbURL_.get_entry(); }
    [[nodiscard]] EditContext Context() const;
    [[nodiscard]] std::pair<int, int> AddressRange() const;
    // The find bar's entry while it has the focus: the edit shortcuts then edit the search text.
    [[nodiscard]] Gtk::Entry* FocusedFindEntry() const;
    void RecordAddressSelection();
    void ReplaceAddressSelection(const std::string& text);
    void UpdateClipboardState();
    void ApplyMenuEnabling();
    void PageSelectionAnswered(std::optional<std::string> type);
    // Carries out the page's edit commands that are due, and asks the page what Copy needs.
    void RunOnPage(const PageEditQueue::Step& step);
    // The page's answers to the scripts above (data is the commands).
    static void SelectionTypeAnswered(GObject* view, GAsyncResult* result, gpointer data);
    static void CopyAnswered(GObject* view, GAsyncResult* result, gpointer data);

    Gtk::Window& window_;
    Gtk::ComboBoxText& cmbURL_;
    BrowserPane& pane_;
    Dialogs& dialogs_;
    std::string appFolder_;
    Glib::RefPtr<Gtk::Clipboard> clipboard_;
    AddressSelection addressSelection_;
    PageEditQueue pageEdits_;
    bool clipboardHasText_ = false;
    std::optional<std::string> pageSelectionType_;
    int pageQueries_ = 0;
    Glib::RefPtr<Gio::Cancellable> cancellable_ = Gio::Cancellable::create();  // the page's answers still to come
    Gtk::Menu* editMenu_ = nullptr;
    Glib::RefPtr<Gio::SimpleAction> cut_, copy_, paste_;
    std::unique_ptr<FindBar> findBar_;
    std::vector<sigc::connection> connections_;
};

}  // namespace quorvel
