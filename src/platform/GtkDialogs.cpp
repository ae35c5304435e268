#include "platform/GtkDialogs.h"

#include <vector>

#include "common/I18n.h"
#include "platform/Accessible.h"
#include "platform/WindowLifetime.h"

namespace quorvel {

Gtk::Window* ActiveWindow(Gtk::Window* fallback) {
    // A modal window (the home page editor) takes all input, so its questions belong over it,
    // even in the moment after a box closes, when the focus has not come back to it yet or
    // the window manager has handed it to the main window.
    Gtk::Window* active = nullptr;
    Gtk::Window* modal = nullptr;
    Gtk::Window* visible = nullptr;
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        if (w->get_type_hint() == Gdk::WINDOW_TYPE_HINT_TOOLTIP || !w->get_visible()) continue;
        if (!active && w->is_active()) active = w;
        if (!modal && w->get_modal()) modal = w;
        if (!visible) visible = w;
    }
    if (active && (active->get_modal() || !modal)) return active;
    if (modal) return modal;
    if (fallback && fallback->get_visible()) return fallback;
    return visible;
}

GtkDialogs::GtkDialogs() { g_weak_ref_init(&lastParent_, nullptr); }

GtkDialogs::~GtkDialogs() { g_weak_ref_clear(&lastParent_); }

Gtk::Window* GtkDialogs::Parent() {
    Gtk::Window* last = nullptr;
    if (gpointer held = g_weak_ref_get(&lastParent_)) {
        last = Glib::wrap(GTK_WINDOW(held));
        g_object_unref(held);
    }
    Gtk::Window* parent = ActiveWindow(last);
    g_weak_ref_set(&lastParent_, parent ? parent->gobj() : nullptr);
    return parent;
}

namespace {
// Themes such as today's Adwaita carry only the symbolic form of the dialog icons.
Glib::ustring IconOfTheme(const char* name) {
    auto theme = Gtk::IconTheme::get_default();
    if (theme && !theme->has_icon(name) && theme->has_icon(std::string(name) + "-symbolic"))
        return std::string(name) + "-symbolic";
    return name;
}
}  // namespace

MsgResult GtkDialogs::MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                             int defaultButton) {
    Gtk::MessageType type = Gtk::MESSAGE_OTHER;
    const char* iconName = nullptr;
    switch (icon) {
        case MsgIcon::Critical:
            type = Gtk::MESSAGE_ERROR;
            iconName = "dialog-error";
            break;
        case MsgIcon::Question:
            type = Gtk::MESSAGE_QUESTION;
            iconName = "dialog-question";
            break;
        case MsgIcon::Exclamation:
            type = Gtk::MESSAGE_WARNING;
            iconName = "dialog-warning";
            break;
        case MsgIcon::Information:
            type = Gtk::MESSAGE_INFO;
            iconName = "dialog-information";
            break;
        case MsgIcon::None: break;
    }
    Gtk::MessageDialog dialog(text, false, type, Gtk::BUTTONS_NONE, true);
    // Since GTK 3.12 the message type alone draws no icon; the box's icon is part of its message.
    if (iconName) {
        auto* image = Gtk::make_managed<Gtk::Image>();
        image->set_from_icon_name(IconOfTheme(iconName), Gtk::ICON_SIZE_DIALOG);
        image->set_valign(Gtk::ALIGN_START);
        dialog.set_image(*image);
        image->show();
    }
    if (Gtk::Window* parent = Parent()) dialog.set_transient_for(*parent);
    dialog.set_title(title);
    // Announced as an alert with its title and its whole message, whatever its icon: a box
    // without an icon would otherwise be a plain dialog that a screen reader does not read out.
    SetAccessibleRole(dialog, ATK_ROLE_ALERT);
    SetAccessibleName(dialog, title, text);
    std::vector<std::pair<const char*, MsgResult>> list;
    switch (buttons) {
        case MsgButtons::OK: list = {{_("_OK"), MsgResult::OK}}; break;
        case MsgButtons::OKCancel: list = {{_("_OK"), MsgResult::OK}, {_("_Cancel"), MsgResult::Cancel}}; break;
        case MsgButtons::YesNo: list = {{_("_Yes"), MsgResult::Yes}, {_("_No"), MsgResult::No}}; break;
        case MsgButtons::YesNoCancel:
            list = {{_("_Yes"), MsgResult::Yes}, {_("_No"), MsgResult::No}, {_("_Cancel"), MsgResult::Cancel}};
            break;
        case MsgButtons::RetryCancel:
            list = {{_("_Retry"), MsgResult::Retry}, {_("_Cancel"), MsgResult::Cancel}};
            break;
    }
    for (std::size_t i = 0; i < list.size(); ++i) dialog.add_button(list[i].first, static_cast<int>(i));
    if (defaultButton >= 1 && defaultButton <= static_cast<int>(list.size()))
        dialog.set_default_response(defaultButton - 1);
    const int response = RunModal(dialog);
    if (response >= 0 && response < static_cast<int>(list.size())) return list[response].second;
    // Closed by the window manager, Escape or the end of the session: the answer that backs out.
    // Cancel where the box has one: on a Yes/No/Cancel box, No is an answer of its own.
    for (const MsgResult backOut : {MsgResult::Cancel, MsgResult::No}) {
        for (const auto& [label, result] : list) {
            if (result == backOut) return result;
        }
    }
    return list.front().second;
}

std::optional<std::string> GtkDialogs::InputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) {
    Gtk::Dialog dialog(title, true);
    if (Gtk::Window* parent = Parent()) dialog.set_transient_for(*parent);
    dialog.add_button(_("_Cancel"), Gtk::RESPONSE_CANCEL);
    dialog.add_button(_("_OK"), Gtk::RESPONSE_OK);
    dialog.set_default_response(Gtk::RESPONSE_OK);
    Gtk::Label label(prompt);
    label.set_line_wrap(true);
    label.set_xalign(0);
    Gtk::Entry entry;
    entry.set_text(defaultText);
    entry.set_activates_default(true);
    entry.set_width_chars(40);
    SetAccessibleName(entry, prompt);
    Gtk::Box* area = dialog.get_content_area();
    area->set_spacing(8);
    area->set_border_width(10);
    area->pack_start(label, Gtk::PACK_SHRINK);
    area->pack_start(entry, Gtk::PACK_SHRINK);
    dialog.show_all();
    if (RunModal(dialog) != Gtk::RESPONSE_OK) return std::nullopt;
    return std::string(entry.get_text());
}

}  // namespace quorvel
