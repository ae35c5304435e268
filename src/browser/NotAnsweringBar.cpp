#include "browser/NotAnsweringBar.h"

#include "browser/ErrorPage.h"
#include "common/I18n.h"

#include <functional>

namespace quorvel {
namespace {

// The bar's close button is GTK's own, an icon without a caption: a reader would find it nameless
// whenever it shows.
void NameCloseButton(Gtk::InfoBar& bar) {
    std::function<void(GtkWidget*)> look = [&look](GtkWidget* widget) {
        if (GTK_IS_BUTTON(widget) && !gtk_button_get_label(GTK_BUTTON(widget))) {
            atk_object_set_name(gtk_widget_get_accessible(widget), _("Close"));
        } else if (GTK_IS_CONTAINER(widget)) {
            gtk_container_forall(
                GTK_CONTAINER(widget),
                [](GtkWidget* child, gpointer data) { (*static_cast<std::function<void(GtkWidget*)>*>(data))(child); },
                &look);
        }
    };
    look(GTK_WIDGET(bar.gobj()));
}

}  // namespace

NotAnsweringBar::~NotAnsweringBar() {
    handlers_.DisconnectAll();
    // Packed nowhere, the area would be left floating.
    if (area_ && !area_->get_parent()) delete area_;
}

Gtk::Widget& NotAnsweringBar::Area(Gtk::Widget& view) {
    if (area_) return *area_;
    area_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    bar_ = Gtk::make_managed<Gtk::InfoBar>();
    bar_->set_message_type(Gtk::MESSAGE_WARNING);
    text_ = Gtk::make_managed<Gtk::Label>(NotAnsweringText(0));
    text_->set_line_wrap(true);
    text_->set_xalign(0);
    if (auto* content = dynamic_cast<Gtk::Container*>(bar_->get_content_area())) content->add(*text_);
    bar_->add_button(_("_Stop the Page"), Gtk::RESPONSE_ACCEPT);
    bar_->add_button(_("_Wait"), Gtk::RESPONSE_CANCEL);
    // Ends with this, or with the bar should the window destroy it first.
    bar_->signal_response().connect(sigc::mem_fun(*this, &NotAnsweringBar::OnResponse));
    handlers_.Connect<&NotAnsweringBar::OnAreaDestroyed>(area_->gobj(), "destroy", this);
    NameCloseButton(*bar_);
    bar_->show_all();
    bar_->hide();
    bar_->set_no_show_all(true);
    area_->pack_start(*bar_, Gtk::PACK_SHRINK);
    area_->pack_start(view, Gtk::PACK_EXPAND_WIDGET);
    area_->show();
    return *area_;
}

void NotAnsweringBar::Show(std::size_t othersStopped) {
    if (!bar_) return;
    // Which other windows stopping the page stops too is told each time the bar is shown.
    text_->set_text(NotAnsweringText(othersStopped));
    // The focus stays where it is (the user may be typing an address to leave the page); the
    // buttons' access keys reach the bar from anywhere in the window.
    if (!bar_->get_visible()) bar_->show();
}

void NotAnsweringBar::Hide() {
    if (bar_ && bar_->get_visible()) bar_->hide();
}

void NotAnsweringBar::OnResponse(int response) {
    Hide();
    if (response == Gtk::RESPONSE_ACCEPT) stop_.emit();
}

void NotAnsweringBar::OnAreaDestroyed(GtkWidget*) {
    area_ = nullptr;
    bar_ = nullptr;
    text_ = nullptr;
}

}  // namespace quorvel
