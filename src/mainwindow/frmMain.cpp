#include "mainwindow/frmMain.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "mainwindow/DirectoryTreeModel.h"
#include "platform/Twips.h"

namespace quorvel {

frmMain::frmMain(Services& services) : services_(services) {
    set_title("Quorvel");
    treeScroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    treeScroll_.set_size_request(TwipsToPixels(3120), -1);
    treeScroll_.add(tvwMain);
    tvwMain.set_headers_visible(false);
    // Fixed row heights keep a tree of a million entries quick to show and scroll.
    auto* column = Gtk::manage(new Gtk::TreeViewColumn());
    auto* cell = Gtk::manage(new Gtk::CellRendererText());
    column->pack_start(*cell, true);
    column->add_attribute(*cell, "text", 0);
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    tvwMain.append_column(*column);
    tvwMain.set_fixed_height_mode(true);
    layout_.pack_start(treeScroll_, Gtk::PACK_SHRINK);
    layout_.pack_start(wbMain.widget(), Gtk::PACK_EXPAND_WIDGET);
    add(layout_);
    layout_.show_all();
}

frmMain::~frmMain() {
    DetachTree();
}

void frmMain::Load(DirectoryTree tree) {
    tree_ = std::move(tree);
    model_ = NewDirectoryTreeModel(&tree_);
    gtk_tree_view_set_model(tvwMain.gobj(), model_);
    set_default_size(640, 480);
    wbMain.Navigate(services_.appFolder + "home.htm");
    // The handle exists once the window is realized; record it before showing, as at load.
    realize();
    (void)services_.settings.SaveSetting(kAppName, kSectionData, kKeyHWnd, NativeHandle());
    show();
}

std::string frmMain::NativeHandle() {
#ifdef GDK_WINDOWING_X11
    if (auto window = get_window(); window && GDK_IS_X11_WINDOW(window->gobj())) {
        return std::to_string(static_cast<unsigned long>(gdk_x11_window_get_xid(window->gobj())));
    }
#endif
    return "0";
}

void frmMain::DetachTree() {
    if (!model_) return;
    gtk_tree_view_set_model(tvwMain.gobj(), nullptr);
    g_object_unref(model_);
    model_ = nullptr;
}

bool frmMain::on_delete_event(GdkEventAny*) {
    Unload();
    return true;  // the window goes away at the end of the unload, not now
}

void frmMain::Unload() {
    if (unloading_) return;
    unloading_ = true;
    (void)services_.settings.SaveSetting(kAppName, kSectionData, kKeyHWnd, "");
    hide();
    if (onUnloadOtherWindows) onUnloadOtherWindows();
    auto finished = [this] {
        if (onUnloaded) onUnloaded();
    };
    if (onShowUnloadNotice) {
        onShowUnloadNotice(finished);
    } else {
        finished();
    }
}

}  // namespace quorvel
