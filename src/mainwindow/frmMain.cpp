#include "mainwindow/frmMain.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#undef None  // X11's macro would clash with the command enumerations
#endif

#include "QuorvelConfig.h"
#include "app/HomeRule.h"
#include "mainwindow/CreditsFade.h"
#include "mainwindow/DirectoryTreeModel.h"
#include "mainwindow/Mnemonic.h"
#include "platform/Twips.h"

namespace quorvel {
namespace {

// Designed heights of the cool bar's rows and of the tree pane's caption strip.
constexpr int kAddressBandHeight = 360;
constexpr int kSecondRowHeight = 360;
constexpr int kSplitterTopOffset = 840 - kPaneTop;
constexpr int kShadowTopOffset = 825 - kPaneTop;

Gtk::MenuItem MakeItem(std::string_view caption) { return Gtk::MenuItem(ToMnemonic(caption), true); }

// What the window manager's frame adds to the pane area in the resize rule's "window" size: the
// rule measures the outer window, here the frame lies outside our window and the menu bar, cool
// bar and status bar are laid out by boxes. Only the pane area is placed by the rule.
MainFrame FrameForPaneArea(int widthTwips, int heightTwips, int coolBarTwips, int statusTwips) {
    MainFrame frame;
    frame.windowWidth = widthTwips + kBrowserRightMargin;
    frame.windowHeight = heightTwips + coolBarTwips + statusTwips + kBrowserHeightAllowance;
    frame.coolBarHeight = coolBarTwips;
    frame.statusBarHeight = statusTwips;
    return frame;
}

Gdk::Rectangle Pixels(int left, int top, int width, int height) {
    return Gdk::Rectangle(TwipsToPixels(left), TwipsToPixels(top), std::max(TwipsToPixels(width), 1),
                          std::max(TwipsToPixels(height), 1));
}

}  // namespace

frmMain::frmMain(Services& services)
    : mnuFile(MakeItem("File")),
      mnuOpen(MakeItem("Open a file")),
      mnuPrint(MakeItem("Print")),
      mnuExit(MakeItem("E&xit")),
      mnuEdit(MakeItem("Edit")),
      mnuCut(MakeItem("Cut")),
      mnuCopy(MakeItem("Copy")),
      mnuPaste(MakeItem("Paste")),
      mnuSelectAll(MakeItem("Select All")),
      mnuPreferences(MakeItem("Preferences")),
      mnuView(MakeItem("View")),
      mnuSearch(MakeItem("Search Quorvel")),
      mnuHideShow(MakeItem(kHideTreeCaption)),
      mnuFind(MakeItem("Find on this page")),
      mnuGo(MakeItem("&Go")),
      mnuBack(MakeItem("Back")),
      mnuForward(MakeItem("Forward")),
      mnuHideShowTool(MakeItem(kTipsInitialCaption)),
      mnuHelp(MakeItem("Help")),
      mnuAbout(MakeItem("&About Quorvel")),
      mnuUninstall(MakeItem("Uninstall Quorvel")),
      services_(services),
      creditsDelayMs_(kCreditsDelayMs),
      fadeStepMs_(kFadeStepMs) {
    set_title("Quorvel");
    accel_ = Gtk::AccelGroup::create();
    add_accel_group(accel_);

    BuildMenus();
    BuildCoolBar();
    BuildTreePane();
    BuildStatusBar();

    picSplitter.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK);
    picSplitter.set_size_request(TwipsToPixels(kSplitterWidth), -1);
    connections_.push_back(picSplitter.signal_realize().connect([this] {
        picSplitter.get_window()->set_cursor(Gdk::Cursor::create(get_display(), "col-resize"));
    }));
    connections_.push_back(picSplitter.signal_button_press_event().connect([this](GdkEventButton* event) {
        if (event->button == 1 && event->type == GDK_BUTTON_PRESS) SplitterPressed();
        return true;
    }));
    connections_.push_back(picSplitter.signal_motion_notify_event().connect([this](GdkEventMotion* event) {
        SplitterMoved(static_cast<int>(PixelsToTwips(static_cast<int>(event->x))));
        return true;
    }));
    connections_.push_back(picSplitter.signal_button_release_event().connect([this](GdkEventButton* event) {
        if (event->button == 1) SplitterReleased();
        return true;
    }));
    // The splitter bar drawn as the theme draws a paned window's handle.
    picSplitter.set_visible_window(true);
    picSplitter.get_style_context()->add_class("pane-separator");
    connections_.push_back(picSplitter.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
        auto style = picSplitter.get_style_context();
        const int width = picSplitter.get_allocated_width();
        const int height = picSplitter.get_allocated_height();
        style->render_background(cr, 0, 0, width, height);
        style->render_handle(cr, 0, 0, width, height);
        return true;
    }));
    // The drag shadow in the desktop's "application workspace" grey.
    connections_.push_back(picShadow.signal_draw().connect([](const Cairo::RefPtr<Cairo::Context>& cr) {
        cr->set_source_rgb(0.5, 0.5, 0.5);
        cr->paint();
        return true;
    }));
    picShadow.set_no_show_all(true);

    picFolks.set_no_show_all(true);
    connections_.push_back(picFolks.signal_draw().connect(sigc::mem_fun(*this, &frmMain::DrawCredits)));

    panes.Put(Picture1);
    panes.Put(picSplitter);
    panes.Put(wbMain.widget());
    panes.Put(picShadow);
    panes.Put(picFolks);
    panes.onAllocate = [this](int width, int height) { LayoutPanes(width, height); };

    layout_.pack_start(mnuBar, Gtk::PACK_SHRINK);
    layout_.pack_start(Frame1, Gtk::PACK_SHRINK);
    layout_.pack_start(CoolBar1, Gtk::PACK_SHRINK);
    layout_.pack_start(panes, Gtk::PACK_EXPAND_WIDGET);
    layout_.pack_start(sbMain, Gtk::PACK_SHRINK);
    add(layout_);
    layout_.show_all();

    BrowserPaneView& view = *this;
    pane_ = std::make_unique<BrowserPane>(PaneKind::Main, wbMain, view);
    pane_->BindAddressBox(cmbURL);
    ApplyMinimumSize();
}

frmMain::~frmMain() {
    for (auto& c : connections_) c.disconnect();
    if (rowExpandedId_ && tvwMain.gobj()) g_signal_handler_disconnect(tvwMain.gobj(), rowExpandedId_);
    Timer1.disconnect();
    fadeTimer_.disconnect();
    clock_.disconnect();
    minimumIdle_.disconnect();
    panes.onAllocate = nullptr;
    DetachTree();
}

void frmMain::AddMenuItem(Gtk::Menu& menu, Gtk::MenuItem& item, guint key) {
    menu.append(item);
    if (key) item.add_accelerator("activate", accel_, key, Gdk::CONTROL_MASK, Gtk::ACCEL_VISIBLE);
}

void frmMain::BuildMenus() {
    auto separator = [](Gtk::Menu& menu) { menu.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>()); };

    AddMenuItem(menuFile_, mnuOpen, GDK_KEY_o);
    separator(menuFile_);
    AddMenuItem(menuFile_, mnuPrint, GDK_KEY_p);
    separator(menuFile_);
    AddMenuItem(menuFile_, mnuExit);
    mnuFile.set_submenu(menuFile_);

    AddMenuItem(menuEdit_, mnuCut, GDK_KEY_x);
    AddMenuItem(menuEdit_, mnuCopy, GDK_KEY_c);
    AddMenuItem(menuEdit_, mnuPaste, GDK_KEY_v);
    separator(menuEdit_);
    AddMenuItem(menuEdit_, mnuSelectAll, GDK_KEY_a);
    separator(menuEdit_);
    AddMenuItem(menuEdit_, mnuPreferences);
    mnuEdit.set_submenu(menuEdit_);

    AddMenuItem(menuView_, mnuSearch, GDK_KEY_s);
    AddMenuItem(menuView_, mnuHideShow);
    separator(menuView_);
    AddMenuItem(menuView_, mnuFind, GDK_KEY_f);
    separator(menuView_);
    AddMenuItem(menuGo_, mnuBack, GDK_KEY_b);
    AddMenuItem(menuGo_, mnuForward, GDK_KEY_n);
    mnuGo.set_submenu(menuGo_);
    AddMenuItem(menuView_, mnuGo);
    separator(menuView_);
    AddMenuItem(menuView_, mnuHideShowTool);
    mnuView.set_submenu(menuView_);

    AddMenuItem(menuHelp_, mnuAbout);
    separator(menuHelp_);
    AddMenuItem(menuHelp_, mnuUninstall);
    mnuHelp.set_submenu(menuHelp_);

    for (Gtk::MenuItem* top : {&mnuFile, &mnuEdit, &mnuView, &mnuHelp}) mnuBar.append(*top);

    auto on = [this](Gtk::MenuItem& item, std::function<void()> handler) {
        connections_.push_back(item.signal_activate().connect(std::move(handler)));
    };
    on(mnuOpen, [this] { Command([](MainWindowCommands& c) { c.OpenFile(); }); });
    on(mnuPrint, [this] { Command([](MainWindowCommands& c) { c.Print(); }); });
    on(mnuExit, [this] { Unload(); });
    on(mnuCut, [this] { Command([](MainWindowCommands& c) { c.Cut(); }); });
    on(mnuCopy, [this] { Command([](MainWindowCommands& c) { c.Copy(); }); });
    on(mnuPaste, [this] { Command([](MainWindowCommands& c) { c.Paste(); }); });
    on(mnuSelectAll, [this] { Command([](MainWindowCommands& c) { c.SelectAll(); }); });
    on(mnuPreferences, [this] { Command([](MainWindowCommands& c) { c.ShowPreferences(); }); });
    on(mnuSearch, [this] { Command([](MainWindowCommands& c) { c.ShowSearch(); }); });
    on(mnuHideShow, [this] { mnuHideShow_Click(); });
    on(mnuFind, [this] { Command([](MainWindowCommands& c) { c.FindOnPage(); }); });
    on(mnuBack, [this] { pane_->GoBack(); });
    on(mnuForward, [this] { pane_->GoForward(); });
    on(mnuHideShowTool, [this] { mnuHideShowTool_Click(); });
    on(mnuAbout, [this] { Command([](MainWindowCommands& c) { c.ShowAbout(); }); });
    on(mnuUninstall, [this] { Command([](MainWindowCommands& c) { c.ShowUninstall(); }); });
    // The Edit menu is enabled afresh each time it opens.
    connections_.push_back(menuEdit_.signal_show().connect([this] { UpdateEditMenu(); }));
}

void frmMain::UpdateEditMenu() {
    if (!commands_) return;
    const EditMenuState state = commands_->QueryEditMenu();
    mnuCut.set_sensitive(state.cutCopy);
    mnuCopy.set_sensitive(state.cutCopy);
    mnuPaste.set_sensitive(state.paste);
}

Gtk::ToolButton* frmMain::AddButton(Gtk::Toolbar& bar, const char* icon, const char* tip) {
    auto* button = Gtk::make_managed<Gtk::ToolButton>();
    button->set_icon_name(icon);
    button->set_tooltip_text(tip);
    bar.append(*button);
    return button;
}

void frmMain::BuildCoolBar() {
    for (Gtk::Toolbar* bar : {&Toolbar1, &Toolbar6, &Toolbar2, &Toolbar3, &Toolbar4, &Toolbar5}) {
        bar->set_toolbar_style(Gtk::TOOLBAR_ICONS);
        bar->set_icon_size(Gtk::ICON_SIZE_SMALL_TOOLBAR);
    }

    // Band 1: the address bar.
    auto* addressLabel = Gtk::make_managed<Gtk::ToolItem>();
    lblAddress.set_margin_start(4);
    lblAddress.set_margin_end(4);
    addressLabel->add(lblAddress);
    Toolbar1.append(*addressLabel);
    auto* addressBox = Gtk::make_managed<Gtk::ToolItem>();
    addressBox->set_expand(true);
    addressBox->add(cmbURL);
    Toolbar1.append(*addressBox);
    Toolbar1Go = Gtk::make_managed<Gtk::ToolButton>("Go");
    Toolbar1Go->set_tooltip_text("Go To Site");
    Toolbar1Go->set_is_important(true);
    Toolbar1.append(*Toolbar1Go);
    Toolbar1.set_toolbar_style(Gtk::TOOLBAR_BOTH_HORIZ);
    Toolbar1.set_show_arrow(false);
    Toolbar1.set_size_request(-1, TwipsToPixels(kAddressBandHeight));
    connections_.push_back(Toolbar1Go->signal_clicked().connect([this] { pane_->Go(); }));
    coolRow1_.pack_start(Toolbar1, Gtk::PACK_EXPAND_WIDGET);

    // Band 2: show or hide the tree pane.
    Toolbar6Button = AddButton(Toolbar6, "sidebar-show-symbolic", "Show/Hide Sites");
    Toolbar6.set_show_arrow(false);
    connections_.push_back(Toolbar6Button->signal_clicked().connect([this] { Toolbar6_ButtonClick(); }));

    // Band 3: edit commands, the directory's web site and the preferences.
    const std::pair<const char*, const char*> editButtons[] = {{"edit-cut-symbolic", "Cut"},
                                                                {"edit-copy-symbolic", "Copy"},
                                                                {"edit-paste-symbolic", "Paste"},
                                                                {nullptr, nullptr},
                                                                {"web-browser-symbolic", "Quorvel Home Page"},
                                                                {"preferences-system-symbolic", "Modify your Preferences"}};
    int index = 0;
    for (const auto& [icon, tip] : editButtons) {
        ++index;
        if (!icon) {
            Toolbar2.append(*Gtk::make_managed<Gtk::SeparatorToolItem>());
            continue;
        }
        Gtk::ToolButton* button = AddButton(Toolbar2, icon, tip);
        Toolbar2Buttons.push_back(button);
        connections_.push_back(button->signal_clicked().connect([this, index] { Toolbar2_ButtonClick(index); }));
    }

    // Band 4: the eight navigation buttons.
    const std::pair<const char*, const char*> navButtons[] = {
        {"go-previous-symbolic", "Go Back"},
        {"go-next-symbolic", "Go Forward"},
        {"process-stop-symbolic", "Stop"},
        {"view-refresh-symbolic", "Refresh"},
        {"document-print-symbolic", "Print"},
        {"system-search-symbolic", "Search Categories/Sites"},
        {"go-home-symbolic", "Home"},
        {"bookmark-new-symbolic", "Add Web Page to Personal Home Page"}};
    index = 0;
    for (const auto& [icon, tip] : navButtons) {
        ++index;
        Gtk::ToolButton* button = AddButton(Toolbar3, icon, tip);
        Toolbar3Buttons.push_back(button);
        connections_.push_back(button->signal_clicked().connect([this, index] { Toolbar3_ButtonClick(index); }));
    }

    // The second row: bands 2 to 4 in their fixed order, one height for the row.
    coolRow2_.set_size_request(-1, TwipsToPixels(kSecondRowHeight));
    coolRow2_.pack_start(Toolbar6, Gtk::PACK_SHRINK);
    coolRow2_.pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), Gtk::PACK_SHRINK);
    coolRow2_.pack_start(Toolbar2, Gtk::PACK_SHRINK);
    coolRow2_.pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), Gtk::PACK_SHRINK);
    coolRow2_.pack_start(Toolbar3, Gtk::PACK_EXPAND_WIDGET);
    CoolBar1.pack_start(coolRow1_, Gtk::PACK_SHRINK);
    CoolBar1.pack_start(coolRow2_, Gtk::PACK_SHRINK);
}

void frmMain::BuildTreePane() {
    // The caption strip: a read-only text in the menu's colours, never focused.
    Text1.set_text("Categories/Sites");
    Text1.set_editable(false);
    Text1.set_can_focus(false);
    Text1.set_has_frame(false);
    Text1.set_width_chars(16);
    auto* captionItem = Gtk::make_managed<Gtk::ToolItem>();
    captionItem->add(Text1);
    Toolbar4.append(*captionItem);
    Toolbar4.set_show_arrow(false);
    Toolbar4.get_style_context()->add_class("menubar");
    Toolbar4.set_size_request(-1, TwipsToPixels(kCaptionStripHeight));

    Toolbar5Buttons.push_back(AddButton(Toolbar5, "go-jump-symbolic", "Go to Site"));
    Toolbar5.append(*Gtk::make_managed<Gtk::SeparatorToolItem>());
    Toolbar5Buttons.push_back(AddButton(Toolbar5, "system-search-symbolic", "Search Sites"));
    Toolbar5.set_size_request(-1, TwipsToPixels(kCaptionStripHeight));
    connections_.push_back(Toolbar5Buttons[0]->signal_clicked().connect([this] { Toolbar5_ButtonClick(1); }));
    connections_.push_back(Toolbar5Buttons[1]->signal_clicked().connect([this] { Toolbar5_ButtonClick(3); }));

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
    // The C signal: gtkmm's would try to wrap our own model type, which has no C++ wrapper.
    rowExpandedId_ = g_signal_connect(tvwMain.gobj(), "row-expanded", G_CALLBACK(&frmMain::OnRowExpanded), this);
    connections_.push_back(
        tvwMain.signal_button_press_event().connect(sigc::mem_fun(*this, &frmMain::OnTreeButtonPress), false));
    connections_.push_back(tvwMain.signal_query_tooltip().connect(sigc::mem_fun(*this, &frmMain::OnTreeQueryTooltip)));

    Picture1.pack_start(Toolbar4, Gtk::PACK_SHRINK);
    Picture1.pack_start(Toolbar5, Gtk::PACK_SHRINK);
    Picture1.pack_start(treeScroll, Gtk::PACK_EXPAND_WIDGET);
}

void frmMain::BuildStatusBar() {
    sbPanel1.set_xalign(0);
    sbPanel1.set_ellipsize(Pango::ELLIPSIZE_END);
    sbPanel1.set_margin_start(4);
    sbPanel2.set_size_request(TwipsToPixels(kStatusPanel2Width), -1);
    pBar.set_margin_start(TwipsToPixels(kProgressInset));
    pBar.set_valign(Gtk::ALIGN_CENTER);
    pBar.set_size_request(-1, TwipsToPixels(kProgressBarHeight));
    pBar.set_no_show_all(true);
    sbPanel2.pack_start(pBar, Gtk::PACK_EXPAND_WIDGET);
    sbPanel3.set_size_request(TwipsToPixels(kStatusPanel3Width), -1);
    sbMain.set_size_request(-1, TwipsToPixels(kStatusBarHeight));
    sbMain.pack_start(sbPanel1, Gtk::PACK_EXPAND_WIDGET);
    sbMain.pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), Gtk::PACK_SHRINK);
    sbMain.pack_start(sbPanel2, Gtk::PACK_SHRINK);
    sbMain.pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), Gtk::PACK_SHRINK);
    sbMain.pack_start(sbPanel3, Gtk::PACK_SHRINK);
    UpdateClock();
    clock_ = Glib::signal_timeout().connect_seconds(
        [this] {
            UpdateClock();
            return true;
        },
        1);
}

void frmMain::UpdateClock() { sbPanel3.set_text(Glib::DateTime::create_now_local().format("%X")); }

// ---------------------------------------------------------------------------------------------
// Load and unload

void frmMain::Load(DirectoryTree tree) {
    tree_ = std::move(tree);
    model_ = NewDirectoryTreeModel(&tree_);
    gtk_tree_view_set_model(tvwMain.gobj(), model_);
    resize(640, 480);
    OpenStartPage();
    accordion_.Reset(tree_.Count());
    Timer1.disconnect();
    // The handle exists once the window is realized; record it before showing, as at load.
    realize();
    (void)services_.settings.SaveSetting(kAppName, kSectionData, kKeyHWnd, NativeHandle());
    show();
    // Showing gives the address box the focus, which selects its text; the start page's address
    // may already be in it (the page loads while the window is hidden) and stays unselected, as
    // when it arrives after the window is up.
    if (Gtk::Entry* entry = cmbURL.get_entry(); entry && entry->is_focus()) entry->select_region(0, 0);
}

void frmMain::OpenStartPage() {
    if (startPageOpened_) return;
    startPageOpened_ = true;
    pane_->Navigate(services_.appFolder + "home.htm");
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

// ---------------------------------------------------------------------------------------------
// Layout

void frmMain::LayoutPanes(int width, int height) {
    if (minimized_) return;
    const int widthTw = static_cast<int>(PixelsToTwips(width));
    const int heightTw = static_cast<int>(PixelsToTwips(height));
    const int coolTw = static_cast<int>(PixelsToTwips(CoolBar1.get_allocated_height()));
    const int statusTw = static_cast<int>(PixelsToTwips(sbMain.get_allocated_height()));
    MainFrame frame = FrameForPaneArea(widthTw, heightTw, coolTw, statusTw);
    frame.treeVisible = treeVisible_;
    frame.treeLeft = treeLeft_;
    frame.treeWidth = treeWidth_;
    frame.splitterLeft = splitterLeft_;
    auto layout = ResizeMainWindow(frame, minimized_);
    if (!layout) return;
    clientWidth_ = widthTw;
    if (layout->treeWidth != treeWidth_) {
        treeWidth_ = layout->treeWidth;
        // The minimum follows the tree pane's width; a new size request waits for the allocation
        // to end.
        minimumIdle_.disconnect();
        minimumIdle_ = Glib::signal_idle().connect([this] {
            ApplyMinimumSize();
            return false;
        });
    }
    browser_ = {layout->browserLeft, layout->browserWidth};

    panes.SetRect(Picture1, Pixels(treeLeft_, 0, treeWidth_, layout->treeHeight));
    panes.SetRect(picSplitter, Pixels(splitterLeft_, kSplitterTopOffset, kSplitterWidth, layout->splitterHeight));
    panes.SetRect(wbMain.widget(), Pixels(browser_.left, 0, browser_.width, layout->browserHeight));
    panes.SetRect(picShadow, Pixels(shadowLeft_, kShadowTopOffset, kShadowWidth, layout->shadowHeight));
    panes.SetRect(picFolks, Pixels(0, 0, kCreditsWidthTwips, kCreditsHeightTwips));
}

void frmMain::ApplyMinimumSize() {
    // The rule's minimum window size, taken back to the pane area (see FrameForPaneArea).
    const int coolTw = static_cast<int>(PixelsToTwips(CoolBar1.get_allocated_height()));
    const int statusTw = std::max(static_cast<int>(PixelsToTwips(sbMain.get_allocated_height())), kStatusBarHeight);
    const WindowSize minimum = MinimumWindowSize(treeWidth_, coolTw);
    panes.SetMinimum(TwipsToPixels(minimum.width - kBrowserRightMargin),
                     TwipsToPixels(minimum.height - coolTw - statusTw - kBrowserHeightAllowance));
}

bool frmMain::on_window_state_event(GdkEventWindowState* event) {
    // Nothing is laid out while minimised; restoring lays out the same size again.
    minimized_ = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return Gtk::Window::on_window_state_event(event);
}

void frmMain::SplitterPressed() { dragging_ = true; }

void frmMain::SplitterMoved(int xTwips) {
    if (!dragging_) return;
    if (!picShadow.get_visible()) {
        picShadow.show();
        if (auto window = picShadow.get_window()) window->raise();
    }
    shadowLeft_ = splitterLeft_ + xTwips;
    panes.Relayout();
}

void frmMain::SplitterReleased() {
    // A release without a drag still applies the shadow's last position.
    dragging_ = false;
    picShadow.hide();
    shadowLeft_ = ClampSplitter(shadowLeft_, clientWidth_);
    const SplitterPlacement placed = PlaceSplitter(shadowLeft_, kSplitterWidth, clientWidth_ + kBrowserRightMargin);
    splitterLeft_ = placed.splitterLeft;
    treeWidth_ = placed.treeWidth;
    if (treeVisible_) browser_ = {placed.browserLeft, placed.browserWidth};
    ApplyMinimumSize();
    panes.Relayout();
}

void frmMain::SetTreePaneVisible(bool visible) {
    if (visible) {
        browser_ = ShowTreePane(browser_, treeWidth_, splitterLeft_, kSplitterWidth);
        Picture1.show();
        picSplitter.show();
    } else {
        browser_ = HideTreePane(browser_, treeLeft_, treeWidth_, kSplitterWidth);
        Picture1.hide();
        picSplitter.hide();
    }
    treeVisible_ = visible;
    hideShowCaption_ = std::string(TreePaneCaption(visible));
    mnuHideShow.set_label(ToMnemonic(hideShowCaption_));
    panes.Relayout();
}

void frmMain::mnuHideShow_Click() { SetTreePaneVisible(!MenuHidesTreePane(hideShowCaption_)); }

void frmMain::Toolbar6_ButtonClick() { SetTreePaneVisible(!Picture1.get_visible()); }

void frmMain::mnuHideShowTool_Click() {
    const TipsState state = ToggleTreeTips(hideShowToolCaption_);
    tipsOn_ = state.tipsOn;
    hideShowToolCaption_ = std::string(state.caption);
    mnuHideShowTool.set_label(ToMnemonic(hideShowToolCaption_));
    tvwMain.set_has_tooltip(tipsOn_);
}

// ---------------------------------------------------------------------------------------------
// The tree

std::optional<std::size_t> frmMain::SelectedNode() {
    if (!model_) return std::nullopt;
    GtkTreeIter iter;
    GtkTreeModel* model = nullptr;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(tvwMain.gobj()), &model, &iter)) {
        return std::nullopt;
    }
    return DirectoryNodeOf(&iter);
}

void frmMain::OnRowExpanded(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer self) {
    static_cast<frmMain*>(self)->tvwMain_Expand(DirectoryNodeOf(iter));
}

void frmMain::tvwMain_Expand(std::size_t node) {
    if (!model_) return;
    const std::size_t previous = accordion_.LastExpanded();
    const auto collapse = accordion_.Expand(tree_, node);
    if (accordion_.LastExpanded() == previous) return;  // the same category again
    if (collapse && tree_.IsCategory(*collapse)) {
        GtkTreePath* path = DirectoryPathOf(tree_, *collapse);
        gtk_tree_view_collapse_row(tvwMain.gobj(), path);
        gtk_tree_path_free(path);
    }
    GtkTreePath* path = DirectoryPathOf(tree_, node);
    gtk_tree_view_scroll_to_cell(tvwMain.gobj(), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
}

bool frmMain::OnTreeButtonPress(GdkEventButton* event) {
    // The first click of a double-click has already selected the row under the pointer.
    if (event->type == GDK_2BUTTON_PRESS && event->button == 1) tvwMain_DblClick();
    return false;
}

void frmMain::tvwMain_DblClick() {
    const auto node = SelectedNode();
    if (!node) return;
    // On the other platform the tree view itself opens or closes a category on a double-click;
    // GTK's does not, so the window does it here.
    if (tree_.IsCategory(*node)) {
        GtkTreePath* path = DirectoryPathOf(tree_, *node);
        if (gtk_tree_view_row_expanded(tvwMain.gobj(), path)) {
            gtk_tree_view_collapse_row(tvwMain.gobj(), path);
        } else {
            gtk_tree_view_expand_row(tvwMain.gobj(), path, FALSE);
        }
        gtk_tree_path_free(path);
    }
    OpenSelectedSite();
}

void frmMain::OpenSelectedSite() {
    const auto node = SelectedNode();
    if (!node) return;
    const std::string_view tag = tree_.Tag(*node);
    if (IsOpenableTag(tag)) pane_->Navigate(std::string(tag));
}

void frmMain::Toolbar5_ButtonClick(int index) {
    switch (SitesBarButton(index)) {
        case SitesBarCommand::GoToSite: OpenSelectedSite(); break;
        case SitesBarCommand::Search: Command([](MainWindowCommands& c) { c.ShowSearch(); }); break;
        case SitesBarCommand::None: break;
    }
}

std::string frmMain::TreeTipFor(std::size_t node) {
    if (!tipsOn_ || !model_ || node < 1 || node > tree_.Count()) return "";
    GtkTreePath* path = DirectoryPathOf(tree_, node);
    GdkRectangle cell;
    gtk_tree_view_get_cell_area(tvwMain.gobj(), path, gtk_tree_view_get_column(tvwMain.gobj(), 0), &cell);
    gtk_tree_path_free(path);
    if (cell.height == 0) return "";  // not shown (its category is closed)
    const std::string text(tree_.Text(node));
    auto layout = tvwMain.create_pango_layout(text);
    int textWidth = 0, textHeight = 0;
    layout->get_pixel_size(textWidth, textHeight);
    int treeX = 0, treeY = 0;
    tvwMain.convert_bin_window_to_tree_coords(cell.x, cell.y, treeX, treeY);
    Gdk::Rectangle visible;
    tvwMain.get_visible_rect(visible);
    const int padding = 2;  // the text cell's own horizontal padding
    const bool cutOff = treeX + padding + textWidth > visible.get_x() + visible.get_width();
    return cutOff ? text : "";
}

bool frmMain::OnTreeQueryTooltip(int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
    if (!tipsOn_ || !model_ || keyboard) return false;
    int binX = 0, binY = 0;
    tvwMain.convert_widget_to_bin_window_coords(x, y, binX, binY);
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(tvwMain.gobj(), binX, binY, &path, nullptr, nullptr, nullptr)) return false;
    GtkTreeIter iter;
    std::string text;
    if (gtk_tree_model_get_iter(model_, &iter, path)) text = TreeTipFor(DirectoryNodeOf(&iter));
    if (!text.empty()) {
        tooltip->set_text(text);
        gtk_tree_view_set_tooltip_row(tvwMain.gobj(), tooltip->gobj(), path);
    }
    gtk_tree_path_free(path);
    return !text.empty();
}

// ---------------------------------------------------------------------------------------------
// Commands

void frmMain::GoHome() { pane_->Navigate(HomeTarget(services_.settings, services_.appFolder)); }

void frmMain::Toolbar3_ButtonClick(int index) {
    switch (NavigationButton(index)) {
        case NavigationCommand::Back: pane_->GoBack(); break;
        case NavigationCommand::Forward: pane_->GoForward(); break;
        case NavigationCommand::Stop: pane_->Stop(); break;
        case NavigationCommand::Refresh: pane_->Refresh(); break;
        case NavigationCommand::Print: Command([](MainWindowCommands& c) { c.Print(); }); break;
        case NavigationCommand::Search: Command([](MainWindowCommands& c) { c.ShowSearch(); }); break;
        case NavigationCommand::Home: GoHome(); break;
        case NavigationCommand::AddPage: Command([](MainWindowCommands& c) { c.ShowAddPagePopup(); }); break;
        case NavigationCommand::None: break;
    }
}

void frmMain::Toolbar2_ButtonClick(int index) {
    switch (EditBarButton(index)) {
        case EditBarCommand::Cut: Command([](MainWindowCommands& c) { c.Cut(); }); break;
        case EditBarCommand::Copy: Command([](MainWindowCommands& c) { c.Copy(); }); break;
        case EditBarCommand::Paste: Command([](MainWindowCommands& c) { c.Paste(); }); break;
        case EditBarCommand::DirectorySite: pane_->Navigate(config::kDirectorySiteURL); break;
        case EditBarCommand::Preferences: Command([](MainWindowCommands& c) { c.ShowPreferences(); }); break;
        case EditBarCommand::None: break;
    }
}

// ---------------------------------------------------------------------------------------------
// BrowserPaneView

std::string frmMain::AddressText() const { return const_cast<Gtk::ComboBoxText&>(cmbURL).get_entry_text(); }

void frmMain::SetAddressText(const std::string& text) {
    if (auto* entry = cmbURL.get_entry()) entry->set_text(text);
}

void frmMain::SetAddressList(const std::vector<std::string>& entries) {
    // Keep the typed text: removing the list entries must not clear the edit field.
    const std::string text = AddressText();
    cmbURL.remove_all();
    for (const std::string& entry : entries) cmbURL.append(entry);
    SetAddressText(text);
}

// ---------------------------------------------------------------------------------------------
// Credits

bool frmMain::on_key_press_event(GdkEventKey* event) {
    // Key preview: the window looks first, and the key still goes on to the focused control.
    if (!picFolks.get_visible()) {
        const char letter = gdk_keyval_to_upper(event->keyval) == GDK_KEY_C ? 'C' : '\0';
        if (IsCreditsKey(letter, event->state & GDK_CONTROL_MASK, event->state & GDK_MOD1_MASK)) ShowCredits();
    }
    return Gtk::Window::on_key_press_event(event);
}

namespace {

Cairo::RefPtr<Cairo::ImageSurface> DrawCreditsImage(int width, int height) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
    auto cr = Cairo::Context::create(surface);
    auto gradient = Cairo::LinearGradient::create(0, 0, 0, height);
    gradient->add_color_stop_rgb(0, 0.11, 0.33, 0.62);
    gradient->add_color_stop_rgb(1, 0.93, 0.55, 0.18);
    cr->set_source(gradient);
    cr->paint();
    auto text = [&](const char* line, double y, double size, bool bold) {
        cr->select_font_face("Sans", Cairo::FONT_SLANT_NORMAL, bold ? Cairo::FONT_WEIGHT_BOLD : Cairo::FONT_WEIGHT_NORMAL);
        cr->set_font_size(size);
        Cairo::TextExtents extents;
        cr->get_text_extents(line, extents);
        cr->move_to((width - extents.width) / 2 - extents.x_bearing, y);
        cr->set_source_rgb(1, 1, 1);
        cr->show_text(line);
    };
    text("Quorvel", height * 0.14, 26, true);
    text("made by the Quorvel team", height * 0.22, 11, false);
    const char* lines[] = {"Created By:", "the founders", "Web Effects:", "the design crew",
                           "Software Development:", "the engineers", "Site Design/Testing:", "the curators"};
    double y = height * 0.34;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        text(lines[i], y, i % 2 == 0 ? 12 : 11, i % 2 == 0);
        y += i % 2 == 0 ? 18 : 26;
    }
    return surface;
}

Cairo::RefPtr<Cairo::ImageSurface> CopyOf(const Cairo::RefPtr<Cairo::ImageSurface>& source) {
    auto copy = Cairo::ImageSurface::create(source->get_format(), source->get_width(), source->get_height());
    auto cr = Cairo::Context::create(copy);
    cr->set_source(source, 0, 0);
    cr->set_operator(Cairo::OPERATOR_SOURCE);
    cr->paint();
    return copy;
}

}  // namespace

void frmMain::ShowCredits() {
    const int width = TwipsToPixels(kCreditsWidthTwips);
    const int height = TwipsToPixels(kCreditsHeightTwips);
    if (!picSrc_) picSrc_ = DrawCreditsImage(width, height);
    folksImage_ = CopyOf(picSrc_);
    fadeFrame_.clear();
    background_ = 255;
    picFolks.show();
    if (auto window = picFolks.get_window()) window->raise();
    picFolks.queue_draw();
    Timer1.disconnect();
    Timer1 = Glib::signal_timeout().connect(
        [this] {
            FadeOutPicture();
            return false;  // the timer stops after its tick
        },
        creditsDelayMs_);
}

void frmMain::FadeOutPicture() {
    // What picFolks shows is saved, its image removed; each step then clears it to a darker grey
    // and draws the saved image ANDed with that grey. A timer drives the steps so the window
    // stays responsive during the fade.
    if (!folksImage_) return;
    fadeSaved_ = CopyOf(folksImage_);
    folksImage_.clear();
    fadeFrame_ = Cairo::ImageSurface::create(fadeSaved_->get_format(), fadeSaved_->get_width(),
                                             fadeSaved_->get_height());
    fadeLevels_ = FadeLevels();
    fadeIndex_ = 0;
    FadeStep();
    fadeTimer_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &frmMain::FadeStep), fadeStepMs_);
}

bool frmMain::FadeStep() {
    if (fadeIndex_ >= fadeLevels_.size()) {
        fadeSaved_.clear();
        fadeFrame_.clear();
        picFolks.hide();
        return false;
    }
    background_ = fadeLevels_[fadeIndex_++];
    fadeSaved_->flush();
    fadeFrame_->flush();
    AndImageWithGrey(fadeSaved_->get_data(), fadeFrame_->get_data(), fadeSaved_->get_width(), fadeSaved_->get_height(),
                     fadeSaved_->get_stride(), background_);
    fadeFrame_->mark_dirty();
    picFolks.queue_draw();
    return true;
}

bool frmMain::DrawCredits(const Cairo::RefPtr<Cairo::Context>& cr) {
    const double grey = background_ / 255.0;
    cr->set_source_rgb(grey, grey, grey);
    cr->paint();
    if (auto image = folksImage_ ? folksImage_ : fadeFrame_) {
        cr->set_source(image, 0, 0);
        cr->paint();
    }
    return true;
}

Cairo::RefPtr<Cairo::ImageSurface> frmMain::CreditsFrame() const { return folksImage_ ? folksImage_ : fadeFrame_; }

void frmMain::SetCreditsTiming(unsigned delayMs, unsigned stepMs) {
    creditsDelayMs_ = delayMs;
    fadeStepMs_ = stepMs;
}

}  // namespace quorvel
