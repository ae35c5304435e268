#include "browser/PlainBrowserWindow.h"

#include <algorithm>
#include <vector>

namespace quorvel {

namespace {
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
    if (auto geometry = wbMain.RequestedGeometry()) {
        // The page asked for the size of its view; the window frame comes on top of it.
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
    // Destroyed from the main loop, not inside the handler (OnQuit, delete event) that closes it.
    Glib::signal_idle().connect_once([window] {
        auto& windows = Windows();
        auto it = std::find_if(windows.begin(), windows.end(), [window](const auto& w) { return w.get() == window; });
        if (it != windows.end()) windows.erase(it);
    });
}

void PlainBrowserWindows::DestroyAll() { Windows().clear(); }

}  // namespace quorvel
