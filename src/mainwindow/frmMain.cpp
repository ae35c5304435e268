#include "mainwindow/frmMain.h"

#include <algorithm>
#include <utility>

#include "QuorvelConfig.h"
#include "browser/LinkPolicy.h"
#include "common/I18n.h"
#include "common/RegularFile.h"
#include "homepage/AddSite.h"
#include "mainwindow/Mnemonic.h"
#include "platform/Accessible.h"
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
    : mnuBar(actions_),
      CoolBar1(actions_),
      wbMain(WebBrowser::OwnStartPage{services.HomeFolder() + "home.htm"}),
      picFolks(credits),
      chrome_(actions_, wbMain,
              {PaneKind::Main,
               {kStatusPanel2Width, kStatusPanel3Width, kStatusBarHeight, kProgressInset, kProgressBarHeight},
               services.dialogs,
               services.appFolder,
               links,
               {{&Picture1, [this] { Picture1.tvwMain.grab_focus(); }}}}),
      services_(services) {
    set_title(_("Quorvel"));
    CoolBar1.PutAddressBand(chrome_.Toolbar1);
    AddActions();
    // The parts go with the window.
    splitter_.signal_shadow_moved().connect([this] { panes.Relayout(); });
    splitter_.signal_released().connect(sigc::mem_fun(*this, &frmMain::SplitterPlaced));
    connections_.push_back(signal_event().connect(
        [this](GdkEvent* event) {
            return event->type == GDK_KEY_PRESS && splitter_.MovingByKeyboard() && splitter_.KeyPressed(event->key);
        },
        false));
    Picture1.signal_open_site().connect([this](const std::string& address) { pane().Navigate(address); });
    Picture1.signal_search().connect([this] { actions_.Activate("win.search"); });

    treeClip_.set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
    treeClip_.set_shadow_type(Gtk::SHADOW_NONE);
    NameScrollPane(treeClip_, _("Sites pane"));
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

    // Mail sites and mail links, and the addresses of the desktop's other applications. The
    // secondary windows' browsers take this from their opener and may outlive this window, so it
    // holds the program's services, not the window.
    wbMain.SetExternalLauncher([&services = services_](const std::string& address) {
        if (WhereAddressGoes(address) == AddressGoes::MailProgram) {
            LaunchMail(services.launcher, services.dialogs, address);
            return true;
        }
        return services.launcher.OpenWithDesktop(address).ok();
    });
    chrome_.BindEditMenu(mnuBar.menuEdit);
    // A page's full screen shows the page alone; the panes keep their places for its end.
    chrome_.HideInPageFullScreen({&mnuBar, &Frame1, &CoolBar1, &chrome_.sbMain, &treeClip_, &splitter_.picSplitter,
                                  &splitter_.grabZone, &splitter_.picShadow, &picFolks});
    connections_.push_back(chrome_.signal_page_only().connect([this](bool) { panes.Relayout(); }));
    ApplyMinimumSize();
}

frmMain::~frmMain() {
    for (auto& c : connections_) c.disconnect();
}

void frmMain::AddActions() {
    // The page's commands are the chrome's; these are the main window's own.
    auto command = [this](const char* name, void (MainWindowCommands::*show)()) {
        actions_.Add(name, [this, show] {
            if (commands_) (commands_->*show)();
        });
    };
    actions_.Add("win.menu-back", [this] { pane().GoBack(); });
    actions_.Add("win.menu-forward", [this] { pane().GoForward(); });
    actions_.Add("win.find", [this] { pageCommands().FindOnPage(); });
    actions_.Add("win.move-splitter", [this] { splitter_.BeginKeyboardMove(*this); });
    command("win.search", &MainWindowCommands::ShowSearch);
    command("win.history", &MainWindowCommands::ShowHistory);
    actions_.Add("win.close", [this] { UserClose(); });
    actions_.Add("win.exit", [this] { UserClose(); });
    // The tree pane's bar: "Go to Site" opens the site selected in the tree, "Search Sites" is
    // the window's search.
    actions_.Add("win.go-to-site", [this] { Picture1.Toolbar5_ButtonClick(1); });
    actions_.Bind(*Picture1.Toolbar5Buttons[0], "win.go-to-site");
    actions_.Bind(*Picture1.Toolbar5Buttons[1], "win.search");
    actions_.Add("win.home", [this] { GoHome(); });
    command("win.add-page", &MainWindowCommands::ShowAddPagePopup);
    actions_.Add("win.edit-bar-cut", [this] { pageCommands().Cut(); });
    actions_.Add("win.edit-bar-copy", [this] { pageCommands().Copy(); });
    actions_.Add("win.edit-bar-paste", [this] { pageCommands().Paste(); });
    actions_.Add("win.directory-site", [this] { pane().Navigate(config::kDirectorySiteURL); });
    command("win.preferences", &MainWindowCommands::ShowPreferences);
    actions_.Add("win.hide-show-tree", [this] { mnuHideShow_Click(); });
    actions_.Add("win.show-hide-sites", [this] { Toolbar6_ButtonClick(); });
    actions_.Add("win.tree-tips", [this] { mnuHideShowTool_Click(); });
    command("win.about", &MainWindowCommands::ShowAbout);
    command("win.uninstall", &MainWindowCommands::ShowUninstall);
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
    // The page alone on the screen; the rule's state stays as it was, for the page's end.
    if (chrome_.PageOnly()) {
        panes.SetRect(wbMain.area(), Gdk::Rectangle(0, 0, std::max(width, 1), std::max(height, 1)));
        return;
    }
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
    splitter_.Place(panes, widthTw, heightTw, layout->splitterHeight, layout->shadowHeight);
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
    return Gtk::ApplicationWindow::on_window_state_event(event);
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
    // F8 moves the splitter while it is shown; hidden, the key is the focused control's.
    actions_.Find("win.move-splitter")->set_enabled(visible);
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
    if (const char* action = NavigationButtonAction(index)) actions_.Activate(action);
}

void frmMain::Toolbar2_ButtonClick(int index) {
    if (const char* action = EditBarButtonAction(index)) actions_.Activate(action);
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
    // Key preview: the window looks first, and the key still goes on to the window's actions and
    // the focused control. The credits key is no command of the window's: it takes nothing away.
    if (!picFolks.Showing()) {
        const char letter = gdk_keyval_to_upper(event->keyval) == GDK_KEY_C ? 'C' : '\0';
        if (IsCreditsKey(letter, event->state & GDK_CONTROL_MASK, event->state & GDK_MOD1_MASK)) picFolks.Show();
    }
    return Gtk::ApplicationWindow::on_key_press_event(event);
}

}  // namespace quorvel
