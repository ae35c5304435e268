#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "history/HistoryDatabase.h"

namespace quorvel {

class History;
class HistoryIconProvider;

// The list of suggestions from the history under the address box while the user types: the best
// matches for the text (History::Suggest, at most kMaxSuggestions), each with its site's icon, its
// title and its address. Down and Up choose one, Enter opens the one chosen, Escape closes the
// list; a click opens one too. Without a choice the keys are the box's as before: Enter goes to
// the text typed, Up and Down step through the typed addresses. The list never changes the box's
// list of typed addresses, and only typing shows it: text the program puts into the box, or an
// entry chosen from the drop-down, does not.
class AddressSuggestions {
public:
    using Open = std::function<void(const std::string& address)>;

    // entry: the address box's; icons may be null (a generic page icon). open: takes a chosen
    // address. None is owned; each outlives this.
    AddressSuggestions(Gtk::Entry& entry, History& history, HistoryIconProvider* icons, Open open);
    ~AddressSuggestions();
    AddressSuggestions(const AddressSuggestions&) = delete;
    AddressSuggestions& operator=(const AddressSuggestions&) = delete;

    // Closes the list (the address box's text changes under a navigation, the focus leaves).
    void Hide();

    [[nodiscard]] bool Shown() const { return popover_.get_visible(); }
    // The addresses on offer, best first, and the one chosen (-1: none).
    [[nodiscard]] const std::vector<HistoryEntry>& Offered() const { return offered_; }
    [[nodiscard]] int Chosen() const;
    // The list's rows, for tests that check what the user sees.
    [[nodiscard]] Gtk::ListBox& List() { return list_; }

private:
    bool OnKeyPress(GdkEventKey* event);
    void OnChanged();
    void Show(std::vector<HistoryEntry> entries);
    void Choose(int index);
    void OpenChosen(int index);
    void ShowIcons();

    Gtk::Entry& entry_;
    History& history_;
    HistoryIconProvider* icons_;
    Open open_;
    Gtk::Popover popover_;
    Gtk::ListBox list_;
    std::vector<HistoryEntry> offered_;
    std::vector<Gtk::Image*> images_;
    bool typing_ = false;  // a key press is being handled: a change of text now is the user's
    sigc::connection typingEnd_;
    std::vector<sigc::connection> connections_;
};

}  // namespace quorvel
