#include "browser/FullScreenNotice.h"

#include "common/I18n.h"

namespace quorvel {
namespace {
// Long enough to read it twice; the page is what the user asked to see.
constexpr unsigned kNoticeMilliseconds = 4000;
}  // namespace

FullScreenNotice::~FullScreenNotice() {
    timeout_.disconnect();
    handlers_.DisconnectAll();
    // Packed nowhere, the overlay would be left floating.
    if (overlay_ && !overlay_->get_parent()) delete overlay_;
}

Gtk::Widget& FullScreenNotice::Wrap(Gtk::Widget& view) {
    if (overlay_) return *overlay_;
    overlay_ = Gtk::make_managed<Gtk::Overlay>();
    overlay_->add(view);
    notice_ = Gtk::make_managed<Gtk::Label>(_("Press Esc to leave full screen"));
    // The theme's look for notes over content ("app-notification", as GNOME's programs use).
    notice_->get_style_context()->add_class("app-notification");
    notice_->set_halign(Gtk::ALIGN_CENTER);
    notice_->set_valign(Gtk::ALIGN_START);
    notice_->set_margin_top(24);
    notice_->set_no_show_all(true);
    overlay_->add_overlay(*notice_);
    // Clicks go to the page beneath.
    overlay_->set_overlay_pass_through(*notice_, true);
    handlers_.Connect<&FullScreenNotice::OnDestroyed>(overlay_->gobj(), "destroy", this);
    overlay_->show();
    view.show();
    return *overlay_;
}

void FullScreenNotice::Show() {
    if (!notice_) return;
    notice_->show();
    timeout_.disconnect();
    timeout_ = Glib::signal_timeout().connect(
        [this] {
            Hide();
            return false;
        },
        kNoticeMilliseconds);
}

void FullScreenNotice::Hide() {
    timeout_.disconnect();
    if (notice_) notice_->hide();
}

void FullScreenNotice::OnDestroyed(GtkWidget*) {
    timeout_.disconnect();
    overlay_ = nullptr;
    notice_ = nullptr;
}

std::string FullScreenNotice::Text() const { return notice_ ? std::string(notice_->get_text()) : std::string(); }

}  // namespace quorvel
