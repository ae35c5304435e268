#pragma once

#include <cairo.h>
#include <gtkmm.h>

#include <map>
#include <set>
#include <string>

#include "common/GOwned.h"
#include "common/SignalHandlers.h"
#include "history/HistoryIconProvider.h"

typedef struct _GCancellable GCancellable;

namespace quorvel {

// An icon the engine gives (a cairo image surface), size pixels square; null for none.
[[nodiscard]] Glib::RefPtr<Gdk::Pixbuf> SiteIconPixbuf(cairo_surface_t* surface, int size);

// The sites' icons from the engine's icon database (see SiteIconsFolder), for the History window
// and the address box's suggestions. An icon not yet at hand is looked up on the first ask and
// signal_icons_arrived follows once it is; an address the database has none for gets none.
class SiteIcons : public HistoryIconProvider {
public:
    SiteIcons();
    // Cancels the lookups still under way.
    ~SiteIcons() override;
    SiteIcons(const SiteIcons&) = delete;
    SiteIcons& operator=(const SiteIcons&) = delete;

    Glib::RefPtr<Gdk::Pixbuf> IconFor(const std::string& address, int size) override;

private:
    struct Lookup;
    void Found(const std::string& address, cairo_surface_t* surface);
    // A page told the engine a new icon: what was kept for it (none, say) is asked again.
    void Changed(const std::string& address);

    // What the database gave, by address: the surface at its own size (null: none), and the
    // pixbufs made from it by size.
    struct Icon {
        GOwned<cairo_surface_t, cairo_surface_destroy> surface;
        std::map<int, Glib::RefPtr<Gdk::Pixbuf>> sized;
    };
    std::map<std::string, Icon> icons_;
    std::set<std::string> looking_;
    GObjectRef<GCancellable> cancellable_;
    SignalHandlers handlers_;
    bool watching_ = false;
};

}  // namespace quorvel
