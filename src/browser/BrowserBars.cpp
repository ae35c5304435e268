/*
 * Builds tool buttons and the address band for a window's tool bar. The items made here are
 * managed, so the containers they are added to own them, while the label and the address box
 * belong to the caller.
 */
#include "browser/BrowserBars.h"

#include "browser/NavigableURI.h"
#include "common/I18n.h"
#include "common/OneLine.h"
#include "platform/Accessible.h"
#include "platform/Twips.h"

namespace quorvel {
namespace {
// At 1440 twips to the inch, a quarter of an inch.
constexpr int kAddressBandHeight = 360;  // twips
}  // namespace

Gtk::ToolButton* AddToolButton(Gtk::Toolbar& bar, const char* icon, const char* tip) {
    auto* button = Gtk::make_managed<Gtk::ToolButton>();
    button->set_icon_name(icon);
    button->set_tooltip_text(tip);
    MakeToolButtonReachable(*button);
    bar.append(*button);
    return button;
}

Gtk::ToolButton* BuildAddressBand(Gtk::Toolbar& bar, Gtk::Label& label, Gtk::ComboBoxText& addressBox) {
    auto* labelItem = Gtk::make_managed<Gtk::ToolItem>();
    label.set_margin_start(4);
    label.set_margin_end(4);
    labelItem->add(label);
    bar.append(*labelItem);
    auto* boxItem = Gtk::make_managed<Gtk::ToolItem>();
    boxItem->set_expand(true);
    boxItem->add(addressBox);
    bar.append(*boxItem);
    if (Gtk::Entry* entry = addressBox.get_entry()) {
        // An address pasted across lines keeps no line break (typing cannot make one: Enter goes).
        entry->signal_insert_text().connect(
            [entry](const Glib::ustring& text, int* position) {
                const std::string clean = WithoutLineBreaks(text);
                // An equal byte count is taken as nothing to clean, and the insertion goes on as
                // usual.
                if (clean.size() == text.bytes()) return;
                // Connected ahead of the default handler, this stops the original text from going
                // in. The insertion below emits the signal again, passes the check above, and
                // moves position past the text really inserted.
                g_signal_stop_emission_by_name(entry->gobj(), "insert-text");
                gtk_editable_insert_text(GTK_EDITABLE(entry->gobj()), clean.c_str(), static_cast<gint>(clean.size()),
                                         position);
            },
            false);
    }
    // The box is named after the label beside it.
    SetAccessibleName(addressBox, label.get_text());
    if (Gtk::Entry* entry = addressBox.get_entry()) SetAccessibleName(*entry, label.get_text());
    auto* go = Gtk::make_managed<Gtk::ToolButton>(_("Go"));
    go->set_tooltip_text(_("Go To Site"));
    go->set_is_important(true);
    MakeToolButtonReachable(*go);
    bar.append(*go);
    bar.set_toolbar_style(Gtk::TOOLBAR_BOTH_HORIZ);
    // Without the overflow arrow, items are not moved into a menu when the window is narrow.
    bar.set_show_arrow(false);
    bar.set_size_request(-1, TwipsToPixels(kAddressBandHeight));
    return go;
}

}  // namespace quorvel
