// The dialog form of RunModal, apart from the rest of the lifetime rule, which needs no toolkit.
#include <gtkmm.h>

#include "platform/WindowLifetime.h"

namespace quorvel {
namespace {

// GTK asks some questions of its own in a loop of its own (the file chooser's "replace?"), as
// modal dialogs over the dialog that asks them; that loop must end before the dialog's can.
void CancelQuestionsOver(Gtk::Dialog& dialog) {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        auto* question = dynamic_cast<Gtk::Dialog*>(window);
        if (question && question != &dialog && question->get_visible() && question->get_transient_for() == &dialog) {
            CancelQuestionsOver(*question);
            question->response(Gtk::RESPONSE_CANCEL);
        }
    }
}

}  // namespace

int RunModal(Gtk::Dialog& dialog) {
    int response = Gtk::RESPONSE_CANCEL;
    RunModal(
        [&dialog, &response](const std::function<void()>& end) {
            response = dialog.run();
            end();
        },
        [&dialog] {
            CancelQuestionsOver(dialog);
            dialog.response(Gtk::RESPONSE_CANCEL);
        });
    return response;
}

}  // namespace quorvel
