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

    // The form's design, in twips, is the least each control gets: a longer caption widens its
    // column and the window rather than running under the button beside it.
    auto px = [](int twips) { return TwipsToPixels(twips); };
    auto least = [&px](Gtk::Widget& widget, int width, int height) { widget.set_size_request(px(width), px(height)); };
    least(optCustom, 3600, 300);
    least(cmdEdit, 1500, 375);
    least(optPersonal, 3600, 300);
    least(cmdOptions, 1500, 375);
    least(txtHomePage, 5220, 315);
    least(Label1, 5220, 255);
    for (Gtk::Widget* option : {static_cast<Gtk::Widget*>(&optCustom), static_cast<Gtk::Widget*>(&optPersonal)})
        option->set_valign(Gtk::ALIGN_CENTER);
    frameGrid_.set_margin_start(px(120));
    frameGrid_.set_margin_end(px(5565 - 120 - 5220));
    frameGrid_.set_margin_top(px(90));
    frameGrid_.set_column_spacing(px(120));
    frameGrid_.attach(optCustom, 0, 0);
    frameGrid_.attach(cmdEdit, 1, 0);
    frameGrid_.attach(optPersonal, 0, 1);
    frameGrid_.attach(cmdOptions, 1, 1);
    frameGrid_.attach(txtHomePage, 0, 2, 2, 1);
    frameGrid_.attach(Label1, 0, 3, 2, 1);
    cmdOptions.set_margin_top(px(540 - 465));
    txtHomePage.set_margin_top(px(1050 - 915));
    Label1.set_margin_top(px(1440 - 1365));
    SetAccessibleName(txtHomePage, Label1.get_text());
    least(Frame1, 5565, 1890);
    Frame1.set_margin_start(px(225));
    Frame1.set_margin_top(px(225));
    Frame1.set_halign(Gtk::ALIGN_START);
    Frame1.add(frameGrid_);
    // OK and Cancel at the window's right, where the form has them.
    least(cmdOK, 1215, 375);
    least(cmdCancel, 1215, 375);
    buttons_.set_spacing(px(4600 - 3200 - 1215));
    buttons_.set_halign(Gtk::ALIGN_END);
    buttons_.set_margin_top(px(2400 - 2115));
    buttons_.set_margin_end(px(6030 - 5815));
    buttons_.pack_start(cmdOK, Gtk::PACK_SHRINK);
    buttons_.pack_start(cmdCancel, Gtk::PACK_SHRINK);
    layout_.pack_start(Frame1, Gtk::PACK_SHRINK);
    layout_.pack_start(buttons_, Gtk::PACK_SHRINK);
    layout_.set_size_request(px(6030), px(2955));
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
