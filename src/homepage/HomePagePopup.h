#pragma once

#include <gtkmm.h>

#include <array>
#include <memory>
#include <string>

#include "common/GOwned.h"
#include "homepage/AddSite.h"
#include "homepage/HomePageHost.h"
#include "homepage/HomePageModel.h"
#include "homepage/HomePageReader.h"
#include "platform/Services.h"

namespace quorvel {

// The main window's popup for adding the page on view to the personal home page
// (mnuHeadNames): a bold default item that does nothing, a separator and one item per column
// heading. The main window owns one for the whole run and forwards its HomePageHost's
// SetCategoryCaptions to SetCaptions.
class HomePagePopup : public sigc::trackable {
public:
    HomePagePopup(Services& services, HomePageModel& model, HomePageReader& reader, HomePageHost& host);
    ~HomePagePopup();
    HomePagePopup(const HomePagePopup&) = delete;
    HomePagePopup& operator=(const HomePagePopup&) = delete;

    // The toolbar button "Add Web Page to Personal Home Page" was pressed: home.htm is read
    // again (model and captions become those of the file), then the popup opens at the mouse
    // pointer. anchor is the widget the menu belongs to (the main window or the button). A
    // press while a reading is still under way is ignored. When home.htm is there but cannot be
    // read, the user is told ("Home Page Not Read"), the popup stays closed and nothing can be
    // added until a later reading succeeds.
    void Open(Gtk::Widget& anchor);

    // Captions of mnuNames 0 to 3.
    void SetCaptions(const std::array<std::string, kHomeCategories>& captions);

    // For the editor: every reading the popup made, and every site it added (the editor's
    // CurrentCategory becomes outcome.category and its list grows by the new name).
    sigc::signal<void(const GrabResult&)>& signal_grabbed() { return grabbed_; }
    sigc::signal<void(const AddSiteOutcome&)>& signal_site_added() { return siteAdded_; }

    // The popup's items under their form names, for tests that check what the user sees.
    struct Parts {
        Gtk::Menu& mnuHeadNames;
        Gtk::MenuItem& mnuChoose;
        std::array<Gtk::MenuItem, kHomeCategories>& mnuNames;
    };
    Parts parts() { return {mnuHeadNames, mnuChoose, mnuNames}; }

private:
    Gtk::Menu mnuHeadNames;
    Gtk::MenuItem mnuChoose;
    std::array<Gtk::MenuItem, kHomeCategories> mnuNames;

    void Popup();
    void OnNameChosen(int category);

    Services& services_;
    HomePageModel& model_;
    HomePageReader& reader_;
    HomePageHost& host_;
    Gtk::SeparatorMenuItem separator_;
    Gtk::Widget* anchor_ = nullptr;
    GOwned<GdkEvent, gdk_event_free> trigger_;
    bool reading_ = false;
    bool unread_ = false;
    sigc::signal<void(const GrabResult&)> grabbed_;
    sigc::signal<void(const AddSiteOutcome&)> siteAdded_;
};

}  // namespace quorvel
