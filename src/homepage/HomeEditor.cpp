#include "homepage/HomeEditor.h"

#include <algorithm>

namespace quorvel {

namespace {

bool ValidCategory(int category) { return category >= 0 && category < kHomeCategories; }

bool OnlyBlanks(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

}  // namespace

std::size_t Utf8Length(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Utf8Left(const std::string& text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

HomeEditor::HomeEditor(HomePageModel& model, Dialogs& dialogs, HomePageWriter& writer)
    : model_(model), dialogs_(dialogs), writer_(writer) {}

void HomeEditor::SetCurrentCategory(int category) {
    if (ValidCategory(category)) currentCategory_ = category;
}

void HomeEditor::PrepareOpening() {
    listIndex_[currentCategory_] = -1;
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
        const int count = std::clamp(model_.SiteCounts[j], 0, kHomeSlots);
        for (int i = 0; i < count; ++i) list.push_back(model_.Sites[j][i].Name);
    }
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
    txtHead_[category] = text;
    if (text.empty()) {
        dialogs_.MsgBox("You can not have empty titles for the categories", MsgButtons::OK, MsgIcon::Information,
                        "Empty Title");
        return false;
    }
    model_.Headings[category] = text;
    return true;
}

bool HomeEditor::LeaveName(const std::string& text) {
    txtName_ = text;
    if (text.empty()) {
        dialogs_.MsgBox("Site Name cannot be blank.", MsgButtons::OK, MsgIcon::Exclamation, "Invalid Entry");
        return false;
    }
    const int index = listIndex_[currentCategory_];
    if (index >= 0) {
        lstURL_[currentCategory_][index] = text;
        model_.Sites[currentCategory_][index].Name = text;
    }
    return true;
}

bool HomeEditor::LeaveAddress(const std::string& text) {
    txtURL_ = text;
    if (text.empty()) {
        dialogs_.MsgBox("You must enter a full URL address in this field", MsgButtons::OK, MsgIcon::Exclamation,
                        "Invalid Entry");
        return false;
    }
    const int index = listIndex_[currentCategory_];
    if (index >= 0) model_.Sites[currentCategory_][index].Address = text;
    return true;
}

void HomeEditor::DeleteSite(int category) {
    if (!ValidCategory(category)) return;
    auto& list = lstURL_[category];
    if (list.empty()) return;
    const int selected = listIndex_[category];
    if (selected < 0) {
        dialogs_.MsgBox("Please choose a site that you wish to delete.", MsgButtons::OK, MsgIcon::Exclamation,
                        "Choose a site");
        return;
    }
    auto& sites = model_.Sites[category];
    for (int i = selected; i < kHomeSlots - 1; ++i) sites[i] = sites[i + 1];
    sites[kHomeSlots - 1] = HomeSite{};
    list.erase(list.begin() + selected);
    model_.SiteCounts[category] = std::max(0, model_.SiteCounts[category] - 1);
    currentCategory_ = category;
    if (selected < static_cast<int>(list.size())) {
        txtName_ = list[selected];
        txtURL_ = sites[selected].Address;
    } else {
        // The last entry went: nothing stays selected and the boxes keep the deleted entry's text.
        listIndex_[category] = -1;
    }
}

bool HomeEditor::AskName(std::string& name) {
    for (;;) {
        const auto answer = dialogs_.InputBox(
            "Please enter the site name for the web page you wish to add.\n\nExample: Yahoo Email", "New Site Name");
        if (!answer || answer->empty()) return false;
        if (!OnlyBlanks(*answer)) {
            name = *answer;
            return true;
        }
        if (dialogs_.MsgBox("You did not enter a valid site name.  Do you wish to try again?", MsgButtons::YesNo,
                            MsgIcon::None, "Invalid Site Name") != MsgResult::Yes)
            return false;
    }
}

std::string HomeEditor::AskAddress() {
    const std::string prompt =
        std::string("Please enter the site URL for the web page you wish to add.\n\nExample: ") + kSampleSiteUrl;
    // The user cannot back out here: Cancel counts as a refused answer and the question comes again.
    for (;;) {
        const auto answer = dialogs_.InputBox(prompt, "New Site URL", "http://");
        if (answer && *answer != "http://" && Utf8Length(*answer) >= 7) return *answer;
        dialogs_.MsgBox("Please fill in a valid URL for the site you wish to add.", MsgButtons::OK,
                        MsgIcon::Exclamation, "Not a valid entry");
    }
}

bool HomeEditor::AddSite(const std::string& name, const std::string& address) {
    const int c = currentCategory_;
    if (lstURL_[c].size() >= static_cast<std::size_t>(kHomeSlots) || model_.SiteCounts[c] >= kHomeSlots) {
        dialogs_.MsgBox("You are limited to 25 site listings per category", MsgButtons::OK, MsgIcon::Information,
                        "Maximum Limit");
        return false;
    }
    std::string siteName = name;
    std::string siteAddress = address;
    if (siteName.empty()) {
        if (!AskName(siteName)) return false;
        siteAddress = AskAddress();
    }
    if (Utf8Length(siteName) > static_cast<std::size_t>(kMaxSiteNameLength))
        siteName = Utf8Left(siteName, kMaxSiteNameLength - 3) + "...";

    const int slot = std::max(0, model_.SiteCounts[c]);
    model_.Sites[c][slot] = HomeSite{siteAddress, siteName};
    lstURL_[c].push_back(siteName);
    listIndex_[c] = static_cast<int>(lstURL_[c].size()) - 1;
    txtName_ = siteName;
    txtURL_ = siteAddress;
    model_.SiteCounts[c] = slot + 1;
    writer_.WriteHomePage();
    return true;
}

void HomeEditor::Done() { writer_.WriteHomePage(); }

}  // namespace quorvel
