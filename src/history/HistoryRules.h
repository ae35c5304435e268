#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the history of visited pages keeps, and how it matches and ranks what the user types.
// Toolkit-free: the browser layer asks ShouldRecordVisit, the database applies the rest.
namespace quorvel {

// The address box shows at most this many suggestions.
inline constexpr std::size_t kMaxSuggestions = 10;

// A piece of one or two characters is in almost every title and address, and tells little of
// what the user looks for: suggestions look for it in titles and addresses only among this many
// of the most visited entries (addresses that begin with it, among all). Longer pieces are looked
// for among all entries.
inline constexpr std::size_t kShortPieceReach = 1000;

// Where a load that reached the browser pane came from.
enum class LoadSource {
    Page,          // a page the user opened, followed or was sent to
    OwnPage,       // a page of Quorvel's own shown under a page's address: an error, a refused
                   // certificate, a page whose process ended
    HiddenReader,  // the hidden view that reads the personal page for the editor
};

struct CommittedLoad {
    std::string_view address;
    bool topLevel = true;   // the window's page, not a frame inside it
    bool committed = true;  // the engine has committed the load (it shows the new page)
    LoadSource source = LoadSource::Page;
};

// True for a load that history records: a committed top-level load of a page (http, https or
// file), never one of Quorvel's own pages, the hidden reader's loads, about:blank or another
// address that is no page of the web (data:, javascript:, view-source:, ...).
[[nodiscard]] bool ShouldRecordVisit(const CommittedLoad& load);

// The address as history keeps it: nullopt for an address it never keeps (see above); a
// password written into the address ("https://user:secret@host/") is left out, so that it is
// never stored in the clear. Any other address is kept as it is.
[[nodiscard]] std::optional<std::string> RecordedAddress(std::string_view address);

// The address as the History window shows it: percent escapes decoded where they make UTF-8
// ("https://de.wikipedia.org/wiki/München"). The page opens under the address as it was kept.
[[nodiscard]] std::string DisplayAddress(std::string_view address);

// Texts as the history compares them: letter case folded (all of Unicode, "Straße" as
// "strasse"), composed characters made one. "Ünïcode" and "ÜNÏCODE" fold alike.
[[nodiscard]] std::string FoldForSearch(std::string_view text);

// The folded text an entry is matched by: its title and its address, percent escapes of the
// address decoded where they make UTF-8 ("M%C3%BCnchen" as "münchen"), joined by a line break
// (which typed text never holds).
[[nodiscard]] std::string SearchTextOf(std::string_view address, std::string_view title);

// A folded address less its scheme ("https://", "file://") and a leading "www.": what a user
// starts to type for a site. "https://www.debian.org/doc/" gives "debian.org/doc/".
[[nodiscard]] std::string BareAddress(std::string_view foldedAddress);

// The key an entry's address is looked up by when the user types its beginning: the bare form
// of the folded, decoded address.
[[nodiscard]] std::string AddressKeyOf(std::string_view address);

// What the user typed, ready to compare: blanks at both ends taken off, percent escapes decoded
// as in addresses, folded.
struct TypedText {
    std::string folded;  // the text as typed, folded: found anywhere in title or address
    std::string bare;    // its bare form: the beginning of an address key

    explicit TypedText(std::string_view typed);
    [[nodiscard]] bool Empty() const { return folded.empty(); }
    // One or two characters (see kShortPieceReach).
    [[nodiscard]] bool Short() const;
};

// How well an entry matches what was typed. Suggestions are ranked by match first, then by visits
// (more first), then by the last visit (more recent first), then by age (the entry made first):
// RanksBefore.
enum class Match {
    AddressBegins = 0,  // the address, less scheme and "www.", begins with the typed text
    Contains = 1,       // the title or the address contains the typed text
    None = 2,
};
[[nodiscard]] Match MatchOf(const TypedText& typed, std::string_view addressKey, std::string_view searchText);

// The order of suggestions (and the order the database keeps them in, match aside): true when a
// ranks before b.
struct RankKey {
    Match match = Match::None;
    std::int64_t visitCount = 0;
    std::int64_t lastVisit = 0;  // microseconds since 1970 (UTC)
    std::int64_t id = 0;         // entries made earlier have smaller ids
};
[[nodiscard]] bool RanksBefore(const RankKey& a, const RankKey& b);

}  // namespace quorvel
