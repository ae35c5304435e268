#include "browser/PageWindowGeometry.h"

#include <glibmm/main.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <utility>

namespace quorvel {

PageWindowGeometry::PageWindowGeometry(WebKitWebView* view, bool forNewWindow) : view_(view) {
    handlers_.Connect<&PageWindowGeometry::OnGeometryChanged>(webkit_web_view_get_window_properties(view),
                                                              "notify::geometry", this);
    if (!forNewWindow) return;
    creating_ = true;
    created_ = Glib::signal_idle().connect(sigc::track_obj(
                                               [this] {
                                                   creating_ = false;
                                                   return false;
                                               },
                                               *this),
                                           Glib::PRIORITY_HIGH);
}

PageWindowGeometry::~PageWindowGeometry() {
    if (resync_) resync_->cancel();
}

std::optional<PageWindowGeometry::Geometry> PageWindowGeometry::Current() const {
    WebKitWindowProperties* properties = webkit_web_view_get_window_properties(view_);
    if (!properties) return std::nullopt;
    GdkRectangle rect{};
    webkit_window_properties_get_geometry(properties, &rect);
    return Geometry{rect.x, rect.y, rect.width, rect.height};
}

std::optional<PageWindowGeometry::Geometry> PageWindowGeometry::Requested() const {
    const auto geometry = Current();
    if (!geometry || geometry->width <= 0 || geometry->height <= 0) return std::nullopt;
    return geometry;
}

void PageWindowGeometry::Resync(std::function<void()> done) {
    if (!resync_) resync_ = Gio::Cancellable::create();
    // WebKit changes its record only when a script moves or resizes the window, and a move
    // takes the window's own size: a move by nothing reads the frame into it. A script world of
    // our own keeps the page's scripts from seeing the call or replacing moveBy.
    webkit_web_view_evaluate_javascript(view_, "window.moveBy(0, 0)", -1, "quorvel-geometry", nullptr, resync_->gobj(),
                                        &PageWindowGeometry::Resynced, new std::function<void()>(std::move(done)));
}

void PageWindowGeometry::Resynced(GObject* view, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    // Cancelled: the browser is gone.
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) (*done)();
}

void PageWindowGeometry::OnGeometryChanged(WebKitWindowProperties*, GParamSpec*) {
    if (const auto geometry = Current()) changed_.emit(*geometry, creating_);
}

}  // namespace quorvel
