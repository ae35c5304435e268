#pragma once

#include <gtkmm.h>

#include <string>

namespace quorvel {

// Where the history window gets each site's icon. The browser layer provides one from the
// engine's favicon database; without one, every row shows a generic page icon.
class HistoryIconProvider {
public:
    virtual ~HistoryIconProvider() = default;

    // The icon of address's site, size pixels square, when it is at hand; null when it is not
    // (yet). A provider that looks it up meanwhile emits signal_icons_arrived once it has more.
    [[nodiscard]] virtual Glib::RefPtr<Gdk::Pixbuf> IconFor(const std::string& address, int size) = 0;

    sigc::signal<void()>& signal_icons_arrived() { return iconsArrived_; }

private:
    sigc::signal<void()> iconsArrived_;
};

}  // namespace quorvel
