#include "browser/PageCommands.h"

#include <webkit2/webkit2.h>

namespace quorvel {

PageCommands::PageCommands(Gtk::Window& window, Gtk::ComboBoxText& cmbURL, BrowserPane& pane, Dialogs& dialogs,
                           std::string appFolder)
    : window_(window), cmbURL_(cmbURL), pane_(pane), dialogs_(dialogs), appFolder_(std::move(appFolder)) {
    clipboard_ = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD);
    // Whether the clipboard holds text is asked whenever it changes hands, so that the Edit
    // menu knows it at once without waiting on the clipboard's owner.
    connections_.push_back(clipboard_->signal_owner_change().connect([this](GdkEventOwnerChange*) {
        UpdateClipboardState();
    }));
    UpdateClipboardState();
    if (Gtk::Entry* entry = Entry()) {
        connections_.push_back(entry->property_cursor_position().signal_changed().connect(
            [this] { RecordAddressSelection(); }));
        connections_.push_back(entry->property_selection_bound().signal_changed().connect(
            [this] { RecordAddressSelection(); }));
    }
}

PageCommands::~PageCommands() {
    for (auto& c : connections_) c.disconnect();
}

void PageCommands::BindEditMenu(Gtk::Menu& menu, Gtk::MenuItem& cut, Gtk::MenuItem& copy, Gtk::MenuItem& paste) {
    editMenu_ = &menu;
    cut_ = &cut;
    copy_ = &copy;
    paste_ = &paste;
    connections_.push_back(menu.signal_show().connect([this] {
        ApplyMenuEnabling();
        // The clipboard may have changed in a way that raised no owner change (the same owner
        // setting new text): ask again, and correct Paste while the menu is up.
        UpdateClipboardState();
    }));
    connections_.push_back(menu.signal_hide().connect([this] {
        for (Gtk::MenuItem* item : {cut_, copy_, paste_}) item->set_sensitive(true);
    }));
}

// ---------------------------------------------------------------------------------------------
// State

void PageCommands::RecordAddressSelection() {
    Gtk::Entry* entry = Entry();
    // Only while the box has the focus: GTK clears the selection of an unfocused entry when
    // the page takes the primary selection, and the box must keep it.
    if (!entry || window_.get_focus() != entry) return;
    int start = 0, end = 0;
    entry->get_selection_bounds(start, end);
    addressSelection_.Record(start, end, entry->get_text());
}

std::pair<int, int> PageCommands::AddressRange() const {
    Gtk::Entry* entry = Entry();
    if (!entry) return {0, 0};
    if (window_.get_focus() == entry) {
        int start = 0, end = 0;
        if (!entry->get_selection_bounds(start, end)) return {0, 0};
        return {std::min(start, end), std::max(start, end)};
    }
    return addressSelection_.RangeIn(entry->get_text());
}

std::string PageCommands::AddressSelText() const {
    const auto [start, end] = AddressRange();
    return Entry() ? CharacterSlice(Entry()->get_text(), start, end) : std::string();
}

EditContext PageCommands::Context() const {
    const auto [start, end] = AddressRange();
    EditContext context;
    context.addressSelLength = static_cast<std::size_t>(end - start);
    // The window's focus widget, not the focus events: a menu opened over the window takes
    // the keyboard for a while, but the box still holds the window's focus.
    context.addressFocused = Entry() && window_.get_focus() == Entry();
    return context;
}

std::string PageCommands::PageSelectionType() const {
    // WebKit keeps the page's editor state current in this process, so it is read without
    // asking the page. A caret alone is no selection, as with the original document's "None".
    WebKitEditorState* state = webkit_web_view_get_editor_state(pane_.browser().view());
    if (state && webkit_editor_state_is_copy_available(state)) return "Text";
    return std::string(kNoPageSelection);
}

EditMenuEnabling PageCommands::MenuEnabling() const {
    return EditMenuEnablingFor(PageSelectionType(), AddressSelText(), clipboardHasText_);
}

void PageCommands::ApplyMenuEnabling() {
    if (!cut_) return;
    const EditMenuEnabling enabling = MenuEnabling();
    cut_->set_sensitive(enabling.cutCopy);
    copy_->set_sensitive(enabling.cutCopy);
    paste_->set_sensitive(enabling.paste);
}

void PageCommands::UpdateClipboardState() {
    clipboard_->request_text(sigc::track_obj(
        [this](const Glib::ustring& text) {
            clipboardHasText_ = !text.empty();
            if (editMenu_ && editMenu_->get_visible()) ApplyMenuEnabling();
        },
        *this));
}

Gtk::Entry* PageCommands::FocusedFindEntry() const {
    if (findBar_ && findBar_->IsOpen() && window_.get_focus() == &findBar_->txtFind) return &findBar_->txtFind;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Edit commands

void PageCommands::Cut() {
    if (Gtk::Entry* find = FocusedFindEntry()) return find->cut_clipboard();
    if (EditTargetFor(EditCommand::Cut, Context()) == EditTarget::Page) {
        pane_.browser().ExecWB(OLECMDID::Cut);
        return;
    }
    const auto [start, end] = AddressRange();
    Gtk::Entry* entry = Entry();
    const std::string text = entry->get_text();
    clipboard_->set_text(CharacterSlice(text, start, end));
    entry->delete_text(start, end);
    entry->set_position(start);
    addressSelection_.Record(start, start, entry->get_text());
}

void PageCommands::Copy() {
    if (Gtk::Entry* find = FocusedFindEntry()) return find->copy_clipboard();
    if (EditTargetFor(EditCommand::Copy, Context()) == EditTarget::Page) {
        pane_.browser().ExecWB(OLECMDID::Copy);
        return;
    }
    clipboard_->set_text(AddressSelText());
}

void PageCommands::Paste() {
    if (Gtk::Entry* find = FocusedFindEntry()) return find->paste_clipboard();
    if (EditTargetFor(EditCommand::Paste, Context()) == EditTarget::Page) {
        pane_.browser().ExecWB(OLECMDID::Paste);
        return;
    }
    // GTK's own paste leaves the selection alone when the clipboard holds no text; here the
    // selection is replaced by whatever the clipboard holds, nothing included.
    clipboard_->request_text(sigc::track_obj([this](const Glib::ustring& text) { ReplaceAddressSelection(text); },
                                             *this));
}

void PageCommands::ReplaceAddressSelection(const std::string& text) {
    Gtk::Entry* entry = Entry();
    if (!entry) return;
    auto [start, end] = AddressRange();
    if (start == end) start = end = entry->get_position();
    entry->delete_text(start, end);
    int position = start;
    entry->insert_text(text, static_cast<int>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size()))), position);
    entry->set_position(position);
}

void PageCommands::SelectAll() {
    if (Gtk::Entry* find = FocusedFindEntry()) return find->select_region(0, -1);
    pane_.browser().ExecWB(OLECMDID::SelectAll);
}

// ---------------------------------------------------------------------------------------------
// Find, print, open

void PageCommands::FindOnPage() {
    if (!findBar_) findBar_ = std::make_unique<FindBar>(pane_.browser());
    findBar_->Open();
}

void PageCommands::Print() { pane_.browser().ExecWB(OLECMDID::Print, OLECMDEXECOPT::PromptUser); }

void PageCommands::OpenFile() {
    Gtk::FileChooserDialog dialog(window_, kOpenDialogTitle, Gtk::FILE_CHOOSER_ACTION_OPEN);
    dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    dialog.add_button("_Open", Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_ACCEPT);
    dialog.set_local_only(true);
    dialog.set_current_folder(appFolder_);
    for (const FileFilterSpec& spec : OpenDialogFilters()) {
        auto filter = Gtk::FileFilter::create();
        filter->set_name(spec.name);
        for (const std::string& pattern : spec.patterns) filter->add_pattern(pattern);
        dialog.add_filter(filter);
    }
    dialog.set_filter(dialog.list_filters().front());

    std::optional<std::string> chosen;
    while (!chosen && dialog.run() == Gtk::RESPONSE_ACCEPT) {
        std::string path = dialog.get_filename();
        if (path.empty()) continue;
        path = WithDefaultExtension(path, Glib::file_test(path, Glib::FILE_TEST_EXISTS));
        // A name that does not exist is returned only when the user says so; No goes back to
        // the dialog.
        if (Glib::file_test(path, Glib::FILE_TEST_EXISTS) ||
            dialogs_.MsgBox(OpenCreatePrompt(path), MsgButtons::YesNo, MsgIcon::Exclamation, kOpenDialogTitle) ==
                MsgResult::Yes) {
            chosen = path;
        }
    }
    dialog.hide();
    if (chosen) pane_.Navigate(*chosen);
}

}  // namespace quorvel
