#include "browser/PageCommands.h"

#include <webkit2/webkit2.h>

#include "common/I18n.h"
#include "platform/WindowLifetime.h"

namespace quorvel {

namespace {

// What a script on the page answered.
struct ScriptAnswer {
    bool cancelled = false;           // the commands are gone: nothing may be touched
    std::optional<std::string> text;  // nullopt when the answer is no string or the script failed
};

ScriptAnswer FinishScript(GObject* view, GAsyncResult* result) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return {true, std::nullopt};
    if (!value || !jsc_value_is_string(value)) return {};
    g_autofree gchar* text = jsc_value_to_string(value);
    return {false, std::string(text)};
}

}  // namespace

void PageCommands::SelectionTypeAnswered(GObject* view, GAsyncResult* result, gpointer data) {
    ScriptAnswer answer = FinishScript(view, result);
    if (answer.cancelled) return;
    static_cast<PageCommands*>(data)->PageSelectionAnswered(std::move(answer.text));
}

void PageCommands::CopyAnswered(GObject* view, GAsyncResult* result, gpointer data) {
    const ScriptAnswer answer = FinishScript(view, result);
    if (answer.cancelled) return;
    auto* commands = static_cast<PageCommands*>(data);
    commands->RunOnPage(commands->pageEdits_.Answered(answer.text));
}

PageCommands::PageCommands(Gtk::Window& window, Gtk::ComboBoxText& cmbURL, BrowserPane& pane, Dialogs& dialogs,
                           std::string appFolder)
    : window_(window),
      cmbURL_(cmbURL),
      pane_(pane),
      dialogs_(dialogs),
      appFolder_(std::move(appFolder)) {
    clipboard_ = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD);
    // Whether the clipboard holds text is asked whenever it changes hands, so that the Edit
    // menu knows it at once without waiting on the clipboard's owner.
    connections_.push_back(
        clipboard_->signal_owner_change().connect([this](GdkEventOwnerChange*) { UpdateClipboardState(); }));
    UpdateClipboardState();
    if (Gtk::Entry* entry = Entry()) {
        connections_.push_back(
            entry->property_cursor_position().signal_changed().connect([this] { RecordAddressSelection(); }));
        connections_.push_back(
            entry->property_selection_bound().signal_changed().connect([this] { RecordAddressSelection(); }));
    }
}

PageCommands::~PageCommands() {
    for (auto& c : connections_) c.disconnect();
    cancellable_->cancel();
}

void PageCommands::BindEditMenu(Gtk::Menu& menu, Glib::RefPtr<Gio::SimpleAction> cut,
                                Glib::RefPtr<Gio::SimpleAction> copy, Glib::RefPtr<Gio::SimpleAction> paste) {
    editMenu_ = &menu;
    cut_ = std::move(cut);
    copy_ = std::move(copy);
    paste_ = std::move(paste);
    connections_.push_back(menu.signal_show().connect([this] {
        // The page answers a moment later: until it does, only the address box's selection
        // enables Cut and Copy, and the answer corrects them while the menu is up.
        pageSelectionType_.reset();
        QueryPageSelection();
        ApplyMenuEnabling();
        // The clipboard may have changed in a way that raised no owner change (the same owner
        // setting new text): ask again, and correct Paste while the menu is up.
        UpdateClipboardState();
    }));
    connections_.push_back(menu.signal_hide().connect([this] {
        for (const auto& action : {cut_, copy_, paste_}) action->set_enabled(true);
    }));
}

// ---------------------------------------------------------------------------------------------
// State

namespace {

// True while GTK handles a key or a click: the user, not the toolkit, changes the selection.
bool HandlingUserInput() {
    g_autoptr(GdkEvent) event = gtk_get_current_event();
    if (!event) return false;
    const GdkEventType type = event->type;
    return type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE || type == GDK_BUTTON_PRESS || type == GDK_2BUTTON_PRESS ||
           type == GDK_3BUTTON_PRESS || type == GDK_BUTTON_RELEASE || type == GDK_MOTION_NOTIFY;
}

}  // namespace

void PageCommands::RecordAddressSelection() {
    Gtk::Entry* entry = Entry();
    // Only while the box has the focus: moving the focus away leaves the record as it was.
    if (!entry || window_.get_focus() != entry) return;
    int start = 0, end = 0;
    entry->get_selection_bounds(start, end);
    const std::string text = entry->get_text();
    // GTK's entry drops its selection whenever another widget takes the primary selection (the
    // page does as soon as text is selected there), even while the entry has the focus. The
    // box keeps its selection: a collapse that no key or click made leaves the record alone.
    const auto recorded = addressSelection_.RangeIn(text);
    if (start == end && recorded.first != recorded.second && !HandlingUserInput()) return;
    addressSelection_.Record(start, end, text);
}

std::pair<int, int> PageCommands::AddressRange() const {
    Gtk::Entry* entry = Entry();
    return entry ? addressSelection_.RangeIn(entry->get_text()) : std::make_pair(0, 0);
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

void PageCommands::QueryPageSelection() {
    // WebKit's editor state cannot tell a selection from none (it reports Copy as available on
    // a page with nothing selected), so the page itself is asked. A caret is no selection, as
    // the original document reported "None" for an insertion point.
    static constexpr const char* kScript =
        "(function () { var s = getSelection(); return !s || s.type == 'Caret' ? 'None' : s.type; })()";
    ++pageQueries_;
    webkit_web_view_evaluate_javascript(pane_.browser().view(), kScript, -1, nullptr, nullptr, cancellable_->gobj(),
                                        &PageCommands::SelectionTypeAnswered, this);
}

void PageCommands::PageSelectionAnswered(std::optional<std::string> type) {
    --pageQueries_;
    pageSelectionType_ = std::move(type);
    if (editMenu_ && editMenu_->get_visible()) ApplyMenuEnabling();
}

EditMenuEnabling PageCommands::MenuEnabling() const {
    return EditMenuEnablingFor(pageSelectionType_, AddressSelText(), clipboardHasText_);
}

void PageCommands::ApplyMenuEnabling() {
    if (!cut_) return;
    EditMenuEnabling enabling = MenuEnabling();
    if (!pageSelectionType_ && PageSelectionPending()) enabling.cutCopy = !AddressSelText().empty();
    cut_->set_enabled(enabling.cutCopy);
    copy_->set_enabled(enabling.cutCopy);
    paste_->set_enabled(enabling.paste);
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

void PageCommands::RunOnPage(const PageEditQueue::Step& step) {
    for (EditCommand command : step.execute) {
        switch (command) {
            case EditCommand::Cut: pane_.browser().ExecWB(OLECMDID::Cut); break;
            case EditCommand::Copy: pane_.browser().ExecWB(OLECMDID::Copy); break;
            case EditCommand::Paste: pane_.browser().ExecWB(OLECMDID::Paste); break;
            case EditCommand::SelectAll: pane_.browser().ExecWB(OLECMDID::SelectAll); break;
        }
    }
    if (!step.ask) return;
    // The selection of the document that has the focus, down through the frames the page may
    // read; a frame of another site cannot be read, and WebKit then decides alone.
    static constexpr const char* kScript =
        "(function () {"
        "  for (var d = document; d;) {"
        "    var s = d.getSelection();"
        "    if (s && s.type == 'Range') return 'Range';"
        "    var a = d.activeElement;"
        "    if (!a || (a.tagName != 'IFRAME' && a.tagName != 'FRAME')) return 'None';"
        "    try { d = a.contentDocument; } catch (e) { d = null; }"
        "    if (!d) return 'Unknown';"
        "  }"
        "  return 'None';"
        "})()";
    webkit_web_view_evaluate_javascript(pane_.browser().view(), kScript, -1, nullptr, nullptr, cancellable_->gobj(),
                                        &PageCommands::CopyAnswered, this);
}

void PageCommands::Cut() {
    if (Gtk::Entry* find = FocusedFindEntry()) return find->cut_clipboard();
    if (EditTargetFor(EditCommand::Cut, Context()) == EditTarget::Page) {
        RunOnPage(pageEdits_.Give(EditCommand::Cut));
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
        RunOnPage(pageEdits_.Give(EditCommand::Copy));
        return;
    }
    clipboard_->set_text(AddressSelText());
}

void PageCommands::Paste() {
    if (Gtk::Entry* find = FocusedFindEntry()) return find->paste_clipboard();
    if (EditTargetFor(EditCommand::Paste, Context()) == EditTarget::Page) {
        RunOnPage(pageEdits_.Give(EditCommand::Paste));
        return;
    }
    // GTK's own paste leaves the selection alone when the clipboard holds no text; here the
    // selection is replaced by whatever the clipboard holds, nothing included.
    clipboard_->request_text(
        sigc::track_obj([this](const Glib::ustring& text) { ReplaceAddressSelection(text); }, *this));
}

void PageCommands::ReplaceAddressSelection(const std::string& text) {
    Gtk::Entry* entry = Entry();
    if (!entry) return;
    auto [start, end] = AddressRange();
    if (start == end) start = end = entry->get_position();
    entry->delete_text(start, end);
    int position = start;
    entry->insert_text(text, static_cast<int>(text.size()), position);  // a length in bytes
    entry->set_position(position);
}

void PageCommands::SelectAll() {
    if (Gtk::Entry* find = FocusedFindEntry()) return find->select_region(0, -1);
    RunOnPage(pageEdits_.Give(EditCommand::SelectAll));
}

// ---------------------------------------------------------------------------------------------
// Find, print, open

void PageCommands::FindOnPage() {
    if (!findBar_) findBar_ = std::make_unique<FindBar>(pane_.browser());
    findBar_->Open();
}

void PageCommands::Print() { pane_.browser().ExecWB(OLECMDID::Print, OLECMDEXECOPT::PromptUser); }

void PageCommands::OpenFile() {
    Gtk::FileChooserDialog dialog(window_, _(kOpenDialogTitle), Gtk::FILE_CHOOSER_ACTION_OPEN);
    dialog.add_button(_("_Cancel"), Gtk::RESPONSE_CANCEL);
    dialog.add_button(_("_Open"), Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_ACCEPT);
    dialog.set_local_only(true);
    dialog.set_current_folder(appFolder_);
    for (const OpenDialogFilter& wanted : OpenDialogFilters()) {
        auto filter = Gtk::FileFilter::create();
        filter->set_name(_(wanted.name.c_str()));
        for (const std::string& pattern : wanted.patterns) filter->add_pattern(pattern);
        dialog.add_filter(filter);
    }
    dialog.set_filter(dialog.list_filters().front());

    std::optional<std::string> chosen;
    while (!chosen && RunModal(dialog) == Gtk::RESPONSE_ACCEPT) {
        std::string path = dialog.get_filename();
        if (path.empty()) continue;
        path = WithDefaultExtension(path, Glib::file_test(path, Glib::FILE_TEST_EXISTS));
        // A name that does not exist is returned only when the user says so; No goes back to
        // the dialog.
        if (Glib::file_test(path, Glib::FILE_TEST_EXISTS) ||
            dialogs_.MsgBox(OpenCreatePrompt(path), MsgButtons::YesNo, MsgIcon::Exclamation, _(kOpenDialogTitle)) ==
                MsgResult::Yes) {
            chosen = path;
        }
    }
    dialog.hide();
    if (chosen) pane_.Navigate(*chosen);
}

}  // namespace quorvel
