#pragma once

#include <gtkmm.h>

#include <string>

#include "common/SignalHandlers.h"

namespace quorvel {

// The short notice over a page that has taken the whole screen, "Press Esc to leave full
// screen", which goes by itself after a few seconds. It lives on an overlay around the view,
// which the page's area packs in place of the view.
class FullScreenNotice : public sigc::trackable {
public:
    FullScreenNotice() = default;
    ~FullScreenNotice();
    FullScreenNotice(const FullScreenNotice&) = delete;
    FullScreenNotice& operator=(const FullScreenNotice&) = delete;

    // The overlay with view in it, made on first use.
    Gtk::Widget& Wrap(Gtk::Widget& view);
    // Shows the notice for a few seconds; nothing is shown while no overlay has been made.
    void Show();
    void Hide();
    [[nodiscard]] bool Shown() const { return notice_ && notice_->get_visible(); }
    // The notice's text, for the window's tests.
    [[nodiscard]] std::string Text() const;

private:
    void OnDestroyed(GtkWidget* overlay);

    Gtk::Overlay* overlay_ = nullptr;
    Gtk::Label* notice_ = nullptr;
    sigc::connection timeout_;
    SignalHandlers handlers_;
};

}  // namespace quorvel
