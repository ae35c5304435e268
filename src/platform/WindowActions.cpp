#include "platform/WindowActions.h"

#include <algorithm>
#include <string>

#include "common/I18n.h"

namespace quorvel {
namespace {

constexpr std::string_view kWindowPrefix = "win.";
constexpr std::string_view kShowShortcuts = "win.show-help-overlay";

// The action's name in the window's own map: "win.reload" is "reload" there.
Glib::ustring InWindow(std::string_view name) {
    if (name.substr(0, kWindowPrefix.size()) == kWindowPrefix) name.remove_prefix(kWindowPrefix.size());
    return std::string(name);
}

// Lets a shortcut's title break into lines, so that a long translation makes the window taller
// rather than wider than the screen. The title is the label that shows it (the keys are labels
// of their own, inside the accelerator).
void WrapTitle(GtkWidget* widget, const std::string& title) {
    if (GTK_IS_LABEL(widget) && title == gtk_label_get_text(GTK_LABEL(widget))) {
        gtk_label_set_line_wrap(GTK_LABEL(widget), TRUE);
        gtk_label_set_line_wrap_mode(GTK_LABEL(widget), PANGO_WRAP_WORD_CHAR);
        gtk_label_set_max_width_chars(GTK_LABEL(widget), 36);
        return;
    }
    if (!GTK_IS_CONTAINER(widget) || GTK_IS_SHORTCUT_LABEL(widget)) return;
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) { WrapTitle(child, *static_cast<const std::string*>(data)); },
        const_cast<std::string*>(&title));
}

}  // namespace

WindowActions::WindowActions(Gtk::ApplicationWindow& window, std::vector<const ActionTable*> tables)
    : window_(window),
      tables_(std::move(tables)) {
    if (FindAction(tables_, kShowShortcuts)) Add(kShowShortcuts, [this] { ShowShortcuts(); });
    joined_ = window_.property_application().signal_changed().connect([this] {
        if (auto application = window_.get_application()) GiveKeys(application);
    });
    if (auto application = window_.get_application()) GiveKeys(application);
}

WindowActions::~WindowActions() {
    joined_.disconnect();
    hidden_.disconnect();
}

Glib::RefPtr<Gio::SimpleAction> WindowActions::Add(std::string_view name, const sigc::slot<void()>& activate) {
    // The tables are the one description of the window's commands: the shortcuts window and the
    // keys come from them.
    if (!FindAction(tables_, name) || name.substr(0, kWindowPrefix.size()) != kWindowPrefix)
        g_critical("%.*s is no window action of the window's tables", static_cast<int>(name.size()), name.data());
    return window_.add_action(InWindow(name), activate);
}

Glib::RefPtr<Gio::SimpleAction> WindowActions::Find(std::string_view name) const {
    return Glib::RefPtr<Gio::SimpleAction>::cast_dynamic(window_.lookup_action(InWindow(name)));
}

void WindowActions::Activate(std::string_view name) const {
    // A disabled action does nothing when activated.
    if (auto action = Find(name)) action->activate();
}

void WindowActions::Bind(Gtk::MenuItem& item, std::string_view name) const {
    gtk_actionable_set_action_name(GTK_ACTIONABLE(item.gobj()), std::string(name).c_str());
    // GTK shows the keys of an action beside the items of menus it builds from a model, not
    // beside items built by hand.
    const ActionEntry* entry = FindAction(tables_, name);
    auto* label = dynamic_cast<Gtk::AccelLabel*>(item.get_child());
    if (!entry || entry->keys.empty() || !label) return;
    guint key = 0;
    Gdk::ModifierType modifiers{};
    Gtk::AccelGroup::parse(entry->keys.front(), key, modifiers);
    label->set_accel(key, modifiers);
}

void WindowActions::Bind(Gtk::ToolButton& button, std::string_view name) const {
    // GTK hands it on to the button inside the tool item, which the user presses and which is
    // disabled with the action.
    gtk_actionable_set_action_name(GTK_ACTIONABLE(button.gobj()), std::string(name).c_str());
}

void WindowActions::GiveKeys(const Glib::RefPtr<Gtk::Application>& application) const {
    for (const ActionTable* table : tables_) {
        for (const ActionEntry& entry : *table) {
            if (entry.keys.empty() && entry.variants.empty()) continue;
            std::vector<Glib::ustring> keys(entry.keys.begin(), entry.keys.end());
            keys.insert(keys.end(), entry.variants.begin(), entry.variants.end());
            application->set_accels_for_action(entry.name, keys);
        }
    }
}

void WindowActions::ShowShortcuts() {
    if (!shortcuts_) {
        shortcuts_ = MakeShortcutsWindow(tables_);
        shortcuts_->set_transient_for(window_);
        // As GNOME's applications show it: over its window, which waits until it is closed.
        shortcuts_->set_modal(true);
        shortcuts_->signal_delete_event().connect([this](GdkEventAny*) {
            shortcuts_->hide();
            return true;
        });
        // A window that closes takes it along, before the window itself goes.
        hidden_ = window_.signal_hide().connect([this] { shortcuts_->hide(); });
    }
    shortcuts_->present();
}

std::unique_ptr<Gtk::ShortcutsWindow> MakeShortcutsWindow(const std::vector<const ActionTable*>& tables) {
    struct Line {
        std::string title;
        std::string keys;
    };
    struct Group {
        std::string title;
        std::vector<Line> lines;
    };
    std::vector<Group> groups;
    for (const ActionTable* table : tables) {
        for (const ActionEntry& entry : *table) {
            if (!entry.title || !entry.group || entry.keys.empty()) continue;
            const std::string groupTitle = _(entry.group), title = _(entry.title);
            auto group =
                std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.title == groupTitle; });
            if (group == groups.end()) group = groups.insert(groups.end(), Group{groupTitle, {}});
            auto line =
                std::find_if(group->lines.begin(), group->lines.end(), [&](const Line& l) { return l.title == title; });
            if (line == group->lines.end()) line = group->lines.insert(group->lines.end(), Line{title, ""});
            for (const char* key : entry.keys) line->keys += (line->keys.empty() ? "" : " ") + std::string(key);
        }
    }

    auto window = std::make_unique<Gtk::ShortcutsWindow>();
    window->set_title(_("Keyboard Shortcuts"));
    auto* section = Gtk::make_managed<Gtk::ShortcutsSection>();
    section->property_section_name() = "shortcuts";
    // The groups side by side on one page, in columns of up to this many lines.
    section->property_max_height() = 16;
    for (const Group& group : groups) {
        auto* box = Gtk::make_managed<Gtk::ShortcutsGroup>();
        box->property_title() = group.title;
        for (const Line& line : group.lines) {
            auto* shortcut = Gtk::make_managed<Gtk::ShortcutsShortcut>();
            shortcut->property_title() = line.title;
            shortcut->property_accelerator() = line.keys;
            WrapTitle(GTK_WIDGET(shortcut->gobj()), line.title);
            box->add(*shortcut);
        }
        section->add(*box);
    }
    window->add(*section);
    section->show_all();
    window->property_section_name() = "shortcuts";
    return window;
}

}  // namespace quorvel
