#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/I18n.h"

// The rules of a browser window's edit, find and open commands, without the toolkit: which
// target each edit command acts on, when the Edit menu's items are enabled, the Open dialog's
// description and the find bar's report.
namespace quorvel {

enum class EditCommand { Cut, Copy, Paste, SelectAll };
enum class EditTarget { AddressBox, Page };

// What the edit commands look at when they choose their target.
struct EditContext {
    std::size_t addressSelLength = 0;  // characters selected in the address box `cmbURL`
    bool addressFocused = false;       // the address box has the keyboard focus
};

// Cut and Copy follow the address box's selection wherever the focus is, Paste follows the
// focus, Select All always acts on the page. Example: text selected in the address box and
// the focus in the page: Copy takes the address box, Paste the page.
[[nodiscard]] EditTarget EditTargetFor(EditCommand command, const EditContext& context);

// The type the page reports for an empty selection; any other type names a selection.
inline constexpr std::string_view kNoPageSelection = "None";

struct EditMenuEnabling {
    bool cutCopy = false;
    bool paste = false;
};

// The Edit menu's Cut, Copy and Paste when it opens. pageSelectionType is nullopt when the page
// could not say; Cut and Copy are then disabled, even with text selected in the address box.
[[nodiscard]] EditMenuEnabling EditMenuEnablingFor(const std::optional<std::string>& pageSelectionType,
                                                   std::string_view addressSelText, bool clipboardHasText);

// The page's edit commands in the order they were given. WebKit's Copy with nothing selected
// empties the clipboard, so Copy first asks the page whether it holds a selection, and every
// command given after it waits for that answer: Copy then Paste still pastes what was copied.
class PageEditQueue {
public:
    struct Step {
        std::vector<EditCommand> execute;  // to carry out on the page now, in order
        bool ask = false;                  // ask the page for its selection now
    };

    // A command for the page.
    [[nodiscard]] Step Give(EditCommand command);
    // The page's answer to the last question: its selection type ("None" when nothing is
    // selected), or nullopt when it could not answer. Copy goes ahead only for a selection.
    [[nodiscard]] Step Answered(const std::optional<std::string>& selectionType);
    [[nodiscard]] bool Waiting() const { return !queue_.empty(); }

private:
    [[nodiscard]] Step Drain();

    std::vector<EditCommand> queue_;  // the head is the Copy asked about
};

// The address box's selection as the commands see it. The box keeps its selection when it
// loses the focus, but GTK's entry drops it as soon as another widget takes the primary
// selection (selecting text in the page does): so the selection is recorded while the box has
// the focus, and the record stands until the box's text changes.
class AddressSelection {
public:
    // The box's selection (character offsets, either order) and text, while it has the focus.
    void Record(int start, int end, const std::string& text);
    // The selected range, in characters, of the box's current text; empty when nothing is
    // selected or the text is no longer the one recorded.
    [[nodiscard]] std::pair<int, int> RangeIn(const std::string& text) const;

private:
    int start_ = 0;
    int end_ = 0;
    std::string text_;
};

// The characters [start, end) of UTF-8 text.
[[nodiscard]] std::string CharacterSlice(const std::string& text, int start, int end);

// The Open dialog.
inline constexpr const char* kOpenDialogTitle = N_("Quorvel - Open File Dialog");
inline constexpr const char* kOpenInitialName = N_("Untitled");
inline constexpr const char* kOpenDefaultExtension = "html";

struct OpenDialogFilter {
    std::string name;
    std::vector<std::string> patterns;  // shell patterns, matched against the file name
};

// "HTML Documents" (selected at the start), then "All Files". The HTML filter takes ".htm"
// and ".html" in any case: the pattern "*.htm" matched both where file names were short and
// case-blind.
[[nodiscard]] const std::vector<OpenDialogFilter>& OpenDialogFilters();

// The file the Open dialog returns for the path chosen: a name without an extension that does
// not exist gets the default extension, as the original dialog added it to a typed name.
// Example: "/a/page" gives "/a/page.html" unless "/a/page" exists.
[[nodiscard]] std::string WithDefaultExtension(const std::string& path, bool exists);

// The question asked before the dialog returns the name of a file that does not exist.
[[nodiscard]] std::string OpenCreatePrompt(const std::string& path);

// What the find bar shows after a search: nothing for an empty search, "Not found", or the
// number of matches (WebKit counts up to a limit; more gives "More than N matches").
inline constexpr unsigned kFindMatchLimit = 1000;
[[nodiscard]] std::string FindReport(const std::string& searchText, std::optional<unsigned> matches);

}  // namespace quorvel
