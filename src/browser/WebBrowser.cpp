#include "browser/WebBrowser.h"

#include <webkit2/webkit2.h>

#include "browser/WebContext.h"

namespace quorvel {

std::string NavigableURI(const std::string& text) {
    if (!text.empty() && text.front() == '/') {
        if (gchar* uri = g_filename_to_uri(text.c_str(), nullptr, nullptr)) {
            std::string result(uri);
            g_free(uri);
            return result;
        }
    }
    return text;
}

WebBrowser::WebBrowser() {
    EnsureWebContext();
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    widget_ = Gtk::manage(Glib::wrap(GTK_WIDGET(view_)));
    // The C++ wrapper is managed by its container; keep the view alive until we disconnect.
    g_object_ref(view_);
    loadChangedId_ = g_signal_connect(view_, "load-changed", G_CALLBACK(&WebBrowser::OnLoadChanged), this);
}

WebBrowser::~WebBrowser() {
    // Destroying the widget already dropped its handlers.
    if (g_signal_handler_is_connected(view_, loadChangedId_)) g_signal_handler_disconnect(view_, loadChangedId_);
    g_object_unref(view_);
}

void WebBrowser::OnLoadChanged(WebKitWebView* view, int event, gpointer self) {
    if (event == WEBKIT_LOAD_FINISHED) {
        const gchar* uri = webkit_web_view_get_uri(view);
        static_cast<WebBrowser*>(self)->documentComplete_.emit(uri ? uri : "");
    }
}

void WebBrowser::Navigate(const std::string& text) { webkit_web_view_load_uri(view_, NavigableURI(text).c_str()); }

std::string WebBrowser::LocationURL() const {
    const gchar* uri = webkit_web_view_get_uri(view_);
    return uri ? uri : "";
}

}  // namespace quorvel
