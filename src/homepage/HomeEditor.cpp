/*
 * Keeps the editor's boxes and lists as plain state beside the model and decides when the page may
 * be written. ShowModel fills the lists from the model, and from then on a position in a list is
 * also the site's slot in its column. AddSite and Done reach the writer through Save. Two failures
 * are kept apart: after a failed reading nothing is written, because the model is not the file's;
 * after a failed write a copy of the model is kept for RestoreUnsaved until a write succeeds.
 */
#include "homepage/HomeEditor.h"

#include <algorithm>

#include "common/Compose.h"
#include "common/I18n.h"
#include "homepage/AddSite.h"
#include "homepage/HomePageWriter.h"

namespace quorvel {

namespace {

// The methods below index their arrays without a range check, so those that take a category from
// outside test it here first.
bool ValidCategory(int category) { return category >= 0 && category < kHomeCategories; }

}  // namespace

// Only references are held, so all three objects must outlive the editor. Save passes no model
// along: the writer has to be built on this same model for the edits to reach the file.
HomeEditor::HomeEditor(HomePageModel& model, Dialogs& dialogs, HomePageWriter& writer)
    : model_(model),
      dialogs_(dialogs),
      writer_(writer) {}

void HomeEditor::SetCurrentCategory(int category) {
    if (ValidCategory(category)) currentCategory_ = category;
}

void HomeEditor::PrepareOpening() {
    listIndex_[currentCategory_] = -1;
    // ChooseCategory disables only the current category. ResetAfterClose sets that to 0 without
    // touching the flags, so another column could still be enabled from the last use.
    for (int j = 1; j < kHomeCategories; ++j) enabled_[j] = false;
    optList_ = -1;
    enabled_[0] = true;
    ChooseCategory(0);
}

bool HomeEditor::TakeReloadPending() {
    const bool pending = reloadPending_;
    reloadPending_ = false;
    return pending;
}

void HomeEditor::ShowModel() {
    txtTitle_ = model_.PageTitle;
    for (int j = 0; j < kHomeCategories; ++j) {
        txtHead_[j] = model_.Headings[j];
        auto& list = lstURL_[j];
        list.clear();
        listIndex_[j] = -1;
        // The clamp keeps a count outside the column's range from reading past its slots; a
        // negative one gives an empty list.
        const int count = std::clamp(model_.SiteCounts[j], 0, kHomeSlots);
        for (int i = 0; i < count; ++i) list.push_back(model_.Sites[j][i].Name);
    }
}

void HomeEditor::NoteReading(PageReading reading, const std::string& path) {
    unread_ = reading == PageReading::Failed;
    unreadPath_ = unread_ ? path : std::string();
    if (unread_) {
        // Done compares the model with this copy to see whether anything was edited, so the call
        // belongs after the reading and before the first edit.
        unreadModel_ = model_;
        TellPageNotRead(dialogs_, path);
    }
}

// The kept copy is not cleared here: only a successful Save does that, so the changes can be
// restored more than once.
bool HomeEditor::RestoreUnsaved() {
    if (!unsaved_) return false;
    model_ = *unsaved_;
    ShowModel();
    return true;
}

void HomeEditor::ResetAfterClose() {
    currentCategory_ = 0;
    txtName_.clear();
    txtURL_.clear();
}

void HomeEditor::ChooseCategory(int category) {
    if (!ValidCategory(category)) return;
    if (category != currentCategory_) {
        txtName_.clear();
        txtURL_.clear();
    }
    // Switching off comes before switching on: when category is already the current one, the
    // opposite order would leave it disabled.
    listIndex_[currentCategory_] = -1;
    enabled_[currentCategory_] = false;
    enabled_[category] = true;
    currentCategory_ = category;
    optList_ = category;
}

void HomeEditor::ClickSite(int category, int index) {
    if (!ValidCategory(category)) return;
    const int count = static_cast<int>(lstURL_[category].size());
    listIndex_[category] = (index >= 0 && index < count) ? index : -1;
    // A click in a disabled list still moves that list's selection, but the boxes and the current
    // category stay with the enabled one.
    if (!enabled_[category] || listIndex_[category] < 0) return;
    txtName_ = lstURL_[category][index];
    txtURL_ = model_.Sites[category][index].Address;
    currentCategory_ = category;
}

void HomeEditor::LeaveTitle(const std::string& text) {
    txtTitle_ = text;
    model_.PageTitle = text;
}

bool HomeEditor::LeaveHeading(int category, const std::string& text) {
    if (!ValidCategory(category)) return true;
    // The box takes even a refused empty text, while the model keeps its last heading, so an empty
    // one typed here does not reach the page.
    txtHead_[category] = text;
    if (text.empty()) {
        dialogs_.MsgBox(_("You can not have empty titles for the categories"), MsgButtons::OK, MsgIcon::Information,
                        _("Empty Title"));
        return false;
    }
    model_.Headings[category] = text;
    return true;
}

// With no site chosen, the name and address boxes store nothing: an empty one blanks no site, and
// refusing it would hold the keyboard user, who passes through both boxes on the way to Done, in
// the box for good.
bool HomeEditor::LeaveName(const std::string& text) {
    txtName_ = text;
    const int index = listIndex_[currentCategory_];
    if (index < 0) return true;
    if (text.empty()) {
        dialogs_.MsgBox(_("Site Name cannot be blank."), MsgButtons::OK, MsgIcon::Exclamation, _("Invalid Entry"));
        return false;
    }
    // The name is held twice, in the list and in the model, and both must change together.
    lstURL_[currentCategory_][index] = text;
    model_.Sites[currentCategory_][index].Name = text;
    return true;
}

bool HomeEditor::LeaveAddress(const std::string& text) {
    txtURL_ = text;
    const int index = listIndex_[currentCategory_];
    if (index < 0) return true;
    if (text.empty()) {
        dialogs_.MsgBox(_("You must enter a full URL address in this field"), MsgButtons::OK, MsgIcon::Exclamation,
                        _("Invalid Entry"));
        return false;
    }
    model_.Sites[currentCategory_][index].Address = text;
    return true;
}

// Changes memory only; the file follows at the next Save, from Done or AddSite.
void HomeEditor::DeleteSite(int category) {
    if (!ValidCategory(category)) return;
    auto& list = lstURL_[category];
    if (list.empty()) return;
    const int selected = listIndex_[category];
    if (selected < 0) {
        dialogs_.MsgBox(_("Please choose a site that you wish to delete."), MsgButtons::OK, MsgIcon::Exclamation,
                        _("Choose a site"));
        return;
    }
    auto& sites = model_.Sites[category];
    // Moves the later sites down one slot: deleting slot 1 of A, B, C gives A, C. The last slot is
    // then blanked, since in a full column the shift would leave its site there twice.
    for (int i = selected; i < kHomeSlots - 1; ++i) sites[i] = sites[i + 1];
    sites[kHomeSlots - 1] = HomeSite{};
    list.erase(list.begin() + selected);
    model_.SiteCounts[category] = std::max(0, model_.SiteCounts[category] - 1);
    currentCategory_ = category;
    // The index stays as it was and now means the site that moved up: after B goes from A, B, C,
    // index 1 shows C.
    if (selected < static_cast<int>(list.size())) {
        txtName_ = list[selected];
        txtURL_ = sites[selected].Address;
    } else {
        // The last entry went: nothing stays selected and the boxes keep the deleted entry's text.
        listIndex_[category] = -1;
    }
}

bool HomeEditor::AddSite(const std::string& name, const std::string& address) {
    if (unread_) {
        TellPageNotRead(dialogs_, unreadPath_);
        return false;
    }
    // The call below needs its quorvel:: prefix, because a plain AddSite would find this method
    // and not the free function.
    const int c = currentCategory_;
    // The list mirrors the column, so the column's count is the list's item count.
    const AddSiteOutcome outcome = quorvel::AddSite(model_, c, name, address, dialogs_);
    if (!outcome.added) return false;
    AppendToList(c, outcome.site);
    // The result is true even if this write fails: the site is in the model, and Save keeps a copy
    // of it.
    Save();
    return true;
}

void HomeEditor::ShowAdded(int category, const HomeSite& site) {
    if (!ValidCategory(category)) return;
    AppendToList(category, site);
    // The kept copy has its own count, which can differ from the live column's. With a count of 4
    // the site goes into slot 4 and the count becomes 5.
    if (unsaved_ && unsaved_->SiteCounts[category] < kHomeSlots)
        unsaved_->Sites[category][unsaved_->SiteCounts[category]++] = site;
}

// Expects the site to be in the model already, as its column's last entry: the new list index then
// matches its slot, and later edits in the boxes reach the right site.
void HomeEditor::AppendToList(int category, const HomeSite& site) {
    currentCategory_ = category;
    lstURL_[category].push_back(site.Name);
    listIndex_[category] = static_cast<int>(lstURL_[category].size()) - 1;
    txtName_ = site.Name;
    txtURL_ = site.Address;
}

void HomeEditor::Done() {
    if (!unread_) {
        Save();
        return;
    }
    // Nothing was edited since the failed reading, or the edits were undone again, so there is no
    // loss to report.
    if (model_ == unreadModel_) return;
    dialogs_.MsgBox(Compose(_("The home page file \"%1\" could not be read, so your changes cannot be saved to it "
                              "and are lost.\n\nOpen the editor again to read the file once more."),
                            {unreadPath_}),
                    MsgButtons::OK, MsgIcon::Exclamation, _("Home Page Not Saved"));
}

void HomeEditor::Save() {
    // Noted before the write, because a success clears unsaved_ and the notice below could no
    // longer tell that earlier changes had been waiting.
    const bool wasUnsaved = unsaved_.has_value();
    if (!writer_.WriteHomePage()) {
        // The writer has said why; the changes come back at the next opening.
        unsaved_ = model_;
        return;
    }
    unsaved_.reset();
    if (wasUnsaved) {
        dialogs_.MsgBox(_("The personal home page can be saved again: the changes kept since it could not be "
                          "saved are now in it."),
                        MsgButtons::OK, MsgIcon::Information, _("Home Page Saved"));
    }
}

// The model is read through the reference at the moment of the call, so the page gets its current
// state and a fresh revision time.
bool PageFileWriter::WriteHomePage() {
    return quorvel::WriteHomePage(model_, appFolder_, dialogs_, host_, RevisedNow()).ok();
}

}  // namespace quorvel
