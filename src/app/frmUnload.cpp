#include "app/frmUnload.h"

#include "common/I18n.h"
#include "platform/Twips.h"

namespace quorvel {

frmUnload::frmUnload() : Label1(_("Please be patient as Quorvel safely closes down.")) {
    set_title(" ");
    set_type_hint(Gdk::WINDOW_TYPE_HINT_UTILITY);
    set_deletable(false);
    set_resizable(false);
    set_skip_taskbar_hint(true);
    set_position(Gtk::WIN_POS_CENTER);
    set_modal(true);
    set_size_request(TwipsToPixels(4680), TwipsToPixels(645));
    add(Label1);
    Label1.show();
}

frmUnload::~frmUnload() { idle_.disconnect(); }

void frmUnload::Run(DirectoryTree& tree, std::function<void()> done) {
    if (activated_) return;
    activated_ = true;
    tree_ = &tree;
    done_ = std::move(done);
    show();
    // Removals run between main-loop turns, so the notice paints first and stays painted.
    idle_ = Glib::signal_idle().connect(sigc::mem_fun(*this, &frmUnload::RemoveBatch), Glib::PRIORITY_LOW);
}

bool frmUnload::RemoveBatch() {
    // Remove down to the next multiple of kBatch, then let the main loop run.
    std::size_t count = tree_->Count();
    while (count > 0) {
        tree_->RemoveLast();
        --count;
        if (count % kBatch == 0) break;
    }
    if (count > 0) return true;
    hide();
    auto done = std::move(done_);
    if (done) done();
    return false;
}

}  // namespace quorvel
