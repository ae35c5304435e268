#include "mainwindow/frmMain.h"

#include <algorithm>
#include <utility>

#include "QuorvelConfig.h"
#include "common/I18n.h"
#include "common/RegularFile.h"
#include "homepage/AddSite.h"
#include "mainwindow/Mnemonic.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"
#include "preferences/HomeRule.h"

namespace quorvel {
namespace {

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

frmMain::frmMain(Services& services, PaneLinks links, CreditsTiming credits)
    : accel_(Gtk::AccelGroup::create()),
      mnuBar(accel_),
      picFolks(credits),
      chrome_(*this, wbMain,
              {PaneKind::Main,
               {kStatusPanel2Width, kStatusPanel3Width, kStatusBarHeight, kProgressInset, kProgressBarHeight},
               services.dialogs,
               services.appFolder,
               links}),
      services_(services) {
    set_title(_("Quorvel"));
    add_accel_group(accel_);
    CoolBar1.PutAddressBand(chrome_.Toolbar1);
    chrome_.BindNavigationButtons(*CoolBar1.Toolbar3Buttons[0], *CoolBar1.Toolbar3Buttons[1]);
    ConnectMenus();
    ConnectCoolBar();
    // The parts go with the window.
    splitter_.signal_shadow_moved().connect([this] { panes.Relayout(); });
    splitter_.signal_released().connect(sigc::mem_fun(*this, &frmMain::SplitterPlaced));
    connections_.push_back(signal_event().connect(
        [this](GdkEvent* event) {
            return event->type == GDK_KEY_PRESS && splitter_.MovingByKeyboard() && splitter_.KeyPressed(event->key);
        },
        false));
    Picture1.signal_open_site().connect([this](const std::string& address) { pane().Navigate(address); });
    Picture1.signal_search().connect([this] { Command([](MainWindowCommands& c) { c.ShowSearch(); }); });

    treeClip_.set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
    treeClip_.set_shadow_type(Gtk::SHADOW_NONE);
    treeClip_.add(Picture1);
    if (auto* viewport = dynamic_cast<Gtk::Viewport*>(treeClip_.get_child()))
        viewport->set_shadow_type(Gtk::SHADOW_NONE);
    panes.Put(treeClip_);
    panes.Put(splitter_.picSplitter);
    panes.Put(wbMain.area());
    panes.Put(splitter_.picShadow);
    panes.Put(splitter_.grabZone);
    panes.Put(picFolks);
    // Not while the window's parts are destroyed.
    connections_.push_back(panes.signal_allocate().connect(sigc::mem_fun(*this, &frmMain::LayoutPanes)));

    layout_.pack_start(mnuBar, Gtk::PACK_SHRINK);
    layout_.pack_start(Frame1, Gtk::PACK_SHRINK);
    layout_.pack_start(CoolBar1, Gtk::PACK_SHRINK);
    layout_.pack_start(panes, Gtk::PACK_EXPAND_WIDGET);
    layout_.pack_start(chrome_.sbMain, Gtk::PACK_SHRINK);
    add(layout_);
    layout_.show_all();

    // Mail sites and mail links. The secondary windows' browsers take this from their opener and
    // may outlive this window, so it holds the program's services, not the window.
    wbMain.SetExternalLauncher([&services = services_](const std::string& address) {
        LaunchMail(services.launcher, services.dialogs, address);
    });
    // Ctrl+W closes the main window as its Exit command does; Ctrl+Q ends the whole program.
    chrome_.keys().onCloseWindow = [this] { UserClose(); };
    chrome_.keys().onEndSession = [this] {
        if (host_) host_->Quit();
    };
    chrome_.commands().BindEditMenu(mnuBar.menuEdit, mnuBar.mnuCut, mnuBar.mnuCopy, mnuBar.mnuPaste);
    ApplyMinimumSize();
}

frmMain::~frmMain() {
    for (auto& c : connections_) c.disconnect();
}

void frmMain::ConnectMenus() {
    MainMenuBar& m = mnuBar;
    auto on = [this](Gtk::MenuItem& item, std::function<void()> handler) {
        connections_.push_back(item.signal_activate().connect(std::move(handler)));
    };
    on(m.mnuOpen, [this] { pageCommands().OpenFile(); });
    on(m.mnuPrint, [this] { pageCommands().Print(); });
    on(m.mnuExit, [this] { UserClose(); });
    on(m.mnuCut, [this] { pageCommands().Cut(); });
    on(m.mnuCopy, [this] { pageCommands().Copy(); });
    on(m.mnuPaste, [this] { pageCommands().Paste(); });
    on(m.mnuSelectAll, [this] { pageCommands().SelectAll(); });
    on(m.mnuPreferences, [this] { Command([](MainWindowCommands& c) { c.ShowPreferences(); }); });
    on(m.mnuSearch, [this] { Command([](MainWindowCommands& c) { c.ShowSearch(); }); });
    on(m.mnuHideShow, [this] { mnuHideShow_Click(); });
    on(m.mnuFind, [this] { pageCommands().FindOnPage(); });
    on(m.mnuBack, [this] { pane().GoBack(); });
    on(m.mnuForward, [this] { pane().GoForward(); });
    on(m.mnuHideShowTool, [this] { mnuHideShowTool_Click(); });
    on(m.mnuAbout, [this] { Command([](MainWindowCommands& c) { c.ShowAbout(); }); });
    on(m.mnuUninstall, [this] { Command([](MainWindowCommands& c) { c.ShowUninstall(); }); });
}

void frmMain::ConnectCoolBar() {
    CoolBar& bar = CoolBar1;
    connections_.push_back(bar.Toolbar6Button->signal_clicked().connect([this] { Toolbar6_ButtonClick(); }));
    // The edit bar's buttons are 1 to 3, 5 and 6: a separator stands at 4.
    for (std::size_t i = 0; i < bar.Toolbar2Buttons.size(); ++i) {
        const int index = static_cast<int>(i < 3 ? i + 1 : i + 2);
        connections_.push_back(
            bar.Toolbar2Buttons[i]->signal_clicked().connect([this, index] { Toolbar2_ButtonClick(index); }));
    }
    for (std::size_t i = 0; i < bar.Toolbar3Buttons.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        connections_.push_back(
            bar.Toolbar3Buttons[i]->signal_clicked().connect([this, index] { Toolbar3_ButtonClick(index); }));
    }
}

// ---------------------------------------------------------------------------------------------
// Load and unload

void frmMain::Load(DirectoryTree tree) {
    Picture1.Attach(std::move(tree));
    resize(640, 480);
    OpenStartPage();
    // The handle exists once the window is realized; record it before showing, as at load. A
    // Wayland surface, whose id is the handle there, is made only as the window is shown.
    realize();
    if (KindOfDisplay() == DisplayKind::Wayland) show();
    (void)services_.settings.SaveSetting(kAppName, kSectionData, kKeyHWnd, NativeHandle());
    show();
    // Showing gives the address box the focus, which selects its text; the start page's address
    // may already be in it (the page loads while the window is hidden) and stays unselected, as
    // when it arrives after the window is up.
    if (Gtk::Entry* entry = chrome_.cmbURL.get_entry(); entry && entry->is_focus()) entry->select_region(0, 0);
    if (std::exchange(startPageRefused_, false))
        TellPageNotRead(services_.dialogs, services_.HomeFolder() + "home.htm");
}

void frmMain::OpenStartPage() {
    if (startPageOpened_) return;
    startPageOpened_ = true;
    // A page that is no file is not handed to the engine; the user is told once the window is
    // up (Load), not over the splash.
    startPageRefused_ = IsSpecialFile(services_.HomeFolder() + "home.htm");
    if (!startPageRefused_) pane().Navigate(services_.HomeFolder() + "home.htm");
}

std::string frmMain::NativeHandle() { return NativeWindowHandle(*this); }

DirectoryTree& frmMain::tree() { return Picture1.tree(); }

void frmMain::DetachTree() { Picture1.Detach(); }

bool frmMain::on_delete_event(GdkEventAny*) {
    UserClose();
    return true;  // the window goes away at the end of the unload, not now
}

void frmMain::UserClose() {
    if (unloading_) return;
    if (host_ && !host_->MayClose()) return;
    Unload();
}

void frmMain::Unload() {
    if (unloading_) return;
    unloading_ = true;
    (void)services_.settings.SaveSetting(kAppName, kSectionData, kKeyHWnd, "");
    hide();
    if (!host_) return;
    host_->UnloadOtherWindows();
    host_->ShowUnloadNotice([this] {
        if (host_) host_->Unloaded();
    });
}

// ---------------------------------------------------------------------------------------------
// Layout

void frmMain::LayoutPanes(int width, int height) {
    if (minimized_) return;
    const int widthTw = static_cast<int>(PixelsToTwips(width));
    const int heightTw = static_cast<int>(PixelsToTwips(height));
    const int coolTw = static_cast<int>(PixelsToTwips(CoolBar1.get_allocated_height()));
    const int statusTw = static_cast<int>(PixelsToTwips(chrome_.sbMain.get_allocated_height()));
    MainFrame frame = FrameForPaneArea(widthTw, heightTw, coolTw, statusTw);
    frame.treeVisible = treeVisible_;
    frame.treeLeft = treeLeft_;
    frame.treeWidth = treeWidth_;
    frame.splitterLeft = splitter_.Left();
    auto layout = ResizeMainWindow(frame, minimized_);
    if (!layout) return;
    treeWidth_ = layout->treeWidth;
    // The minimum follows the tree pane's width and the window's size; a new size request waits
    // for the allocation to end.
    if (!minimumIdle_.connected()) {
        minimumIdle_ = Glib::signal_idle().connect(sigc::track_obj(
            [this] {
                ApplyMinimumSize();
                return false;
            },
            *this));
    }
    browser_ = {layout->browserLeft, layout->browserWidth};

    panes.SetRect(treeClip_, Pixels(treeLeft_, 0, treeWidth_, layout->treeHeight));
    splitter_.Place(panes, widthTw, layout->splitterHeight, layout->shadowHeight);
    panes.SetRect(wbMain.area(), Pixels(browser_.left, 0, browser_.width, layout->browserHeight));
    panes.SetRect(picFolks, Pixels(0, 0, kCreditsWidthTwips, kCreditsHeightTwips));
}

void frmMain::ApplyMinimumSize() {
    // The rule's minimum window size, taken back to the pane area (see FrameForPaneArea).
    const int coolTw = static_cast<int>(PixelsToTwips(CoolBar1.get_allocated_height()));
    const int statusTw =
        std::max(static_cast<int>(PixelsToTwips(chrome_.sbMain.get_allocated_height())), kStatusBarHeight);
    const WindowSize minimum = MinimumWindowSize(treeWidth_, coolTw);
    int width = TwipsToPixels(minimum.width - kBrowserRightMargin);
    // The rule holds the window at its minimum when it is resized; moving the splitter never
    // resizes the window, so a tree pane that leaves less than the rule asks holds the window
    // where it stands until it grows.
    if (const int current = panes.get_allocated_width(); current > 1) width = std::min(width, current);
    panes.SetMinimum(width, TwipsToPixels(minimum.height - coolTw - statusTw - kBrowserHeightAllowance));
}

bool frmMain::on_window_state_event(GdkEventWindowState* event) {
    // Nothing is laid out while minimised; restoring lays out the same size again.
    minimized_ = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return Gtk::Window::on_window_state_event(event);
}

void frmMain::SplitterPressed() { splitter_.Pressed(); }
void frmMain::SplitterMoved(int xTwips) { splitter_.Moved(xTwips); }
void frmMain::SplitterReleased() { splitter_.Released(); }

void frmMain::SplitterPlaced(const SplitterPlacement& placed) {
    treeWidth_ = placed.treeWidth;
    if (treeVisible_) browser_ = {placed.browserLeft, placed.browserWidth};
    ApplyMinimumSize();
    panes.Relayout();
}

void frmMain::SetTreePaneVisible(bool visible) {
    if (visible) {
        browser_ = ShowTreePane(browser_, treeWidth_, splitter_.Left(), kSplitterWidth);
        Picture1.show();
        treeClip_.show();
        splitter_.SetVisible(true);
    } else {
        browser_ = HideTreePane(browser_, treeLeft_, treeWidth_, kSplitterWidth);
        Picture1.hide();
        treeClip_.hide();
        splitter_.SetVisible(false);
    }
    treeVisible_ = visible;
    hideShowCaption_ = std::string(TreePaneCaption(visible));
    mnuBar.mnuHideShow.set_label(ToMnemonic(_(hideShowCaption_.c_str())));
    panes.Relayout();
}

void frmMain::mnuHideShow_Click() { SetTreePaneVisible(!MenuHidesTreePane(hideShowCaption_)); }

void frmMain::Toolbar6_ButtonClick() { SetTreePaneVisible(!Picture1.get_visible()); }

void frmMain::mnuHideShowTool_Click() {
    const TipsState state = ToggleTreeTips(hideShowToolCaption_);
    hideShowToolCaption_ = std::string(state.caption);
    mnuBar.mnuHideShowTool.set_label(ToMnemonic(_(hideShowToolCaption_.c_str())));
    Picture1.SetTipsOn(state.tipsOn);
}

// ---------------------------------------------------------------------------------------------
// The tree

bool frmMain::TreeTipsOn() const { return Picture1.TipsOn(); }
void frmMain::tvwMain_DblClick() { Picture1.tvwMain_DblClick(); }
void frmMain::Toolbar5_ButtonClick(int index) { Picture1.Toolbar5_ButtonClick(index); }
std::string frmMain::TreeTipFor(std::size_t node) { return Picture1.TreeTipFor(node); }

// ---------------------------------------------------------------------------------------------
// Commands

void frmMain::GoHome() {
    const std::string target = HomeTarget(services_.settings, services_.HomeFolder());
    if (target == services_.HomeFolder() + "home.htm" && !PageMayBeOpened(services_.dialogs, target)) return;
    pane().Navigate(target);
}

void frmMain::Toolbar3_ButtonClick(int index) {
    switch (NavigationButton(index)) {
        case NavigationCommand::Back: pane().GoBack(); break;
        case NavigationCommand::Forward: pane().GoForward(); break;
        case NavigationCommand::Stop: pane().Stop(); break;
        case NavigationCommand::Refresh: pane().Refresh(); break;
        case NavigationCommand::Print: pageCommands().Print(); break;
        case NavigationCommand::Search: Command([](MainWindowCommands& c) { c.ShowSearch(); }); break;
        case NavigationCommand::Home: GoHome(); break;
        case NavigationCommand::AddPage: Command([](MainWindowCommands& c) { c.ShowAddPagePopup(); }); break;
        case NavigationCommand::None: break;
    }
}

void frmMain::Toolbar2_ButtonClick(int index) {
    switch (EditBarButton(index)) {
        case EditBarCommand::Cut: pageCommands().Cut(); break;
        case EditBarCommand::Copy: pageCommands().Copy(); break;
        case EditBarCommand::Paste: pageCommands().Paste(); break;
        case EditBarCommand::DirectorySite: pane().Navigate(config::kDirectorySiteURL); break;
        case EditBarCommand::Preferences: Command([](MainWindowCommands& c) { c.ShowPreferences(); }); break;
        case EditBarCommand::None: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Operations for the rest of the program

std::string frmMain::CurrentAddress() const { return wbMain.LocationURL(); }
std::string frmMain::CurrentLocationName() const { return wbMain.LocationName(); }

void frmMain::ClosePrintDialog() { wbMain.ClosePrintDialog(); }

sigc::signal<void(const std::string&)>& frmMain::signal_page_loaded() { return wbMain.signal_document_complete(); }

// ---------------------------------------------------------------------------------------------
// Credits

bool frmMain::on_key_press_event(GdkEventKey* event) {
    // Key preview: the window looks first, and the key still goes on to the focused control.
    // F8 hands the splitter to the keyboard, as it does a paned window's handle.
    if (event->keyval == GDK_KEY_F8 && !(event->state & gtk_accelerator_get_default_mod_mask()) &&
        splitter_.BeginKeyboardMove(*this))
        return true;
    if (!picFolks.Showing()) {
        const char letter = gdk_keyval_to_upper(event->keyval) == GDK_KEY_C ? 'C' : '\0';
        if (IsCreditsKey(letter, event->state & GDK_CONTROL_MASK, event->state & GDK_MOD1_MASK)) picFolks.Show();
    }
    return Gtk::Window::on_key_press_event(event);
}

}  // namespace quorvel
