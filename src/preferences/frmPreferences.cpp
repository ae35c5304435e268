#include "preferences/frmPreferences.h"

#include "common/I18n.h"
#include "platform/Accessible.h"
#include "platform/FormStyle.h"
#include "platform/Twips.h"
#include "platform/WindowLifetime.h"

#include <string>

namespace quorvel {

frmPreferences::frmPreferences(Services& services, EditorOpener openEditor)
    : optCustom(_("Use custom home page")),
      cmdEdit(_("Edit Home Page")),
      optPersonal(_("Choose your own personal home page")),
      cmdOptions(_("Internet Options")),
      Label1(_("Enter home page above")),
      cmdOK(_("OK")),
      cmdCancel(_("Cancel")),
      services_(services),
      openEditor_(std::move(openEditor)) {
    set_title(_("Preferences"));
    SetAccessibleRole(*this, ATK_ROLE_DIALOG);
    ApplyFormStyle(*this, "frmPreferences");
    set_resizable(false);
    set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    // The main window's image list has no counterpart here; the theme's preferences icon stands in.
    set_icon_name("preferences-system");

    optPersonal.join_group(optCustom);
    Label1.set_xalign(0.0F);

    Place(layout_, Frame1, 225, 225, 5565, 1890);
    Frame1.add(frameLayout_);
    Place(frameLayout_, optCustom, 120, 120, 3600, 300);
    Place(frameLayout_, cmdEdit, 3840, 90, 1500, 375);
    Place(frameLayout_, optPersonal, 120, 570, 3600, 300);
    Place(frameLayout_, cmdOptions, 3840, 540, 1500, 375);
    Place(frameLayout_, txtHomePage, 120, 1050, 5220, 315);
    SetAccessibleName(txtHomePage, Label1.get_text());
    Place(frameLayout_, Label1, 120, 1440, 5220, 255);
    Place(layout_, cmdOK, 3200, 2400, 1215, 375);
    Place(layout_, cmdCancel, 4600, 2400, 1215, 375);
    layout_.set_size_request(TwipsToPixels(6030), TwipsToPixels(2955));
    add(layout_);

    const PreferenceChoice choice = LoadPreferenceChoice(services_.settings);
    if (choice.optCustom)
        optCustom.set_active(true);
    else
        optPersonal.set_active(true);
    txtHomePage.set_sensitive(!choice.optCustom);
    txtHomePage.set_text(choice.txtHomePage);

    connections_.push_back(optCustom.signal_toggled().connect(sigc::mem_fun(*this, &frmPreferences::OnOptionToggled)));
    connections_.push_back(cmdOK.signal_clicked().connect(sigc::mem_fun(*this, &frmPreferences::OnOK)));
    connections_.push_back(cmdCancel.signal_clicked().connect(sigc::mem_fun(*this, &frmPreferences::Unload)));
    connections_.push_back(cmdEdit.signal_clicked().connect(sigc::mem_fun(*this, &frmPreferences::OnEdit)));
    // Without an editor to open (it closes with the main window) the button would do nothing.
    cmdEdit.set_sensitive(static_cast<bool>(openEditor_));
    connections_.push_back(
        cmdOptions.signal_clicked().connect([this] { (void)services_.launcher.OpenNetworkSettings(); }));
    connections_.push_back(signal_delete_event().connect([this](GdkEventAny*) {
        Unload();
        return true;  // Unload has hidden the window; the caller owns it
    }));
    // Enter presses OK, also from the address box; Escape presses Cancel.
    cmdOK.set_can_default(true);
    set_default(cmdOK);
    txtHomePage.set_activates_default(true);
    CancelOnEscape(*this, cmdCancel);
    show_all_children();
}

frmPreferences::~frmPreferences() {
    editorShown_.disconnect();
    for (auto& connection : connections_) connection.disconnect();
}

void frmPreferences::OnOptionToggled() { txtHomePage.set_sensitive(!optCustom.get_active()); }

void frmPreferences::OnOK() {
    SavePreferencesOK(services_.settings, PreferenceChoice{optCustom.get_active(), txtHomePage.get_text()});
    Unload();
}

void frmPreferences::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    SavePreferencesOnClose(services_.settings, optCustom.get_active());
    hide();
    unloadedSignal_.emit();
}

void frmPreferences::OnEdit() {
    if (!openEditor_ || editorShown_.connected()) return;
    // The editor shows itself only after it has read the page again. Until then this window
    // stays up, holding the input (the main window could otherwise add a site that the editor's
    // older reading then overwrites), but takes none itself. It hides once the editor's own
    // modal grab covers it; only hidden, so the option and the text typed so far survive.
    layout_.set_sensitive(false);
    editorShown_ = signal_grab_notify().connect([this](bool unshadowed) {
        if (unshadowed) return;
        editorShown_.disconnect();
        hide();
    });
    openEditor_([this] {
        editorShown_.disconnect();
        layout_.set_sensitive(true);
        if (!unloaded_) show();
    });
}

void frmPreferences::RunModal(Gtk::Window& owner) {
    if (unloaded_) return;
    set_transient_for(owner);
    set_modal(true);
    sigc::connection done;
    quorvel::RunModal(
        [this, &done](const std::function<void()>& end) {
            done = signal_unloaded().connect(end);
            show();
        },
        [this] { Unload(); });
    done.disconnect();
}

}  // namespace quorvel
