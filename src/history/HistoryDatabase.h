#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "history/HistoryRules.h"
#include "history/Sqlite.h"

// One connection to the history of visited pages, $XDG_DATA_HOME/quorvel/history.sqlite: an
// SQLite database in write-ahead-log mode, so that a connection that reads never waits for one
// that writes. Each call runs to its end on the calling thread; a connection belongs to one
// thread (History keeps one on its worker for every write, and one on the main loop for
// suggestions).
//
// One row per address ("places"): its title, how often and when it was last visited, and two
// folded forms it is found by (HistoryRules.h). A trigram index (SQLite's FTS5) finds a piece of
// three or more characters among the titles and addresses without reading them all.
namespace quorvel {

struct HistoryEntry {
    std::int64_t id = 0;
    std::string address;
    std::string title;  // empty until the page has told its title
    std::int64_t visitCount = 0;
    std::int64_t lastVisit = 0;  // microseconds since 1970 (UTC)

    bool operator==(const HistoryEntry&) const = default;
};

// How opening the database went. A damaged file is never a failure: it is set aside and a new
// history starts, and the window layer tells the user where the old file went.
struct HistoryOpening {
    enum class State {
        Opened,       // the history as it was (brought up to date if an older Quorvel made it)
        StartedAnew,  // the file was damaged: set aside as setAsideAs, a new history started
        Unavailable,  // neither could be done (error says why); nothing is recorded this run
        Busy,         // another copy held the database locked past the wait; try again later
    };
    State state = State::Unavailable;
    std::string setAsideAs;
    Error error;
};

// The schema this program writes (PRAGMA user_version). 1: the visited addresses; 2: the forms
// they are found by, their indexes and the trigram index.
inline constexpr int kHistorySchemaVersion = 2;

class HistoryDatabase {
public:
    struct Options {
        // How long a call waits for another connection's lock before it gives up (busy).
        int busyTimeoutMs = 2000;
        // Suggestions first look among this many of the most visited entries, and search the
        // rest only when these hold too few matches (see Suggest). It is also how far a piece
        // of one or two characters reaches.
        std::size_t suggestScanRows = kShortPieceReach;
    };

    HistoryDatabase();
    explicit HistoryDatabase(Options options);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    // Opens folder's history.sqlite for writing: makes the folder (0700) and the file (0600)
    // when they are missing and narrows them when others may read them, brings an older schema
    // up to date, and sets a damaged file aside to start a new one. A database made by a newer
    // Quorvel is left as it is and not used (Unavailable).
    HistoryOpening Open(const std::string& folder);
    // Sets folder's database aside as damaged (a call found it so) and starts a new one.
    HistoryOpening StartAnew(const std::string& folder);
    // Opens the database that Open has made, to read only: no file is made, repaired or
    // changed. False when it cannot be read (failure() says why).
    bool OpenToRead(const std::string& folder);
    [[nodiscard]] bool IsOpen() const { return connection_.IsOpen(); }
    void Close();

    // One more visit of address at `when`. A non-empty title replaces the one kept; an empty one
    // (the page has not told it yet) keeps it.
    Status RecordVisit(std::string_view address, std::string_view title, std::int64_t when);
    // The page at address has told its title (after its visit was recorded). An empty title,
    // or an address history does not hold, changes nothing.
    Status SetTitle(std::string_view address, std::string_view title);

    // At most kMaxSuggestions entries matching typed, best first (HistoryRules.h: addresses that
    // begin with it, then titles and addresses that contain it; more visits, then the more
    // recent, first; a piece of one or two characters among the most visited only). Nothing for
    // blank text.
    Result<std::vector<HistoryEntry>> Suggest(std::string_view typed);
    // Every entry, the most recently visited first; with a filter, only those whose title or
    // address holds it, letter case aside (as a suggestion matches).
    Result<std::vector<HistoryEntry>> List(std::string_view filter = {});

    Status Delete(const std::vector<std::int64_t>& ids);
    // Empties the history and leaves nothing of it in the file or its log.
    Status Clear();

    // The last call's failure: busy, damaged or another.
    [[nodiscard]] const sqlite::Failure& failure() const { return connection_.failure(); }

private:
    struct Statements;
    HistoryOpening OpenOnce(const std::string& folder);
    bool Prepare();
    Error Failed() const;
    bool Migrate();
    Result<std::vector<HistoryEntry>> Rows(sqlite::Statement& statement, std::size_t limit = SIZE_MAX);

    Options options_;
    sqlite::Connection connection_;
    std::unique_ptr<Statements> statements_;
};

}  // namespace quorvel
