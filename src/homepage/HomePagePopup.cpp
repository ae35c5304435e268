#include "homepage/HomePagePopup.h"

#include "common/I18n.h"
#include "homepage/HomePageWriter.h"

namespace quorvel {

HomePagePopup::HomePagePopup(Services& services, HomePageModel& model, HomePageReader& reader, HomePageHost& host)
    : mnuChoose(_("Choose a category to add this site to")),
      services_(services),
      model_(model),
      reader_(reader),
      host_(host) {
    // The default item is drawn bold, as a menu's default item is.
    if (auto* label = dynamic_cast<Gtk::Label*>(mnuChoose.get_child())) {
        label->set_markup("<b>" + Glib::Markup::escape_text(mnuChoose.get_label()) + "</b>");
    }
    mnuHeadNames.append(mnuChoose);
    mnuHeadNames.append(separator_);
    for (int j = 0; j < kHomeCategories; ++j) {
        mnuHeadNames.append(mnuNames[j]);
        mnuNames[j].signal_activate().connect([this, j] { OnNameChosen(j); });
    }
    mnuHeadNames.show_all();
}

HomePagePopup::~HomePagePopup() {
    reader_.Cancel(this);
    if (anchor_ && mnuHeadNames.get_attach_widget()) mnuHeadNames.detach();
}

void HomePagePopup::SetCaptions(const std::array<std::string, kHomeCategories>& captions) {
    for (int j = 0; j < kHomeCategories; ++j) mnuNames[j].set_label(captions[j]);
}

void HomePagePopup::Open(Gtk::Widget& anchor) {
    if (reading_) return;
    if (anchor_ != &anchor || !mnuHeadNames.get_attach_widget()) {
        if (mnuHeadNames.get_attach_widget()) mnuHeadNames.detach();
        mnuHeadNames.attach_to_widget(anchor);
        anchor_ = &anchor;
    }
    // The menu opens after the reading, when the button press is no longer the current event:
    // keep it so that the menu still opens where the user clicked.
    trigger_.reset(gtk_get_current_event());
    reading_ = true;
    reader_.Read(
        HomePagePath(services_.HomeFolder()),
        [this](Result<GrabResult> read) {
            reading_ = false;
            // A page that cannot be read leaves the model as it was, so that an add cannot wipe the
            // columns that the file still holds.
            if (read) {
                unread_ = false;
                ApplyReading(read.value(), model_, host_);
                grabbed_.emit(read.value());
            } else {
                // With the file still there the model is not the file (empty at start-up, or older):
                // an add would write it over the user's page. A missing file loses nothing.
                const std::string path = HomePagePath(services_.HomeFolder());
                unread_ = PageFileExists(path);
                if (unread_) {
                    // Not from inside the reader's answer: the message box runs a loop of its own.
                    Glib::signal_idle().connect_once(
                        sigc::track_obj([this, path] { TellPageNotRead(services_.dialogs, path); }, *this));
                    return;
                }
            }
            Popup();
        },
        this);
}

void HomePagePopup::Popup() {
    if (trigger_) {
        mnuHeadNames.popup_at_pointer(trigger_.get());
    } else if (anchor_ && anchor_->get_realized()) {
        // Opened without a user event (from code): below the anchor instead of at the pointer.
        mnuHeadNames.popup_at_widget(anchor_, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
    } else {
        return;
    }
    // GTK menus have no default item of their own; the bold item comes first and is selected.
    mnuHeadNames.select_item(mnuChoose);
}

void HomePagePopup::OnNameChosen(int category) {
    if (unread_) return;
    const std::string caption = mnuNames[category].get_label();
    const AddSiteOutcome outcome =
        AddCurrentPageToCategory(model_, category, caption, services_.dialogs, services_.HomeFolder(), host_);
    if (outcome.added) siteAdded_.emit(outcome);
}

}  // namespace quorvel
