/*
 * Puts one site at the end of a home page column, after checking the category and the column's
 * room, and asks for a name and an address when no name comes in. AddCurrentPageToCategory passes
 * the host's page to AddSiteAndWrite, which lets AddSite change the model and then writes the file
 * only if something was added. The outcome carries the slot and a copy of the stored site, so a
 * caller can update its lists without searching the model. The functions at the end look at the
 * file itself and tell the user why it cannot be read or opened.
 */
#include "homepage/AddSite.h"

#include <filesystem>
#include <system_error>

#include "common/Compose.h"
#include "common/I18n.h"
#include "common/OneLine.h"
#include "common/RegularFile.h"
#include "common/Utf8.h"
#include "homepage/HomePageReading.h"
#include "homepage/HomePageWriter.h"

namespace quorvel {
namespace {

// Both count characters, not bytes. The 37 kept characters and the three dots make exactly 40, so
// a shortened name passes unchanged if it is shortened again.
constexpr std::size_t kMaxNameLength = 40;
constexpr std::size_t kShortenedLength = 37;

// NextCodePoint moves pos past one character, so the loop's own step only counts. An "é" stored in
// two bytes counts as 1, where size() would give 2.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) utf8::NextCodePoint(text, pos);
    return count;
}

bool OnlyBlanks(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// An answer goes into one line of home.htm: a line break typed or pasted into the box becomes a
// blank, as in the editor's own boxes.
std::optional<std::string> AskOneLine(Dialogs& dialogs, const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) {
    std::optional<std::string> answer = dialogs.InputBox(prompt, title, defaultText);
    if (answer) *answer = OneLine(*answer);
    return answer;
}

// Asks until the user gives a name with something besides blanks; nullopt when he gives up.
std::optional<std::string> AskName(Dialogs& dialogs) {
    while (true) {
        std::optional<std::string> answer = AskOneLine(
            dialogs, _("Please enter the site name for the web page you wish to add.\n\nExample: Yahoo Email"),
            _("New Site Name"), "");
        // An empty answer ends the questions just as Cancel does. It has to be tested before
        // OnlyBlanks, which is true for an empty text too and would bring up the question about
        // trying again.
        if (!answer || answer->empty()) return std::nullopt;
        if (!OnlyBlanks(*answer)) return answer;
        if (dialogs.MsgBox(_("You did not enter a valid site name.  Do you wish to try again?"), MsgButtons::YesNo,
                           MsgIcon::None, _("Invalid Site Name")) != MsgResult::Yes) {
            return std::nullopt;
        }
    }
}

// Asks until the answer looks like an address; Cancel asks again, as the refusal does.
std::string AskAddress(Dialogs& dialogs) {
    while (true) {
        std::optional<std::string> answer = AskOneLine(
            dialogs,
            _("Please enter the site URL for the web page you wish to add.\n\nExample: https://www.wikipedia.org/"),
            _("New Site URL"), "http://");
        if (answer && !answer->empty() && *answer != "http://" && CharacterCount(*answer) >= 7) return *answer;
        dialogs.MsgBox(_("Please fill in a valid URL for the site you wish to add."), MsgButtons::OK,
                       MsgIcon::Exclamation, _("Not a valid entry"));
    }
}

}  // namespace

std::string ShortenSiteName(std::string_view name) {
    if (CharacterCount(name) <= kMaxNameLength) return std::string(name);
    std::size_t pos = 0;
    // More than 40 characters are known to be there, so 37 steps stay inside the name. pos ends on
    // a character boundary, and the cut cannot split a multi-byte character.
    for (std::size_t i = 0; i < kShortenedLength; ++i) utf8::NextCodePoint(name, pos);
    return std::string(name.substr(0, pos)) + "...";
}

AddSiteOutcome AddSite(HomePageModel& model, int category, std::string name, std::string address, Dialogs& dialogs) {
    AddSiteOutcome outcome;
    // This comes before the first use of category as an index. The caller gets an outcome with
    // added false and slot -1.
    if (category < 0 || category >= kHomeCategories) return outcome;
    outcome.category = category;
    // A full column is refused before any question, so the user does not type a name and an
    // address for nothing.
    if (model.SiteCounts[category] >= kHomeSlots) {
        dialogs.MsgBox(_("You are limited to 25 site listings per category"), MsgButtons::OK, MsgIcon::Information,
                       _("Maximum Limit"));
        return outcome;
    }
    // The name alone decides whether to ask: an address passed with an empty name is replaced by
    // the user's answer.
    if (name.empty()) {
        std::optional<std::string> asked = AskName(dialogs);
        if (!asked) return outcome;
        name = std::move(*asked);
        address = AskAddress(dialogs);
    }
    // The count is also the index of the first free slot: with 3 sites in slots 0 to 2, the new
    // one goes to slot 3 and the count becomes 4.
    const int slot = model.SiteCounts[category];
    model.Sites[category][slot] = HomeSite{std::move(address), ShortenSiteName(name)};
    ++model.SiteCounts[category];
    outcome.added = true;
    outcome.slot = slot;
    // Copied back from the model, so the caller sees the shortened name and not the one passed in.
    outcome.site = model.Sites[category][slot];
    return outcome;
}

AddSiteOutcome AddSiteAndWrite(HomePageModel& model, int category, std::string name, std::string address,
                               Dialogs& dialogs, const std::string& appFolder, HomePageHost& host) {
    AddSiteOutcome outcome = AddSite(model, category, std::move(name), std::move(address), dialogs);
    // added speaks of the model only: it stays true when the write fails, and the site stays in
    // the model.
    if (outcome.added) (void)WriteHomePage(model, appFolder, dialogs, host, RevisedNow());
    return outcome;
}

AddSiteOutcome AddCurrentPageToCategory(HomePageModel& model, int category, std::string_view caption, Dialogs& dialogs,
                                        const std::string& appFolder, HomePageHost& host) {
    if (caption.empty()) return AddSiteOutcome{};
    return AddSiteAndWrite(model, category, host.CurrentLocationName(), host.CurrentAddress(), dialogs, appFolder,
                           host);
}

bool PageFileExists(const std::string& path) {
    std::error_code error;
    // With an error_code, exists reports trouble there instead of throwing. A file that is simply
    // absent leaves error clear and gives false.
    const bool exists = std::filesystem::exists(path, error);
    // Unable to tell: take it as there, so that nothing gets written over it.
    return exists || static_cast<bool>(error);
}

void TellPageNotRead(Dialogs& dialogs, const std::string& path) {
    // Trying again does not help a device or a FIFO either.
    if (IsSpecialFile(path)) {
        dialogs.MsgBox(Compose(_("The home page file \"%1\" cannot be read: it is not a regular file (a device, a FIFO "
                                 "or a folder stands in its place).\n\nIt is left as it is: nothing is written to it."),
                               {path}),
                       MsgButtons::OK, MsgIcon::Exclamation, _("Home Page Not Read"));
        return;
    }
    // Trying again does not help a page that is too large to be read: say so instead.
    std::error_code error;
    // Asked only after special files are dealt with, as a size means something for a regular file
    // only. If the query fails, the general message below is used.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kLargestHomePage) {
        // Translators: %1 is the file, %2 its size and %3 the largest size read, in megabytes.
        dialogs.MsgBox(Compose(_("The home page file \"%1\" is too large to be read: it holds %2 MB, and the editor "
                                 "reads pages of up to %3 MB.\n\nIt is left as it is: nothing is written to it. A "
                                 "page that the editor writes holds about 15 KB."),
                               {path, std::to_string(size >> 20), std::to_string(kLargestHomePage >> 20)}),
                       MsgButtons::OK, MsgIcon::Exclamation, _("Home Page Not Read"));
        return;
    }
    dialogs.MsgBox(Compose(_("The home page file \"%1\" could not be read.\n\nIt is left as it is: nothing is "
                             "written to it until it has been read again. Please try again in a moment."),
                           {path}),
                   MsgButtons::OK, MsgIcon::Exclamation, _("Home Page Not Read"));
}

// Only the kind of file is tested: a page larger than kLargestHomePage is not held back here.
bool PageMayBeOpened(Dialogs& dialogs, const std::string& path) {
    if (!IsSpecialFile(path)) return true;
    TellPageNotRead(dialogs, path);
    return false;
}

}  // namespace quorvel
