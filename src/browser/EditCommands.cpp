/*
 * Decides what a browser window's edit, find and open commands should do, and leaves doing it to
 * the caller. The functions compute their results from their arguments alone, while two small
 * classes carry state between calls. The page's queue returns steps to execute and says when to
 * ask the page for its selection; each such question needs one answer passed back before later
 * commands move on. The address selection is recorded first and looked up later against the box's
 * current text.
 */
#include "browser/EditCommands.h"

#include <glib.h>

#include <algorithm>
#include <filesystem>

#include "common/Compose.h"
#include "common/I18n.h"

namespace quorvel {

EditTarget EditTargetFor(EditCommand command, const EditContext& context) {
    switch (command) {
        case EditCommand::Cut:
        case EditCommand::Copy: return context.addressSelLength > 0 ? EditTarget::AddressBox : EditTarget::Page;
        case EditCommand::Paste: return context.addressFocused ? EditTarget::AddressBox : EditTarget::Page;
        case EditCommand::SelectAll: return EditTarget::Page;
    }
    return EditTarget::Page;
}

EditMenuEnabling EditMenuEnablingFor(const std::optional<std::string>& pageSelectionType,
                                     std::string_view addressSelText, bool clipboardHasText) {
    EditMenuEnabling enabling;
    const bool nothingSelected = pageSelectionType && *pageSelectionType == kNoPageSelection && addressSelText.empty();
    // A page that gave no answer leaves nothingSelected false, so its presence is tested again
    // here. With "None" from the page and "abc" selected in the address box, Cut and Copy are
    // enabled.
    enabling.cutCopy = pageSelectionType && !nothingSelected;
    enabling.paste = clipboardHasText;
    return enabling;
}

PageEditQueue::Step PageEditQueue::Give(EditCommand command) {
    queue_.push_back(command);
    // Behind a question already asked, a command waits its turn.
    if (queue_.size() > 1) return {};
    return Drain();
}

PageEditQueue::Step PageEditQueue::Answered(const std::optional<std::string>& selectionType) {
    if (queue_.empty()) return {};
    Step step;
    if (selectionType && *selectionType != kNoPageSelection) step.execute.push_back(EditCommand::Copy);
    // The Copy leaves the queue whether or not it ran; left at the head, Drain would ask about it
    // again. For Copy, Paste, Copy, the answer "Range" gives Copy and Paste to execute and a new
    // question for the second Copy.
    queue_.erase(queue_.begin());
    Step rest = Drain();
    step.execute.insert(step.execute.end(), rest.execute.begin(), rest.execute.end());
    step.ask = rest.ask;
    return step;
}

PageEditQueue::Step PageEditQueue::Drain() {
    Step step;
    while (!queue_.empty()) {
        if (queue_.front() == EditCommand::Copy) {
            // The Copy stays at the head while its question is open, which is what makes Give hold
            // back later commands.
            step.ask = true;
            break;
        }
        step.execute.push_back(queue_.front());
        queue_.erase(queue_.begin());
    }
    return step;
}

void AddressSelection::Record(int start, int end, const std::string& text) {
    start_ = std::min(start, end);
    end_ = std::max(start, end);
    text_ = text;
}

std::pair<int, int> AddressSelection::RangeIn(const std::string& text) const {
    if (text != text_ || start_ == end_) return {0, 0};
    const int length = static_cast<int>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
    const int start = std::clamp(start_, 0, length);
    const int end = std::clamp(end_, 0, length);
    if (start == end) return {0, 0};
    return {start, end};
}

// Offsets count characters, not bytes: "héllo" from 1 to 3 gives "él". An end beyond the text
// stops at its last character.
std::string CharacterSlice(const std::string& text, int start, int end) {
    if (end <= start || start < 0) return "";
    const char* begin = text.c_str();
    const char* limit = begin + text.size();
    const char* from = begin;
    for (int i = 0; i < start && from < limit; ++i) from = g_utf8_next_char(from);
    const char* to = from;
    for (int i = start; i < end && to < limit; ++i) to = g_utf8_next_char(to);
    return std::string(from, std::min(to, limit));
}

const std::vector<OpenDialogFilter>& OpenDialogFilters() {
    static const std::vector<OpenDialogFilter> filters = {
        {N_("HTML Documents"), {"*.[hH][tT][mM]", "*.[hH][tT][mM][lL]"}},
        {N_("All Files"), {"*"}},
    };
    return filters;
}

std::string WithDefaultExtension(const std::string& path, bool exists) {
    if (exists || path.empty() || path.back() == '/') return path;
    // The search for a dot starts at the second character, so ".page" becomes ".page.html", while
    // "page.txt" and "page." stay as they are.
    const std::string name = std::filesystem::path(path).filename().string();
    // A leading dot names a hidden file, not an extension.
    if (name.find('.', 1) != std::string::npos) return path;
    return path + "." + kOpenDefaultExtension;
}

std::string OpenCreatePrompt(const std::string& path) {
    return Compose(_("%1\nThis file does not exist.\nDo you want to create it?"), {path});
}

std::string FindReport(const std::string& searchText, std::optional<unsigned> matches) {
    if (searchText.empty() || !matches) return "";
    if (*matches == 0) return _("Not found");
    if (*matches > kFindMatchLimit) return Compose(_("More than %1 matches"), {std::to_string(kFindMatchLimit)});
    return Compose(g_dngettext(GETTEXT_PACKAGE, "%1 match", "%1 matches", *matches), {std::to_string(*matches)});
}

}  // namespace quorvel
