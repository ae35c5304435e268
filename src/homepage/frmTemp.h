#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "homepage/AddSite.h"
#include "homepage/ColorTable.h"
#include "homepage/HomeEditor.h"
#include "homepage/HomePageSource.h"
#include "platform/Services.h"

namespace quorvel {

class frmBgColor;

// "Home Page Editor": created hidden when the main window has loaded and kept for the run.
class frmTemp : public Gtk::Window {
public:
    frmTemp(Services& services, HomePageModel& model, HomePageWriter& writer, std::unique_ptr<HomePageSource> WB);
    ~frmTemp() override;

    // Reads the page WB holds into the model, the title box, heading boxes and lists; then
    // headings_read gets the four headings (for the main window's category menu) and done runs.
    void GrabInfo(std::function<void()> done = {});
    // The opening sequence run by Preferences' "Edit Home Page" (Preferences has hidden itself).
    // back runs once Done has written the page and hidden the editor.
    void Open(std::function<void()> back);
    // The editing rules; the popup sets CurrentCategory and calls AddSite through it.
    HomeEditor& Editor() { return editor_; }
    // Adds through the editor (asking when name is empty) and shows the result in the lists.
    bool AddSite(const std::string& name, const std::string& address);
    // The add-page popup read the page (its signal_grabbed) or added a site (signal_site_added): the
    // lists and boxes follow, as if the editor had done it.
    void ShowGrabbed();
    void ShowAdded(const AddSiteOutcome& outcome);
    sigc::signal<void(const std::array<std::string, kHomeCategories>&)>& signal_headings_read() {
        return headingsRead_;
    }

    // For tests: the colour chooser while it is open.
    [[nodiscard]] frmBgColor* ColorChooser() { return chooser_.get(); }

    // The window's controls under their form names, for tests that check what the user sees.
    struct Parts {
        Gtk::Label& Label1;
        Gtk::Entry& txtTitle;
        Gtk::Button& cmdDone;
        Gtk::Label& Label3;
        std::array<Gtk::RadioButton, 3>& optColor;
        Gtk::Frame& Frame1;
        Gtk::Label& Label2;
        std::array<Gtk::Entry, kHomeCategories>& txtHead;
        Gtk::Label& Text1;
        Gtk::Frame& Frame2;
        std::array<Gtk::RadioButton, kHomeCategories>& optList;
        Gtk::Label& Label6;
        std::array<Gtk::TreeView, kHomeCategories>& lstURL;
        std::array<Gtk::Button, kHomeCategories>& cmdAdd;
        std::array<Gtk::Button, kHomeCategories>& cmdDelete;
        Gtk::Label& Label4;
        Gtk::Entry& txtName;
        Gtk::Label& Label5;
        Gtk::Entry& txtURL;
        Gtk::DrawingArea& Picture1;
    };
    Parts parts() {
        return {Label1,  txtTitle, cmdDone, Label3, optColor,  Frame1, Label2,  txtHead, Text1,  Frame2,
                optList, Label6,   lstURL,  cmdAdd, cmdDelete, Label4, txtName, Label5,  txtURL, Picture1};
    }

private:
    Gtk::Label Label1;
    Gtk::Entry txtTitle;
    Gtk::Button cmdDone;
    Gtk::Label Label3;
    std::array<Gtk::RadioButton, 3> optColor;  // background, regular link, visited link
    Gtk::Frame Frame1;
    Gtk::Label Label2;
    std::array<Gtk::Entry, kHomeCategories> txtHead;
    Gtk::Label Text1;
    Gtk::Frame Frame2;
    std::array<Gtk::RadioButton, kHomeCategories> optList;
    Gtk::Label Label6;
    std::array<Gtk::TreeView, kHomeCategories> lstURL;
    std::array<Gtk::Button, kHomeCategories> cmdAdd;
    std::array<Gtk::Button, kHomeCategories> cmdDelete;
    Gtk::Label Label4;
    Gtk::Entry txtName;
    Gtk::Label Label5;
    Gtk::Entry txtURL;
    Gtk::DrawingArea Picture1;

    struct ListColumns : Gtk::TreeModelColumnRecord {
        ListColumns() { add(name); }
        Gtk::TreeModelColumn<Glib::ustring> name;
    };

    void BuildLayout();
    void NameControls();
    // Add Site and Delete Site of column, named after its heading.
    void NameSiteButtons(int column);
    // Label3's grey and Text1's orange, legible on the theme's background.
    void ColourLabels();
    // Text1 after Frame2's caption, at its place in the form where the caption leaves room.
    void PlaceHint();
    void ConnectSignals();
    // Puts the editor's state into the widgets; handlers are blocked meanwhile.
    void Render();
    // Runs the check of the box that had the focus before another control acts.
    bool CommitPendingBox();
    Gtk::Entry* FocusedBox();
    void OnBoxFocused(Gtk::Entry* box);
    void Activate();
    void OnCategoryClicked(int category);
    void OnColorToggled(int option);
    void OnSiteSelected(int category);
    void OnDelete(int category);
    void OnAdd(int category);
    void OnDone();
    void CloseChooser();

    Services& services_;
    HomePageModel& model_;
    HomeEditor editor_;
    std::unique_ptr<HomePageSource> WB_;
    std::unique_ptr<frmBgColor> chooser_;
    std::function<void()> back_;

    Gtk::Box layout_{Gtk::ORIENTATION_VERTICAL}, top_{Gtk::ORIENTATION_HORIZONTAL}, topRows_{Gtk::ORIENTATION_VERTICAL},
        titleRow_{Gtk::ORIENTATION_HORIZONTAL}, colourRow_{Gtk::ORIENTATION_HORIZONTAL},
        frame2Caption_{Gtk::ORIENTATION_HORIZONTAL}, siteNameColumn_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Grid frame1Grid_, frame2Grid_;
    std::array<Gtk::Box, kHomeCategories> siteButtons_;
    // What lines up across the two frames: the label column, each category's column, the frames.
    Glib::RefPtr<Gtk::SizeGroup> labelColumn_, frames_;
    std::array<Glib::RefPtr<Gtk::SizeGroup>, kHomeCategories> columnGroups_;
    // Hidden members of the option groups: GTK radio groups cannot show "none selected".
    Gtk::RadioButton optColorNone_, optListNone_;
    ListColumns columns_;
    std::array<Glib::RefPtr<Gtk::ListStore>, kHomeCategories> stores_;
    std::array<Gtk::ScrolledWindow, kHomeCategories> scrollers_;

    Gtk::Entry* pendingBox_ = nullptr;
    bool rendering_ = false;
    bool checking_ = false;
    // A list is taking the focus: what GTK selects meanwhile is not the user's choice.
    bool focusing_ = false;
    sigc::signal<void(const std::array<std::string, kHomeCategories>&)> headingsRead_;
    std::vector<sigc::connection> connections_;
};

}  // namespace quorvel
