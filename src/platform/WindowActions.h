#pragma once

#include <gtkmm.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ActionTable.h"

namespace quorvel {

// A window's commands as GIO actions on the window, after the tables that describe them: each
// command is one action, which its menu item, its button and its keys all carry out, so that
// they are enabled and disabled together. The keys are the application's to give
// (set_accels_for_action): a window joining an application gives it the keys of its tables, the
// application's own actions ("app.") included. Like every accelerator of a GTK window, they act
// before the control with the focus sees the key; a disabled action leaves the key to it.
//
// "win.show-help-overlay", when the tables list it, shows the keyboard shortcuts window made from
// the tables (GNOME's Ctrl+?): every command with keys, by group.
class WindowActions {
public:
    WindowActions(Gtk::ApplicationWindow& window, std::vector<const ActionTable*> tables);
    ~WindowActions();
    WindowActions(const WindowActions&) = delete;
    WindowActions& operator=(const WindowActions&) = delete;

    // Adds the window's action name ("win.zoom-in", listed in the tables), carried out by activate.
    Glib::RefPtr<Gio::SimpleAction> Add(std::string_view name, const sigc::slot<void()>& activate);
    // The window's action name, added before.
    [[nodiscard]] Glib::RefPtr<Gio::SimpleAction> Find(std::string_view name) const;
    // Carries out the window's action name, as its button does: nothing while it is disabled.
    void Activate(std::string_view name) const;
    // item and button carry out action name; the item shows its first key beside its caption.
    void Bind(Gtk::MenuItem& item, std::string_view name) const;
    void Bind(Gtk::ToolButton& button, std::string_view name) const;

    [[nodiscard]] Gtk::ApplicationWindow& window() { return window_; }
    [[nodiscard]] const std::vector<const ActionTable*>& tables() const { return tables_; }

private:
    void GiveKeys(const Glib::RefPtr<Gtk::Application>& application) const;
    void ShowShortcuts();

    Gtk::ApplicationWindow& window_;
    std::vector<const ActionTable*> tables_;
    std::unique_ptr<Gtk::ShortcutsWindow> shortcuts_;  // made when first shown
    sigc::connection joined_;
    sigc::connection hidden_;
};

// The keyboard shortcuts window of tables: every entry with a title and keys, in the groups of
// the tables in the order they first come; entries of one group with the same title share a line.
[[nodiscard]] std::unique_ptr<Gtk::ShortcutsWindow> MakeShortcutsWindow(const std::vector<const ActionTable*>& tables);

}  // namespace quorvel
