#include "browser/PlainBrowserWindow.h"

#include <algorithm>
#include <vector>

#include "platform/Twips.h"
#include "platform/WindowLifetime.h"

namespace quorvel {

namespace {
// The smallest secondary browser window, in either direction.
constexpr double kMinimumTwips = 4000;

std::vector<std::unique_ptr<PlainBrowserWindow>>& Windows() {
    // Never destroyed: windows still open at exit must not be torn down after GTK is gone.
    static auto* windows = new std::vector<std::unique_ptr<PlainBrowserWindow>>;
    return *windows;
}

Glib::RefPtr<Gtk::Application> RunningApplication() {
    return Glib::RefPtr<Gtk::Application>::cast_dynamic(Gio::Application::get_default());
}
}  // namespace

PlainBrowserWindow::PlainBrowserWindow(WebBrowser& opener)
    : wbMain(WebBrowser::RelatedTo{opener}), pane_(PaneKind::Secondary, wbMain, *this) {
    // The shut-down of the main window leaves windows of this name open.
    set_name("frmBrows");
    set_title("Quorvel");
    set_default_size(640, 480);
    add(wbMain.widget());
    wbMain.widget().show();
    pane_.signal_on_quit().connect(sigc::mem_fun(*this, &PlainBrowserWindow::Close));
    wbMain.signal_ready_to_show().connect(sigc::mem_fun(*this, &PlainBrowserWindow::OnReadyToShow));
    // An open window keeps the program running, as the main window does.
    if (auto app = RunningApplication()) app->add_window(*this);
}

PlainBrowserWindow::~PlainBrowserWindow() = default;

void PlainBrowserWindow::OnReadyToShow() {
    if (shown_ || closing_) return;  // WebKit may say so twice
    shown_ = true;
    // A size the page asked for is taken for the view; a link with a new-window target reports a
    // token 100 x 100, and anything below a secondary window's minimum keeps the usual size.
    const int minimum = TwipsToPixels(kMinimumTwips);
    if (auto geometry = wbMain.RequestedGeometry(); geometry && geometry->width >= minimum && geometry->height >= minimum) {
        set_default_size(geometry->width, geometry->height);
    }
    show();
}

bool PlainBrowserWindow::on_delete_event(GdkEventAny*) {
    Close();
    return true;
}

void PlainBrowserWindow::Close() {
    if (closing_) return;
    closing_ = true;
    hide();
    if (auto app = RunningApplication()) app->remove_window(*this);
    PlainBrowserWindows::Release(this);
}

WebBrowser* PlainBrowserWindows::Open(WebBrowser& opener) {
    Windows().push_back(std::make_unique<PlainBrowserWindow>(opener));
    return &Windows().back()->browser();
}

std::size_t PlainBrowserWindows::Count() { return Windows().size(); }

PlainBrowserWindow* PlainBrowserWindows::Newest() { return Windows().empty() ? nullptr : Windows().back().get(); }

void PlainBrowserWindows::Release(PlainBrowserWindow* window) {
    auto& windows = Windows();
    auto it = std::find_if(windows.begin(), windows.end(), [window](const auto& w) { return w.get() == window; });
    if (it == windows.end()) return;
    // Not inside the handler (OnQuit, delete event) that closes it.
    DestroyLater(std::move(*it));
    windows.erase(it);
}

void PlainBrowserWindows::DestroyAll() { Windows().clear(); }

}  // namespace quorvel
