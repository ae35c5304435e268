#include "mainwindow/TreePane.h"

#include <algorithm>

#include "browser/BrowserBars.h"
#include "common/I18n.h"
#include "mainwindow/DirectoryTreeModel.h"
#include "mainwindow/MainLayout.h"
#include "platform/Accessible.h"
#include "platform/Twips.h"

namespace quorvel {

TreePane::TreePane() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    // The caption strip: a read-only text in the menu's colours, never focused.
    Text1.set_text(_("Categories/Sites"));
    Text1.set_editable(false);
    Text1.set_can_focus(false);
    Text1.set_has_frame(false);
    FitCaption();
    connections_.push_back(Text1.signal_style_updated().connect(sigc::mem_fun(*this, &TreePane::FitCaption)));
    auto* captionItem = Gtk::make_managed<Gtk::ToolItem>();
    captionItem->add(Text1);
    Toolbar4.append(*captionItem);
    Toolbar4.set_show_arrow(false);
    Toolbar4.get_style_context()->add_class("menubar");
    Toolbar4.set_size_request(-1, TwipsToPixels(kCaptionStripHeight));

    Toolbar5Buttons.push_back(AddToolButton(Toolbar5, "go-jump-symbolic", _("Go to Site")));
    Toolbar5.append(*Gtk::make_managed<Gtk::SeparatorToolItem>());
    Toolbar5Buttons.push_back(AddToolButton(Toolbar5, "system-search-symbolic", _("Search Sites")));
    // The window binds them to its actions, which call Toolbar5_ButtonClick.
    Toolbar5.set_size_request(-1, TwipsToPixels(kCaptionStripHeight));

    treeScroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    treeScroll.add(tvwMain);
    tvwMain.set_headers_visible(false);
    // Fixed row heights keep a tree of a million entries quick to show and scroll.
    auto* column = Gtk::manage(new Gtk::TreeViewColumn());
    auto* cell = Gtk::manage(new Gtk::CellRendererText());
    column->pack_start(*cell, true);
    column->add_attribute(*cell, "text", 0);
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    tvwMain.append_column(*column);
    tvwMain.set_fixed_height_mode(true);
    tvwMain.set_has_tooltip(true);
    // The caption strip names the tree, and itself.
    SetAccessibleName(Text1, Text1.get_text());
    SetAccessibleName(tvwMain, Text1.get_text());
    NameScrollPane(treeScroll, Text1.get_text());
    // The theme marks the tree's focus only on its cursor's row, faintly, and not at all before a
    // row has been chosen: a ring round the whole pane shows where the keyboard is. Drawn on the
    // pane, after the tree, which ends its own drawing's emission.
    connections_.push_back(treeScroll.signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>& cr) {
            if (tvwMain.has_focus()) DrawFocusRing(treeScroll, cr);
            return false;
        },
        true));
    connections_.push_back(tvwMain.signal_focus_in_event().connect([this](GdkEventFocus*) {
        treeScroll.queue_draw();
        return false;
    }));
    connections_.push_back(tvwMain.signal_focus_out_event().connect([this](GdkEventFocus*) {
        treeScroll.queue_draw();
        return false;
    }));
    // The C signal: gtkmm's would try to wrap our own model type, which has no C++ wrapper.
    rowExpandedId_ = g_signal_connect(tvwMain.gobj(), "row-expanded", G_CALLBACK(&TreePane::OnRowExpanded), this);
    connections_.push_back(
        tvwMain.signal_button_press_event().connect(sigc::mem_fun(*this, &TreePane::OnTreeButtonPress), false));
    // Enter on a row does what a double-click does (a category opens or closes, a site opens).
    connections_.push_back(tvwMain.signal_key_press_event().connect(
        [this](GdkEventKey* event) {
            if (event->state & gtk_accelerator_get_default_mod_mask()) return false;
            if (event->keyval != GDK_KEY_Return && event->keyval != GDK_KEY_KP_Enter &&
                event->keyval != GDK_KEY_ISO_Enter)
                return false;
            tvwMain_DblClick();
            return true;
        },
        false));
    connections_.push_back(tvwMain.signal_query_tooltip().connect(sigc::mem_fun(*this, &TreePane::OnTreeQueryTooltip)));

    for (Gtk::Toolbar* bar : {&Toolbar4, &Toolbar5}) {
        bar->set_toolbar_style(Gtk::TOOLBAR_ICONS);
        bar->set_icon_size(Gtk::ICON_SIZE_SMALL_TOOLBAR);
    }
    pack_start(Toolbar4, Gtk::PACK_SHRINK);
    pack_start(Toolbar5, Gtk::PACK_SHRINK);
    pack_start(treeScroll, Gtk::PACK_EXPAND_WIDGET);
}

TreePane::~TreePane() {
    for (auto& c : connections_) c.disconnect();
    // This handler carries a raw pointer to the pane and is not in connections_, so it has to be
    // disconnected by its id.
    if (rowExpandedId_ && tvwMain.gobj()) g_signal_handler_disconnect(tvwMain.gobj(), rowExpandedId_);
    Detach();
}

void TreePane::Attach(DirectoryTree tree) {
    tree_ = std::move(tree);
    // The model gets the address of the member, so the tree must be moved into tree_ first and
    // tree_ must outlive the model.
    model_.reset(NewDirectoryTreeModel(&tree_));
    gtk_tree_view_set_model(tvwMain.gobj(), model_.get());
    accordion_.Reset(tree_.Count());
}

void TreePane::Detach() {
    // Makes a second call harmless: the destructor calls Detach even when the owner already has.
    // The tree data itself stays in tree_.
    if (!model_) return;
    gtk_tree_view_set_model(tvwMain.gobj(), nullptr);
    model_.reset();
}

void TreePane::FitCaption() {
    // Sixteen characters, or as many as a longer translation of the caption needs: the entry's
    // text area is its width in characters times the font's widest average character.
    int characters = 16;
    const Pango::FontMetrics metrics =
        Text1.get_pango_context()->get_metrics(Text1.get_pango_context()->get_font_description());
    const int character = std::max(metrics.get_approximate_char_width(), metrics.get_approximate_digit_width());
    int width = 0, height = 0;
    Text1.create_pango_layout(Text1.get_text())->get_size(width, height);
    if (character > 0) characters = std::max(characters, (width + character - 1) / character);
    if (Text1.get_width_chars() != characters) Text1.set_width_chars(characters);
}

void TreePane::SetTipsOn(bool on) {
    // The flag is kept besides the GTK property because TreeTipFor can be called directly, without
    // a tooltip query.
    tipsOn_ = on;
    tvwMain.set_has_tooltip(on);
}

std::optional<std::size_t> TreePane::SelectedNode() {
    if (!model_) return std::nullopt;
    GtkTreeIter iter;
    GtkTreeModel* model = nullptr;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(tvwMain.gobj()), &model, &iter)) {
        return std::nullopt;
    }
    return DirectoryNodeOf(&iter);
}

void TreePane::OnRowExpanded(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer self) {
    static_cast<TreePane*>(self)->tvwMain_Expand(DirectoryNodeOf(iter));
}

void TreePane::tvwMain_Expand(std::size_t node) {
    if (!model_) return;
    // Read before Expand, which may change it; comparing the two values shows whether a different
    // category was opened.
    const std::size_t previous = accordion_.LastExpanded();
    const auto collapse = accordion_.Expand(tree_, node);
    if (accordion_.LastExpanded() == previous) return;  // the same category again
    if (collapse && tree_.IsCategory(*collapse)) {
        g_autoptr(GtkTreePath) path = DirectoryPathOf(tree_, *collapse);
        gtk_tree_view_collapse_row(tvwMain.gobj(), path);
    }
    // Scrolling comes after the collapse, because closing a category higher up moves this row.
    g_autoptr(GtkTreePath) path = DirectoryPathOf(tree_, node);
    gtk_tree_view_scroll_to_cell(tvwMain.gobj(), path, nullptr, FALSE, 0, 0);
}

bool TreePane::OnTreeButtonPress(GdkEventButton* event) {
    // The first click of a double-click has already selected the row under the pointer.
    if (event->type == GDK_2BUTTON_PRESS && event->button == 1) tvwMain_DblClick();
    // Lets the press go on to the tree view, which still has to select rows and work the
    // expanders.
    return false;
}

void TreePane::tvwMain_DblClick() {
    const auto node = SelectedNode();
    if (!node) return;
    // On the other platform the tree view itself opens or closes a category on a double-click;
    // GTK's does not, so the window does it here.
    if (tree_.IsCategory(*node)) {
        g_autoptr(GtkTreePath) path = DirectoryPathOf(tree_, *node);
        if (gtk_tree_view_row_expanded(tvwMain.gobj(), path)) {
            gtk_tree_view_collapse_row(tvwMain.gobj(), path);
        } else {
            // Opens direct children only, and emits row-expanded before returning, so
            // tvwMain_Expand has already run by the next line.
            gtk_tree_view_expand_row(tvwMain.gobj(), path, FALSE);
        }
    }
    // Categories get here too; the tag test in OpenSelectedSite decides whether anything is
    // opened.
    OpenSelectedSite();
}

void TreePane::OpenSelectedSite() {
    const auto node = SelectedNode();
    if (!node) return;
    const std::string_view tag = tree_.Tag(*node);
    if (IsOpenableTag(tag)) openSite_.emit(std::string(tag));
}

void TreePane::Toolbar5_ButtonClick(int index) {
    switch (SitesBarButton(index)) {
        case SitesBarCommand::GoToSite: OpenSelectedSite(); break;
        case SitesBarCommand::Search: search_.emit(); break;
        case SitesBarCommand::None: break;
    }
}

std::string TreePane::TreeTipFor(std::size_t node) {
    // Nodes count from 1, so 0 and anything above Count() give an empty tip.
    if (!tipsOn_ || !model_ || node < 1 || node > tree_.Count()) return "";
    GdkRectangle cell;
    {
        g_autoptr(GtkTreePath) path = DirectoryPathOf(tree_, node);
        gtk_tree_view_get_cell_area(tvwMain.gobj(), path, gtk_tree_view_get_column(tvwMain.gobj(), 0), &cell);
    }
    if (cell.height == 0) return "";  // not shown (its category is closed)
    const std::string text(tree_.Text(node));
    auto layout = tvwMain.create_pango_layout(text);
    int textWidth = 0, textHeight = 0;
    layout->get_pixel_size(textWidth, textHeight);
    int treeX = 0, treeY = 0;
    // The cell area is in bin window coordinates and the visible area in tree coordinates; they
    // differ once the tree is scrolled sideways.
    tvwMain.convert_bin_window_to_tree_coords(cell.x, cell.y, treeX, treeY);
    Gdk::Rectangle visible;
    tvwMain.get_visible_rect(visible);
    const int padding = 2;  // the text cell's own horizontal padding
    // With the text starting at 40 and 150 wide, its right edge is 40 + 2 + 150 = 192. A visible
    // area from 0 to 180 cuts it off; scrolled by 20 it ends at 200 and the text fits.
    const bool cutOff = treeX + padding + textWidth > visible.get_x() + visible.get_width();
    return cutOff ? text : "";
}

bool TreePane::OnTreeQueryTooltip(int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
    if (!tipsOn_ || !model_ || keyboard) return false;
    int binX = 0, binY = 0;
    // The query gives widget coordinates, while the row lookup expects bin window ones.
    tvwMain.convert_widget_to_bin_window_coords(x, y, binX, binY);
    g_autoptr(GtkTreePath) path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(tvwMain.gobj(), binX, binY, &path, nullptr, nullptr, nullptr)) return false;
    GtkTreeIter iter;
    std::string text;
    if (gtk_tree_model_get_iter(model_.get(), &iter, path)) text = TreeTipFor(DirectoryNodeOf(&iter));
    if (!text.empty()) {
        tooltip->set_text(text);
        // Ties the tip to this row, so that moving the pointer to another row asks again.
        gtk_tree_view_set_tooltip_row(tvwMain.gobj(), tooltip->gobj(), path);
    }
    return !text.empty();
}

}  // namespace quorvel
