#include "app/QuorvelApplication.h"

// The history of visited pages in the running program: its window, the pages opened from it
// and what is told of the history's file.
#include <algorithm>
#include <string>

#include "browser/SecondaryWindows.h"
#include "browser/SiteIcons.h"
#include "common/I18n.h"
#include "history/History.h"
#include "history/frmHistory.h"
#include "mainwindow/frmMain.h"

namespace quorvel {

void QuorvelApplication::ShowHistory(frmBrows* from) {
    if (!history_) return;
    historyFrom_.Set(from ? GTK_WINDOW(from->gobj()) : nullptr);
    Gtk::Window* owner = from;
    if (!owner && main_ && main_->get_visible() && !main_->Unloading()) owner = main_.get();
    historyWindow_->ShowFor(
        owner, services_, *history_, [this](const std::string& address) { OpenFromHistory(address); },
        siteIcons_.get());
}

void QuorvelApplication::OpenFromHistory(const std::string& address) {
    frmBrows* target = nullptr;
    if (const auto from = historyFrom_.Get()) target = dynamic_cast<frmBrows*>(Glib::wrap(from.get()));
    if (target && !(secondaryWindows_ && secondaryWindows_->IsOpen(target))) target = nullptr;
    if (!target && main_ && main_->get_visible() && !main_->Unloading()) {
        main_->pane().Navigate(address);
        main_->present();
        return;
    }
    if (!target) target = FrontSecondaryWindow();
    if (!target) return;
    target->pane().Navigate(address);
    target->present();
}

void QuorvelApplication::TellHistoryOpening(const std::string& message) {
    if (!message.empty()) {
        // The same file found damaged twice is told once.
        if (std::find(historyMessages_.begin(), historyMessages_.end(), message) != historyMessages_.end()) return;
        historyMessages_.push_back(message);
    }
    // Over the main window once it shows: a box under the splash would hold up the start.
    if (!main_ || !main_->get_visible() || shutDown_) return;
    while (historyMessagesTold_ < historyMessages_.size()) {
        const std::string text = historyMessages_[historyMessagesTold_++];
        services_.dialogs.MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, _("History of Visited Pages"));
    }
}

}  // namespace quorvel
