#pragma once

#include <giomm/cancellable.h>
#include <sigc++/sigc++.h>

#include <functional>
#include <optional>

#include "common/SignalHandlers.h"

typedef struct _GAsyncResult GAsyncResult;
typedef struct _GObject GObject;
typedef struct _GParamSpec GParamSpec;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWindowProperties WebKitWindowProperties;

namespace quorvel {

// The engine's record of the place and size of a page's window, in pixels: what the page last
// asked for (window.open features, resizeTo, moveTo) or what Resync read.
class PageWindowGeometry : public sigc::trackable {
public:
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // view: the page, which outlives this. forNewWindow: the view was made for a page's new
    // window, to which the engine applies the page's window features right after the handler
    // of its "create" returns, before the main loop runs again; anything later is its own doing
    // or the page's.
    PageWindowGeometry(WebKitWebView* view, bool forNewWindow);
    ~PageWindowGeometry();
    PageWindowGeometry(const PageWindowGeometry&) = delete;
    PageWindowGeometry& operator=(const PageWindowGeometry&) = delete;

    // Absent while the record holds no size.
    [[nodiscard]] std::optional<Geometry> Requested() const;
    // Has the engine read the window's own place and size again into its record, as a page's
    // moveBy(0, 0) does; done runs once every report it caused has been raised (not after this
    // is gone).
    void Resync(std::function<void()> done);

    // The record changed (a side may be 0). windowFeatures: while the engine makes the browser
    // for a page's new window, where it reports the size and place the page's request named.
    sigc::signal<void(const Geometry&, bool)>& signal_changed() { return changed_; }

private:
    void OnGeometryChanged(WebKitWindowProperties* properties, GParamSpec* property);
    static void Resynced(GObject* view, GAsyncResult* result, gpointer done);
    // The record, sides of 0 included.
    [[nodiscard]] std::optional<Geometry> Current() const;

    WebKitWebView* view_;
    bool creating_ = false;  // the engine is applying the page's window features
    sigc::connection created_;
    Glib::RefPtr<Gio::Cancellable> resync_;
    sigc::signal<void(const Geometry&, bool)> changed_;
    SignalHandlers handlers_;
};

}  // namespace quorvel
