#include "platform/SaveDialogs.h"

#include <memory>

namespace quorvel {

void GtkSaveDialogs::AskSaveFile(Gtk::Window* parent, const std::string& folder, const std::string& name,
                                 Answer answer) {
    // Not run in a nested loop: the question comes from inside WebKit's signal, which waits for
    // the answer instead. The dialog owns itself until it is answered.
    auto* dialog = new Gtk::FileChooserDialog("Save File", Gtk::FILE_CHOOSER_ACTION_SAVE);
    if (parent) dialog->set_transient_for(*parent);
    dialog->set_modal(true);
    dialog->add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    dialog->add_button("_Save", Gtk::RESPONSE_ACCEPT);
    dialog->set_default_response(Gtk::RESPONSE_ACCEPT);
    dialog->set_do_overwrite_confirmation(true);
    dialog->set_current_folder(folder);
    dialog->set_current_name(name);
    dialog->signal_response().connect([dialog, answer](int response) {
        std::optional<std::string> path;
        if (response == Gtk::RESPONSE_ACCEPT) {
            std::string chosen = dialog->get_filename();
            if (!chosen.empty()) path = chosen;
        }
        dialog->hide();
        Glib::signal_idle().connect_once([dialog] { delete dialog; });
        answer(path);
    });
    dialog->show();
}

}  // namespace quorvel
