#include "platform/SaveDialogs.h"

#include "common/I18n.h"
#include "platform/WindowLifetime.h"

namespace quorvel {

void GtkSaveDialogs::AskSaveFile(Gtk::Window* parent, const std::string& folder, const std::string& name,
                                 Answer answer) {
    // Asked from the main loop, never from inside WebKit's signal (which takes no answer there):
    // the download waits for it.
    Gtk::FileChooserDialog dialog(_("Save File"), Gtk::FILE_CHOOSER_ACTION_SAVE);
    if (parent) dialog.set_transient_for(*parent);
    dialog.set_modal(true);
    dialog.add_button(_("_Cancel"), Gtk::RESPONSE_CANCEL);
    dialog.add_button(_("_Save"), Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_ACCEPT);
    dialog.set_do_overwrite_confirmation(true);
    dialog.set_current_folder(folder);
    dialog.set_current_name(name);
    std::optional<std::string> path;
    if (RunModal(dialog) == Gtk::RESPONSE_ACCEPT) {
        std::string chosen = dialog.get_filename();
        if (!chosen.empty()) path = std::move(chosen);
    }
    dialog.hide();
    answer(path);
}

}  // namespace quorvel
