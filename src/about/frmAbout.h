#pragma once

#include <gtkmm.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "about/AboutBox.h"
#include "platform/Accessible.h"
#include "platform/Services.h"

namespace quorvel {

// The About box: readme.txt, the credits with their mail links, two advertising lines. Modal over
// whichever window shows it (ShowAbout); "OK" and the close box end it, Esc does not.
//
// The link labels follow the pointer through GTK's enter and leave events on their picture
// boxes rather than the eight 100 ms polling timers: the underline goes as soon as the pointer
// leaves, which is within the timers' 100 ms, and nothing runs while the pointer is elsewhere.
class frmAbout : public Gtk::Dialog {
public:
    // year: the current year, for the caption.
    frmAbout(Services& services, int year);
    ~frmAbout() override;
    frmAbout(const frmAbout&) = delete;
    frmAbout& operator=(const frmAbout&) = delete;

    // The picture box of each link label, in the order of AboutLinks().
    [[nodiscard]] Gtk::EventBox& PictureOf(std::size_t link) { return *links_[link].box; }
    [[nodiscard]] Gtk::Label& LabelOf(std::size_t link) { return *links_[link].label; }

    // The box's controls under their form names, for tests that check what the user sees.
    struct Parts {
        Gtk::TextView& Text1;
        Gtk::Button& cmdPrint;
        Gtk::Button& cmdOK;
        Gtk::Frame& picInfo;
        Gtk::TextView& Text2;
        Gtk::EventBox& Picture1;
        Gtk::EventBox& Picture2;
        Gtk::EventBox& Picture3;
        Gtk::EventBox& Picture4;
        Gtk::EventBox& Picture5;
        Gtk::EventBox& Picture6;
        Gtk::EventBox& Picture7;
        Gtk::EventBox& Picture8;
        Gtk::Label& lblCredit1;
        Gtk::Label& lblCredit2;
        Gtk::Label& lblCredit3;
        Gtk::Label& lblCredit4;
        Gtk::Label& lblCredit5;
        Gtk::Label& lblSuggestions;
        Gtk::Label& lblHelp;
        Gtk::Label& lblSite;
        Gtk::DrawingArea& Image1;
        Gtk::Label& Label4;
        Gtk::Label& Label2;
    };
    Parts parts() {
        return {Text1,      cmdPrint,   cmdOK,          picInfo,  Text2,    Picture1,   Picture2,   Picture3,
                Picture4,   Picture5,   Picture6,       Picture7, Picture8, lblCredit1, lblCredit2, lblCredit3,
                lblCredit4, lblCredit5, lblSuggestions, lblHelp,  lblSite,  Image1,     Label4,     Label2};
    }

private:
    Gtk::TextView Text1;
    Gtk::Button cmdPrint, cmdOK;
    Gtk::Frame picInfo;
    Gtk::TextView Text2;
    ActionableEventBox Picture1, Picture2, Picture3, Picture4, Picture5, Picture6, Picture7, Picture8;
    Gtk::Label lblCredit1, lblCredit2, lblCredit3, lblCredit4, lblCredit5, lblSuggestions, lblHelp, lblSite;
    Gtk::DrawingArea Image1;
    Gtk::Label Label4, Label2;

protected:
    bool on_key_press_event(GdkEventKey* event) override;

private:
    struct Link {
        const AboutLink* data;
        Gtk::EventBox* box;
        Gtk::Label* label;
        LinkLabelState state;
        bool pressedInside = false;
    };
    void FitText1();
    // Text2's headings, their right column where the headings and the left credits leave room.
    void FitRoleColumn();
    void Restyle(Link& link);
    void BindLink(Link& link);
    bool PlaceCredit(Gtk::Widget* widget, Gdk::Rectangle& allocation);
    void Print();
    bool DrawImage(const Cairo::RefPtr<Cairo::Context>& cr);

    Services& services_;
    Gtk::ScrolledWindow text1Scroll_;
    Gtk::Overlay credits_;
    Gtk::Box infoBox_{Gtk::ORIENTATION_VERTICAL}, lowerBox_{Gtk::ORIENTATION_HORIZONTAL},
        linkList_{Gtk::ORIENTATION_VERTICAL}, layout_{Gtk::ORIENTATION_VERTICAL};
    Gtk::ButtonBox buttons_;
    std::array<Link, 8> links_;
    std::string headings_;  // Text2's text
    int roleColumn_ = kRoleColumn;
    std::unique_ptr<PendingPrint> printing_;
    std::vector<sigc::connection> connections_;
};

// Shows the About box modally over owner and returns once it is closed. Each showing reads
// readme.txt again and builds the caption for the current date.
void ShowAbout(Gtk::Window& owner, Services& services);

}  // namespace quorvel
