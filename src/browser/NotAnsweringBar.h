#pragma once

#include <gtkmm.h>

#include <cstddef>

#include "common/SignalHandlers.h"

namespace quorvel {

// The bar above a page that has stopped answering (a script in an endless loop), which offers to
// stop it ("Stop the Page", Alt+S) or to wait. It lives in the page's area: a box that holds the
// bar above the view, which the window packs in place of the view.
class NotAnsweringBar : public sigc::trackable {
public:
    NotAnsweringBar() = default;
    ~NotAnsweringBar();
    NotAnsweringBar(const NotAnsweringBar&) = delete;
    NotAnsweringBar& operator=(const NotAnsweringBar&) = delete;

    // The area with view in it, made on first use. The window that packs it may destroy it
    // before this goes; one never packed goes with this.
    Gtk::Widget& Area(Gtk::Widget& view);
    // Shows the bar, saying how many other windows' pages stopping this one stops too. Nothing
    // is shown while no area has been made.
    void Show(std::size_t othersStopped);
    void Hide();
    [[nodiscard]] bool Shown() const { return bar_ && bar_->get_visible(); }

    // The user chose to stop the page; the bar has hidden itself.
    sigc::signal<void()>& signal_stop() { return stop_; }

private:
    void OnResponse(int response);
    void OnAreaDestroyed(GtkWidget* area);

    Gtk::Box* area_ = nullptr;
    Gtk::InfoBar* bar_ = nullptr;
    Gtk::Label* text_ = nullptr;
    sigc::signal<void()> stop_;
    SignalHandlers handlers_;
};

}  // namespace quorvel
