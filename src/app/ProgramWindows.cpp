/*
 * Builds the home page reader, writer, editor and popup around one shared model, and carries out
 * the main window's commands through them and the search, Preferences and about windows. Signals
 * join the two home page windows: headings the editor reads become the popup's captions, and what
 * the popup grabs or adds is shown by the editor. Once closed_ is set, neither Preferences nor the
 * editor opens again.
 */
#include "app/ProgramWindows.h"

#include <utility>

#include "about/frmAbout.h"
#include "homepage/HomeEditor.h"
#include "homepage/HomePagePopup.h"
#include "homepage/HomePageReader.h"
#include "homepage/HomePageWriter.h"
#include "homepage/ReaderPageSource.h"
#include "homepage/frmTemp.h"
#include "mainwindow/frmMain.h"
#include "platform/WindowLifetime.h"
#include "preferences/frmPreferences.h"
#include "search/frmSearch.h"

namespace quorvel {

ProgramWindows::ProgramWindows(Services& services, frmMain& main, SearchWindowSlot& search,
                               std::function<void()> showHistory)
    : services_(services),
      main_(main),
      search_(search),
      showHistory_(std::move(showHistory)) {
    // Reader and writer come first, as the editor and popup are built from them.
    reader_ = std::make_unique<HomePageReader>();
    writer_ = std::make_unique<PageFileWriter>(model_, services_.HomeFolder(), services_.dialogs, *this);
    editor_ =
        std::make_unique<frmTemp>(services_, model_, *writer_,
                                  std::make_unique<ReaderPageSource>(*reader_, HomePagePath(services_.HomeFolder())));
    editor_->set_transient_for(main_);
    popup_ = std::make_unique<HomePagePopup>(services_, model_, *reader_, *this);
    editor_->signal_headings_read().connect([this](const auto& headings) { SetCategoryCaptions(headings); });
    // The popup and the editor go with this.
    popup_->signal_grabbed().connect([this](const GrabResult&) { editor_->ShowGrabbed(); });
    popup_->signal_site_added().connect([this](const AddSiteOutcome& outcome) { editor_->ShowAdded(outcome); });
    main_.SetCommands(this);
}

ProgramWindows::~ProgramWindows() { Close(); }

void ProgramWindows::Close() {
    if (closed_) return;
    // Set before anything closes, so a call that comes back here meanwhile returns at once.
    closed_ = true;
    main_.SetCommands(nullptr);
    // Preferences first: it waits on the editor.
    CloseModalWindows();
    search_.Unload();
    editor_->hide();
}

void ProgramWindows::CloseModalWindows() {
    // Non-null only while ShowPreferencesOver waits in RunModal, so the object is left for that
    // call to release.
    if (preferences_) preferences_->Unload();
    main_.ClosePrintDialog();
}

void ProgramWindows::ShowSearch() {
    search_.ShowFor(main_, services_, main_.tree(),
                    [this](const std::string& address) { main_.pane().Navigate(address); });
}

// Qualified to reach the free function; the bare name would find this member, which takes no
// arguments.
void ProgramWindows::ShowAbout() { quorvel::ShowAbout(main_, services_); }

void ProgramWindows::ShowPreferences() { ShowPreferencesOver(main_); }

void ProgramWindows::ShowPreferencesOver(Gtk::Window& owner) {
    // A second request during the modal wait would otherwise replace the window RunModal is still
    // using.
    if (preferences_ || closed_) return;
    preferences_ = std::make_unique<frmPreferences>(
        services_, [this](std::function<void()> back) { editor_->Open(std::move(back)); });
    // Modal: returns once Preferences has closed. This object outlives the wait, as its
    // destruction waits for the end of every nested loop.
    preferences_->RunModal(owner);
    // The move empties preferences_, which lets the next request past the check above.
    DestroyLater(std::move(preferences_));
}

void ProgramWindows::ShowEditor() {
    if (closed_) return;
    // The editor may be open from Preferences with its own way back, so it is raised without
    // another Open.
    if (editor_->get_visible()) {
        editor_->present();
        return;
    }
    editor_->Open([] {});
}

void ProgramWindows::ShowAddPagePopup() { popup_->Open(main_); }

void ProgramWindows::SetCategoryCaptions(const std::array<std::string, kHomeCategories>& captions) {
    popup_->SetCaptions(captions);
}

// The popup and writer hold this object as their host; these answers come from the main window,
// even when a secondary one is in front.
std::string ProgramWindows::CurrentAddress() { return main_.CurrentAddress(); }
std::string ProgramWindows::CurrentLocationName() { return main_.CurrentLocationName(); }
void ProgramWindows::Reload() { main_.pane().Refresh(); }

}  // namespace quorvel
