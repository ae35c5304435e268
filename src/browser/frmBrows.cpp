#include "browser/frmBrows.h"

#include <algorithm>

#include "browser/BrowserBars.h"
#include "common/I18n.h"
#include "platform/Twips.h"

namespace quorvel {

namespace {
// The classic window's status panels: the progress bar's panel, the clock's panel and the bar's
// height; the progress bar sits 20 twips into its panel at its natural height.
constexpr StatusBar::Twips kStatusBar{1800, 1200, 330, 20, 0};
constexpr int kAddressMinimumChars = 6;
constexpr int kWindowIconSize = 32;

Glib::RefPtr<Gtk::Application> RunningApplication() {
    return Glib::RefPtr<Gtk::Application>::cast_dynamic(Gio::Application::get_default());
}

int PreferredHeight(const Gtk::Widget& widget) {
    int minimum = 0, natural = 0;
    widget.get_preferred_height(minimum, natural);
    return natural;
}
}  // namespace

frmBrows::frmBrows(WebBrowser& opener, SecondaryWindowOwner& owner)
    : mnuFile(_("_File"), true),
      mnuOpen(_("_Open a file"), true),
      mnuPrint(_("_Print"), true),
      mnuExit(_("E_xit"), true),
      mnuEdit(_("_Edit"), true),
      mnuCut(_("Cu_t"), true),
      mnuCopy(_("_Copy"), true),
      mnuPaste(_("_Paste"), true),
      mnuSelectAll(_("Select _All"), true),
      mnuPreferences(_("P_references"), true),
      mnuView(_("_View"), true),
      mnuHistory(_("_History"), true),
      mnuViewSource(_("View Page _Source"), true),
      mnuHelp(_("_Help"), true),
      mnuShortcuts(_("_Keyboard Shortcuts"), true),
      mnuAbout(_("_About Quorvel"), true),
      owner_(owner),
      host_(owner.host()),
      wbMain(WebBrowser::RelatedTo{opener}),
      chrome_(actions_, wbMain,
              {PaneKind::Secondary, kStatusBar, owner.host().dialogs(), owner.host().AppFolder(), owner.links()}) {
    // Named after its form, as the program's other windows are.
    set_name("frmBrows");
    set_title(_("Quorvel"));
    set_default_size(640, 480);
    AddActions();
    BuildMenus();
    BuildBars();
    layout_.pack_start(mnuBar, Gtk::PACK_SHRINK);
    layout_.pack_start(CoolBar1, Gtk::PACK_SHRINK);
    layout_.pack_start(wbMain.area(), Gtk::PACK_EXPAND_WIDGET);
    layout_.pack_start(chrome_.sbMain, Gtk::PACK_SHRINK);
    add(layout_);
    layout_.show_all();
    // Never smaller than the minimum in either direction: the window manager holds it there.
    const int minimum = TwipsToPixels(kSecondaryMinimumTwips);
    set_size_request(minimum, minimum);

    chrome_.BindEditMenu(menuEdit_);
    chrome_.HideInPageFullScreen({&mnuBar, &CoolBar1, &chrome_.sbMain});
    chrome_.signal_start_fitting_timer().connect(sigc::mem_fun(*this, &frmBrows::StartFittingTimer));
    pane().signal_on_quit().connect(sigc::mem_fun(*this, &frmBrows::RequestClose));
    wbMain.signal_ready_to_show().connect(sigc::mem_fun(*this, &frmBrows::OnReadyToShow));
    // The window's icon is the page's site's, and the program's while the page has none.
    wbMain.signal_site_icon_changed().connect([this] {
        auto icon = wbMain.SiteIcon(kWindowIconSize);
        gtk_window_set_icon(GTK_WINDOW(gobj()), icon ? icon->gobj() : nullptr);
    });
    wbMain.signal_window_geometry().connect(sigc::mem_fun(*this, &frmBrows::OnWindowGeometry));
    // A link to a file opened in a new window leaves the window empty; its opener shows the download.
    wbMain.signal_first_load_downloaded().connect(sigc::mem_fun(*this, &frmBrows::Unload));
    // Loading: the fitting timer runs from now on.
    StartFittingTimer();
    // An open window keeps the program running, as the main window does.
    if (auto app = RunningApplication()) app->add_window(*this);
}

frmBrows::~frmBrows() = default;

void frmBrows::AddActions() {
    // The page's commands are the chrome's; these are the window's own.
    actions_.Add("win.close", sigc::mem_fun(*this, &frmBrows::RequestClose));
    actions_.Add("win.exit", sigc::mem_fun(*this, &frmBrows::RequestClose));
    actions_.Add("win.home", [this] {
        if (auto home = host_.HomeAddress()) pane().Navigate(*home);
    });
    actions_.Add("win.search-links", [this] { host_.ShowSearch(*this); });
    actions_.Add("win.preferences", [this] { host_.ShowPreferences(*this); });
    actions_.Add("win.about", [this] { host_.ShowAbout(*this); });
    actions_.Add("win.history", [this] { host_.ShowHistory(*this); });
}

void frmBrows::BuildMenus() {
    auto add = [this](Gtk::Menu& menu, Gtk::MenuItem& item, const char* action) {
        menu.append(item);
        actions_.Bind(item, action);
    };
    auto separator = [](Gtk::Menu& menu) { menu.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>()); };
    add(menuFile_, mnuOpen, "win.open");
    separator(menuFile_);
    add(menuFile_, mnuPrint, "win.print");
    separator(menuFile_);
    add(menuFile_, mnuExit, "win.exit");
    mnuFile.set_submenu(menuFile_);
    add(menuEdit_, mnuCut, "win.cut");
    add(menuEdit_, mnuCopy, "win.copy");
    add(menuEdit_, mnuPaste, "win.paste");
    separator(menuEdit_);
    add(menuEdit_, mnuSelectAll, "win.select-all");
    separator(menuEdit_);
    add(menuEdit_, mnuPreferences, "win.preferences");
    mnuEdit.set_submenu(menuEdit_);
    add(menuView_, mnuHistory, "win.history");
    add(menuView_, mnuViewSource, "win.view-source");
    mnuView.set_submenu(menuView_);
    add(menuHelp_, mnuShortcuts, "win.show-help-overlay");
    add(menuHelp_, mnuAbout, "win.about");
    mnuHelp.set_submenu(menuHelp_);
    for (Gtk::MenuItem* top : {&mnuFile, &mnuEdit, &mnuView, &mnuHelp}) mnuBar.append(*top);
}

void frmBrows::BuildBars() {
    // Band 1: the address bar with its "Go" button. The address box takes the width the window
    // gives it: left at the entry's own minimum, it would hold the window above its minimum width.
    if (Gtk::Entry* entry = chrome_.cmbURL.get_entry()) entry->set_width_chars(kAddressMinimumChars);
    // Band 2: the seven navigation buttons; their texts are their tips.
    Toolbar3.set_toolbar_style(Gtk::TOOLBAR_ICONS);
    Toolbar3.set_icon_size(Gtk::ICON_SIZE_SMALL_TOOLBAR);
    const struct {
        const char* icon;
        const char* tip;
        const char* action;
    } buttons[] = {{"go-previous-symbolic", _("Go Back"), "win.go-back"},
                   {"go-next-symbolic", _("Go Forward"), "win.go-forward"},
                   {"process-stop-symbolic", _("Stop"), "win.stop"},
                   {"view-refresh-symbolic", _("Refresh"), "win.reload"},
                   {"document-print-symbolic", _("Print"), "win.print"},
                   {"system-search-symbolic", _("Search Links"), "win.search-links"},
                   {"go-home-symbolic", _("Home"), "win.home"}};
    for (const auto& [icon, tip, action] : buttons) {
        auto* button = AddToolButton(Toolbar3, icon, tip);
        actions_.Bind(*button, action);
        Toolbar3Buttons.push_back(button);
    }
    // Nothing to go back or forward to yet.
    chrome_.keys().SetBackEnabled(false);
    chrome_.keys().SetForwardEnabled(false);
    CoolBar1.pack_start(chrome_.Toolbar1, Gtk::PACK_SHRINK);
    CoolBar1.pack_start(Toolbar3, Gtk::PACK_SHRINK);
}

SecondaryBars frmBrows::Bars() const {
    return {PixelsToTwips(PreferredHeight(CoolBar1)), PixelsToTwips(PreferredHeight(chrome_.sbMain))};
}

WindowFrame frmBrows::Frame() const {
    // The window's size is its client area: the frame is the menu bar alone.
    return {0, PixelsToTwips(PreferredHeight(mnuBar))};
}

PixelRect frmBrows::OwnFrame() const {
    PixelRect frame;
    get_position(frame.x, frame.y);
    get_size(frame.width, frame.height);
    return frame;
}

RequestedSize frmBrows::LaidOutBrowser() const {
    const PixelRect frame = OwnFrame();
    const SecondaryLayout layout =
        LayoutForWindow({PixelsToTwips(frame.width), PixelsToTwips(frame.height)}, Bars(), Frame());
    return {TwipsToPixels(layout.browser.width), TwipsToPixels(layout.browser.height)};
}

PixelRect frmBrows::WorkArea() {
    auto display = Gdk::Display::get_default();
    GdkMonitor* monitor = get_window() ? gdk_display_get_monitor_at_window(display->gobj(), get_window()->gobj())
                                       : gdk_display_get_primary_monitor(display->gobj());
    if (!monitor) monitor = gdk_display_get_monitor(display->gobj(), 0);
    GdkRectangle area{0, 0, 0, 0};
    if (monitor) gdk_monitor_get_workarea(monitor, &area);
    return {area.x, area.y, area.width, area.height};
}

PixelRect frmBrows::OuterFrame() {
    PixelRect frame = OwnFrame();
    // What the window manager draws around the window is not part of its size.
    if (get_window() && get_visible()) {
        GdkRectangle outer{};
        gdk_window_get_frame_extents(get_window()->gobj(), &outer);
        frame = {outer.x, outer.y, std::max(frame.width, outer.width), std::max(frame.height, outer.height)};
    }
    return frame;
}

void frmBrows::ResizeAroundBrowser(const RequestedSize& browser) {
    const PixelRect area = WorkArea();
    const PixelRect outer = OuterFrame(), own = OwnFrame();
    const int decorationWidth = outer.width - own.width, decorationHeight = outer.height - own.height;
    const TwipSize largest{PixelsToTwips(area.width - decorationWidth), PixelsToTwips(area.height - decorationHeight)};
    const TwipSize window =
        WindowForBrowser({PixelsToTwips(browser.width), PixelsToTwips(browser.height)}, Bars(), Frame(), largest);
    const int w = TwipsToPixels(window.width), h = TwipsToPixels(window.height);
    if (!shown_) {
        set_default_size(w, h);
        return;
    }
    resize(w, h);
    // Grown where it stands, it may reach past the work area's edge: it moves back within.
    const PixelRect grown{outer.x, outer.y, w + decorationWidth, h + decorationHeight};
    const PixelRect placed = KeepWithin(grown, area);
    if (placed.x != grown.x || placed.y != grown.y) move(placed.x, placed.y);
}

void frmBrows::OnWindowGeometry(const WebBrowser::Geometry& geometry, bool windowFeatures) {
    requests_.Report({geometry.x, geometry.y, geometry.width, geometry.height}, windowFeatures, OwnFrame());
}

void frmBrows::ResyncIfNeeded() {
    if (closing_ || !requests_.NeedsResync(OwnFrame())) return;
    requests_.ResyncStarted();
    wbMain.ResyncWindowGeometry([this] { requests_.ResyncDone(OwnFrame()); });
}

void frmBrows::OnReadyToShow() {
    if (shown_ || closing_) return;  // WebKit may say so twice
    // The window opens at 640 x 480, or fitted around the browser size the page asked for.
    if (const auto request = requests_.Take()) ResizeAroundBrowser(BrowserForRequest(*request, LaidOutBrowser()));
    requests_.Shown();
    shown_ = true;
    show();
}

// The classic window also polled every 100 ms for a hidden browser control. A page cannot hide
// its WebKit view, and its window.close() arrives as OnQuit, so there is no such poll here.
void frmBrows::StartFittingTimer() {
    if (timer1_.connected()) return;
    timer1_ = Glib::signal_timeout().connect(sigc::track_obj(
                                                 [this] {
                                                     FitWindow();
                                                     return true;
                                                 },
                                                 *this),
                                             1000);
}

void frmBrows::FitWindow() {
    if (!shown_ || closing_) return;
    if (!FitsOnTick(state_)) return;
    // The control keeps the size the layout gives it until the page asks for another
    // (window.resizeTo); the window then grows or shrinks around it.
    if (const auto request = requests_.Take()) ResizeAroundBrowser(BrowserForRequest(*request, LaidOutBrowser()));
    ResyncIfNeeded();
}

void frmBrows::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::ApplicationWindow::on_size_allocate(allocation);
    // Resized by the user or fitted by the timer: the engine's record no longer says so.
    if (shown_) ResyncIfNeeded();
}

bool frmBrows::on_window_state_event(GdkEventWindowState* event) {
    const auto state = event->new_window_state;
    if (state & GDK_WINDOW_STATE_ICONIFIED) {
        state_ = SecondaryWindowState::Minimized;
    } else if (state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) {
        state_ = SecondaryWindowState::Maximized;
    } else {
        state_ = SecondaryWindowState::Normal;
    }
    return Gtk::ApplicationWindow::on_window_state_event(event);
}

bool frmBrows::on_delete_event(GdkEventAny*) {
    RequestClose();
    return true;
}

void frmBrows::RequestClose() {
    if (closing_ || !host_.MayClose(*this)) return;
    Unload();
}

void frmBrows::Unload() {
    if (closing_) return;
    closing_ = true;
    timer1_.disconnect();
    chrome_.sbMain.StopClock();
    hide();
    if (auto app = RunningApplication()) app->remove_window(*this);
    owner_.Closed(*this);
}

void frmBrows::ShowAddress(const std::string& address) {
    // No page asked for this window, so none will say it is ready to be shown.
    shown_ = true;
    show();
    pane().Navigate(address);
}

}  // namespace quorvel
