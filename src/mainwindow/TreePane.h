#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>
#include <vector>

#include "common/GOwned.h"
#include "directory/DirectoryTree.h"
#include "mainwindow/TreeNavigation.h"

namespace quorvel {

// The tree pane (Picture1): the caption strip, the sites bar and the directory tree with its
// accordion, double-click and tips.
class TreePane : public Gtk::Box {
public:
    TreePane();
    ~TreePane() override;

    // Shows tree, which the pane then holds for the run.
    void Attach(DirectoryTree tree);
    // Takes the tree from the view (suspends painting for the shut-down).
    void Detach();
    DirectoryTree& tree() { return tree_; }

    void tvwMain_DblClick();
    void Toolbar5_ButtonClick(int index);  // 1 "Go to Site", 3 "Search Sites"
    void SetTipsOn(bool on);
    [[nodiscard]] bool TipsOn() const { return tipsOn_; }
    // The full text a tip over node would show, or "" when the text fits (or tips are off).
    [[nodiscard]] std::string TreeTipFor(std::size_t node);

    // A site chosen to be opened (its tag, as the tree holds it), and the "Search Sites" button.
    sigc::signal<void(const std::string&)>& signal_open_site() { return openSite_; }
    sigc::signal<void()>& signal_search() { return search_; }

    Gtk::Toolbar Toolbar4, Toolbar5;
    Gtk::Entry Text1;
    std::vector<Gtk::ToolButton*> Toolbar5Buttons;  // "Go to Site", "Search Sites"
    Gtk::ScrolledWindow treeScroll;
    Gtk::TreeView tvwMain;

private:
    void FitCaption();
    static void OnRowExpanded(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath* path, gpointer self);
    void tvwMain_Expand(std::size_t node);
    bool OnTreeButtonPress(GdkEventButton* event);
    bool OnTreeQueryTooltip(int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip);
    std::optional<std::size_t> SelectedNode();
    void OpenSelectedSite();

    DirectoryTree tree_;
    GObjectRef<GtkTreeModel> model_;
    Accordion accordion_;
    bool tipsOn_ = true;
    std::vector<sigc::connection> connections_;
    gulong rowExpandedId_ = 0;
    sigc::signal<void(const std::string&)> openSite_;
    sigc::signal<void()> search_;
};

}  // namespace quorvel
