/*
 * Answers icon requests from a per-address cache filled by asynchronous lookups in WebKit's
 * favicon database. IconFor returns nothing on a miss and starts a lookup, whose callback passes
 * the result to Found, which caches it, a missing icon included. When the database reports a
 * change, Changed drops the cached entry, so the next request looks it up afresh.
 */
#include "browser/SiteIcons.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "browser/WebContext.h"

namespace quorvel {

Glib::RefPtr<Gdk::Pixbuf> SiteIconPixbuf(cairo_surface_t* surface, int size) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return {};
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return {};
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0 || size <= 0) return {};
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, width, height);
    if (!pixbuf) return {};
    // The wrapper takes over the reference the conversion returned, so no unref is due here.
    auto whole = Glib::wrap(pixbuf);
    if (width == size && height == size) return whole;
    return whole->scale_simple(size, size, Gdk::INTERP_BILINEAR);
}

// One lookup in the engine's database; cancelled with the owner, when it touches nothing of it.
struct SiteIcons::Lookup {
    SiteIcons* owner;
    std::string address;
};

SiteIcons::SiteIcons() : cancellable_(g_cancellable_new()) {}

SiteIcons::~SiteIcons() { g_cancellable_cancel(cancellable_.get()); }

Glib::RefPtr<Gdk::Pixbuf> SiteIcons::IconFor(const std::string& address, int size) {
    if (auto found = icons_.find(address); found != icons_.end()) {
        Icon& icon = found->second;
        // A null surface is a remembered "none" and starts no new lookup.
        if (!icon.surface) return {};
        auto& sized = icon.sized[size];
        if (!sized) sized = SiteIconPixbuf(icon.surface.get(), size);
        return sized;
    }
    // A failed insert means this address is already being looked up.
    if (!looking_.insert(address).second) return {};
    WebKitFaviconDatabase* database = webkit_web_context_get_favicon_database(WebContext());
    if (!database) return {};
    if (!watching_) {
        watching_ = true;
        handlers_.Connect(database, "favicon-changed",
                          G_CALLBACK(+[](WebKitFaviconDatabase*, const gchar* page, const gchar*, gpointer self) {
                              if (page) static_cast<SiteIcons*>(self)->Changed(page);
                          }),
                          this);
    }
    webkit_favicon_database_get_favicon(
        database, address.c_str(), cancellable_.get(),
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Frees the lookup on each way out, cancellation included.
            std::unique_ptr<Lookup> lookup(static_cast<Lookup*>(data));
            g_autoptr(GError) error = nullptr;
            cairo_surface_t* surface =
                webkit_favicon_database_get_favicon_finish(WEBKIT_FAVICON_DATABASE(source), result, &error);
            // Must come before owner is used, as it may be destroyed by now. Other errors go on
            // with a null surface, cached as none.
            if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
            lookup->owner->Found(lookup->address, surface);
        },
        new Lookup{this, address});
    return {};
}

void SiteIcons::Changed(const std::string& address) {
    if (icons_.erase(address) > 0) signal_icons_arrived().emit();
}

void SiteIcons::Found(const std::string& address, cairo_surface_t* surface) {
    looking_.erase(address);
    // Takes ownership of the reference the finish call returned.
    icons_[address].surface.reset(surface);
    if (surface) signal_icons_arrived().emit();
}

}  // namespace quorvel
