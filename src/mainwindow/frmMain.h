#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "browser/WebBrowser.h"
#include "directory/DirectoryTree.h"
#include "platform/Services.h"

namespace quorvel {

// The main window: the directory tree on the left, the browser pane on the right.
class frmMain : public Gtk::Window {
public:
    explicit frmMain(Services& services);
    ~frmMain() override;

    // The start-up steps after the tree has loaded: shows the tree, opens the personal page,
    // records the window handle and makes the window visible.
    void Load(DirectoryTree tree);

    // Closing, as the Exit command and the window's close button do. Safe to call twice.
    void Unload();

    // Called by Unload between hiding the window and the shut-down notice: closes every other
    // window except the secondary browser windows.
    std::function<void()> onUnloadOtherWindows;
    // Called by Unload to show the shut-down notice, which empties the tree and then calls done.
    std::function<void(std::function<void()> done)> onShowUnloadNotice;
    // Called when the unload has finished; the window may then be destroyed.
    std::function<void()> onUnloaded;

    // The tree as loaded, and detaching it from the view (suspends painting for the shut-down).
    DirectoryTree& tree() { return tree_; }
    void DetachTree();
    [[nodiscard]] bool Unloading() const { return unloading_; }

    // The native handle recorded in the settings: the X11 window id in decimal where the display
    // is X11; elsewhere there is no global id and "0" is recorded.
    [[nodiscard]] std::string NativeHandle();

    Gtk::TreeView tvwMain;
    WebBrowser wbMain;

protected:
    bool on_delete_event(GdkEventAny* event) override;

private:
    Services& services_;
    DirectoryTree tree_;
    GtkTreeModel* model_ = nullptr;
    Gtk::Box layout_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::ScrolledWindow treeScroll_;
    bool unloading_ = false;
};

}  // namespace quorvel
