#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "homepage/HomePageHost.h"
#include "homepage/HomePageModel.h"
#include "platform/Dialogs.h"

// The home page editor's rules without widgets: the state of its boxes and lists, the category
// choice, the checks when a box is left, deleting and adding sites. The window (frmTemp) mirrors
// this state and forwards its events here; tests drive it directly.
namespace quorvel {

// Writes home.htm from the model and brings the main window up to date (menu captions, a
// reload of the pane when it shows the page). A failure is the writer's to report; the result
// says whether the file now holds the model.
class HomePageWriter {
public:
    virtual ~HomePageWriter() = default;
    virtual bool WriteHomePage() = 0;
};

// The real writer: home.htm in the application folder, and the main window through its host.
class PageFileWriter : public HomePageWriter {
public:
    PageFileWriter(const HomePageModel& model, std::string appFolder, Dialogs& dialogs, HomePageHost& host)
        : model_(model),
          appFolder_(std::move(appFolder)),
          dialogs_(dialogs),
          host_(host) {}
    bool WriteHomePage() override;

private:
    const HomePageModel& model_;
    std::string appFolder_;
    Dialogs& dialogs_;
    HomePageHost& host_;
};

// How reading home.htm into the model went.
enum class PageReading {
    Read,     // the model is the file's
    Missing,  // no file: the model stays as it was, and writing it loses nothing
    Failed,   // the file is there but was not read: the model is not the file's
};

class HomeEditor {
public:
    HomeEditor(HomePageModel& model, Dialogs& dialogs, HomePageWriter& writer);

    // --- State the window shows ---
    [[nodiscard]] int CurrentCategory() const { return currentCategory_; }
    // The add-page popup chooses the column before it adds.
    void SetCurrentCategory(int category);
    [[nodiscard]] const std::vector<std::string>& List(int category) const { return lstURL_.at(category); }
    // Selected item of a list, -1 when none.
    [[nodiscard]] int ListIndex(int category) const { return listIndex_.at(category); }
    // List, Add Site and Delete Site of a category are enabled together.
    [[nodiscard]] bool CategoryEnabled(int category) const { return enabled_.at(category); }
    // The selected category option, -1 when none.
    [[nodiscard]] int SelectedOption() const { return optList_; }
    [[nodiscard]] const std::string& TitleBox() const { return txtTitle_; }
    [[nodiscard]] const std::string& HeadingBox(int category) const { return txtHead_.at(category); }
    [[nodiscard]] const std::string& NameBox() const { return txtName_; }
    [[nodiscard]] const std::string& AddressBox() const { return txtURL_; }

    // --- Opening and reading ---
    // Before the editor is shown: deselect the current list, make category 0 the only one enabled.
    void PrepareOpening();
    void SetReloadPending() { reloadPending_ = true; }
    // Activation: true once when the page must be read again (and clears the flag).
    [[nodiscard]] bool TakeReloadPending();
    // After the model has been read from the page: title box, heading boxes and lists follow it.
    void ShowModel();
    // After a reading of the page at path. Failed tells the user, and until a later reading
    // succeeds Done writes nothing and Add Site is refused: the model may be empty or older than
    // the file, and writing it would replace the user's page.
    void NoteReading(PageReading reading, const std::string& path);
    [[nodiscard]] bool PageUnread() const { return unread_; }
    // At an opening: when changes could not be written, the model becomes them again instead of
    // the file (which does not hold them) and the editor shows it. False when there are none.
    [[nodiscard]] bool RestoreUnsaved();
    [[nodiscard]] bool HasUnsaved() const { return unsaved_.has_value(); }
    // After Done has hidden the editor.
    void ResetAfterClose();

    // --- Events ---
    void ChooseCategory(int category);
    // The user made item index (-1: none) of list category the selected one.
    void ClickSite(int category, int index);

    // Leaving a box with its text. False: refused with a message; the box keeps the focus and
    // the action that took the focus away does not happen.
    void LeaveTitle(const std::string& text);
    [[nodiscard]] bool LeaveHeading(int category, const std::string& text);
    [[nodiscard]] bool LeaveName(const std::string& text);
    [[nodiscard]] bool LeaveAddress(const std::string& text);

    void DeleteSite(int category);
    // With an empty name asks for name and address; otherwise adds exactly what it is given.
    // Appends to the current category and writes the page. True when something was added.
    bool AddSite(const std::string& name, const std::string& address);
    // A site that the main window's popup appended to category: the category becomes current,
    // its list grows by the name, which is selected and shown. Changes kept since a failed
    // write get the site too, so restoring them does not drop it.
    void ShowAdded(int category, const HomeSite& site);
    // Done, after the box that had the focus passed its check: writes the page. When the last
    // reading failed nothing is written, and changes made since are reported as not saved.
    void Done();

private:
    void AppendToList(int category, const HomeSite& site);
    // Writes the model; a failure keeps it for the next opening, a success after one says so.
    void Save();

    HomePageModel& model_;
    Dialogs& dialogs_;
    HomePageWriter& writer_;
    // The model as a failed reading left it: changed since, Done has edits it cannot save.
    HomePageModel unreadModel_;
    // Changes that could not be written, until a write succeeds.
    std::optional<HomePageModel> unsaved_;

    int currentCategory_ = 0;
    bool reloadPending_ = false;
    bool unread_ = false;
    std::string unreadPath_;
    std::array<std::vector<std::string>, kHomeCategories> lstURL_;
    std::array<int, kHomeCategories> listIndex_{-1, -1, -1, -1};
    std::array<bool, kHomeCategories> enabled_{true, false, false, false};
    int optList_ = -1;
    std::string txtTitle_;
    std::array<std::string, kHomeCategories> txtHead_;
    std::string txtName_;
    std::string txtURL_;
};

}  // namespace quorvel
