#include "history/HistoryDatabase.h"

#include <glib.h>

#include <algorithm>

#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"
#include "history/HistoryFiles.h"
#include "history/HistoryRules.h"
#include "platform/PrivateFiles.h"

namespace quorvel {
namespace {

using sqlite::Connection;
using sqlite::Statement;
using sqlite::Transaction;

// The columns every query of entries gives, in HistoryEntry's order, then the two forms an entry
// is matched by.
constexpr const char* kEntryColumns = "id, url, title, visit_count, last_visit";
constexpr const char* kRankOrder = "visit_count DESC, last_visit DESC, id";

// Version 1: one row per address.
bool CreateVersion1(Connection& db) {
    return db.Execute(
        "CREATE TABLE places ("
        "  id INTEGER PRIMARY KEY,"
        "  url TEXT NOT NULL UNIQUE,"
        "  title TEXT NOT NULL DEFAULT '',"
        "  visit_count INTEGER NOT NULL DEFAULT 1,"
        "  last_visit INTEGER NOT NULL);"
        "CREATE INDEX places_by_last_visit ON places (last_visit DESC);");
}

// Version 2: the folded forms an entry is found by, an index for each way suggestions look, and
// the trigram index over the titles and addresses, which triggers keep up to date. The forms are
// made by this program (GLib's Unicode folding), so rows of version 1 get theirs here.
bool CreateVersion2(Connection& db) {
    if (!db.Execute("ALTER TABLE places ADD COLUMN address_key TEXT NOT NULL DEFAULT '';"
                    "ALTER TABLE places ADD COLUMN search_text TEXT NOT NULL DEFAULT '';")) {
        return false;
    }
    {
        Statement rows(db, "SELECT id, url, title FROM places");
        Statement update(db, "UPDATE places SET address_key = ?2, search_text = ?3 WHERE id = ?1");
        while (rows.Step()) {
            const std::string_view url = rows.Text(1);
            if (!update.Bind(1, rows.Int(0)).Bind(2, AddressKeyOf(url)).Bind(3, SearchTextOf(url, rows.Text(2))).Run())
                return false;
        }
        if (rows.Failed() || !update.Prepared()) return false;
    }
    return db.Execute(
        "CREATE INDEX places_by_rank ON places (visit_count DESC, last_visit DESC);"
        "CREATE INDEX places_by_address_key ON places (address_key);"
        // The text is folded already; the tokenizer need not fold it again.
        "CREATE VIRTUAL TABLE places_text USING fts5 (search_text, content = 'places', content_rowid = 'id',"
        "  tokenize = 'trigram case_sensitive 1');"
        "INSERT INTO places_text (places_text) VALUES ('rebuild');"
        "CREATE TRIGGER places_text_insert AFTER INSERT ON places BEGIN"
        "  INSERT INTO places_text (rowid, search_text) VALUES (new.id, new.search_text);"
        "END;"
        "CREATE TRIGGER places_text_delete AFTER DELETE ON places BEGIN"
        "  INSERT INTO places_text (places_text, rowid, search_text) VALUES ('delete', old.id, old.search_text);"
        "END;"
        "CREATE TRIGGER places_text_update AFTER UPDATE OF search_text ON places BEGIN"
        "  INSERT INTO places_text (places_text, rowid, search_text) VALUES ('delete', old.id, old.search_text);"
        "  INSERT INTO places_text (rowid, search_text) VALUES (new.id, new.search_text);"
        "END;");
}

// The steps from each version to the next: step n makes version n + 1.
constexpr bool (*kSteps[kHistorySchemaVersion])(Connection&) = {CreateVersion1, CreateVersion2};

// Runs the steps from version `from` on, each with the version it reaches, in the transaction
// that is open.
bool RunSteps(Connection& db, std::int64_t from) {
    for (std::int64_t version = from; version < kHistorySchemaVersion; ++version) {
        if (!kSteps[version](db)) return false;
        if (!db.Execute("PRAGMA user_version = " + std::to_string(version + 1))) return false;
    }
    return true;
}

// An FTS5 phrase that matches text as it stands: in double quotes, with its own doubled.
std::string Phrase(std::string_view text) {
    std::string phrase = "\"";
    for (char c : text) {
        phrase += c;
        if (c == '"') phrase += '"';
    }
    return phrase + "\"";
}

// Every text that begins with prefix sorts from prefix up to, not including, this (no byte of
// UTF-8 is 0xFF).
std::string PrefixEnd(const std::string& prefix) { return prefix + "\xFF"; }

}  // namespace

struct HistoryDatabase::Statements {
    explicit Statements(Connection& db)
        : record(db,
                 "INSERT INTO places (url, title, visit_count, last_visit, address_key, search_text)"
                 " VALUES (?1, ?2, 1, ?3, ?4, ?5)"
                 " ON CONFLICT (url) DO UPDATE SET visit_count = visit_count + 1,"
                 "  last_visit = max(last_visit, excluded.last_visit),"
                 "  title = iif(excluded.title = '', title, excluded.title),"
                 "  search_text = iif(excluded.title = '', search_text, excluded.search_text)"),
          setTitle(db, "UPDATE places SET title = ?2, search_text = ?3 WHERE url = ?1 AND title <> ?2"),
          mostVisited(db, std::string("SELECT ") + kEntryColumns + ", address_key, search_text FROM places ORDER BY " +
                              kRankOrder + " LIMIT ?1"),
          addressBegins(db, std::string("SELECT ") + kEntryColumns +
                                " FROM places INDEXED BY places_by_address_key"
                                " WHERE address_key >= ?1 AND address_key < ?2 ORDER BY " +
                                kRankOrder + " LIMIT ?3"),
          // The rest of the matches: those that contain the text and whose address does not
          // begin with it (they came first). ?2 = '' stands for no such address.
          containsByTrigrams(db,
                             std::string("SELECT ") + kEntryColumns +
                                 " FROM places WHERE id IN (SELECT rowid FROM places_text WHERE places_text MATCH ?4)"
                                 " AND instr(search_text, ?1) > 0"
                                 " AND NOT (?2 <> '' AND address_key >= ?2 AND address_key < ?3)"
                                 " ORDER BY " +
                                 kRankOrder + " LIMIT ?5"),
          listAll(db, std::string("SELECT ") + kEntryColumns + " FROM places ORDER BY last_visit DESC, id DESC"),
          listByTrigrams(
              db, std::string("SELECT ") + kEntryColumns +
                      " FROM places WHERE id IN (SELECT rowid FROM places_text WHERE places_text MATCH ?4"
                      "  UNION SELECT id FROM places WHERE ?2 <> '' AND address_key >= ?2 AND address_key < ?3)"
                      " AND (instr(search_text, ?1) > 0 OR (?2 <> '' AND address_key >= ?2 AND address_key < ?3))"
                      " ORDER BY last_visit DESC, id DESC"),
          listByScan(db, std::string("SELECT ") + kEntryColumns +
                             " FROM places WHERE instr(search_text, ?1) > 0"
                             " OR (?2 <> '' AND address_key >= ?2 AND address_key < ?3)"
                             " ORDER BY last_visit DESC, id DESC"),
          remove(db, "DELETE FROM places WHERE id = ?1") {}

    [[nodiscard]] bool Prepared() const {
        for (const Statement* s : {&record, &setTitle, &mostVisited, &addressBegins, &containsByTrigrams, &listAll,
                                   &listByTrigrams, &listByScan, &remove}) {
            if (!s->Prepared()) return false;
        }
        return true;
    }

    Statement record, setTitle, mostVisited, addressBegins, containsByTrigrams, listAll, listByTrigrams, listByScan,
        remove;
};

HistoryDatabase::HistoryDatabase() : HistoryDatabase(Options{}) {}

HistoryDatabase::HistoryDatabase(Options options) : options_(options) {}

HistoryDatabase::~HistoryDatabase() { Close(); }

void HistoryDatabase::Close() {
    statements_.reset();
    connection_.Close();
}

Error HistoryDatabase::Failed() const { return Error{errors::kFileAccess, connection_.failure().message}; }

HistoryOpening HistoryDatabase::Open(const std::string& folder) {
    HistoryOpening opening = OpenOnce(folder);
    if (opening.state != HistoryOpening::State::Unavailable || !connection_.failure().Damaged()) return opening;
    return StartAnew(folder);
}

HistoryOpening HistoryDatabase::StartAnew(const std::string& folder) {
    if (connection_.IsOpen()) connection_.SetCheckpointOnClose(false);
    Close();
    Result<std::string> aside = SetHistoryFileAside(folder);
    if (!aside) return HistoryOpening{HistoryOpening::State::Unavailable, {}, aside.error()};
    HistoryOpening opening = OpenOnce(folder);
    if (opening.state == HistoryOpening::State::Opened) {
        opening.state = HistoryOpening::State::StartedAnew;
        opening.setAsideAs = aside.value();
    }
    return opening;
}

HistoryOpening HistoryDatabase::OpenOnce(const std::string& folder) {
    Close();
    using State = HistoryOpening::State;
    auto unavailable = [this](Error error) {
        Close();
        return HistoryOpening{State::Unavailable, {}, std::move(error)};
    };
    if (Status made = EnsurePrivateFolder(folder); !made) return unavailable(made.error());
    const std::string path = HistoryFile(folder);
    // SQLite gives its log and index the database's own permissions; files left by an earlier
    // run are narrowed too.
    for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
        if (file != path && !g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) continue;
        Status made = EnsurePrivateFile(file);
        // Another copy starting at the same time may make the file between the look for it and
        // the making of it; the second try finds it.
        if (!made) made = EnsurePrivateFile(file);
        if (!made) return unavailable(made.error());
    }
    if (!connection_.Open(path)) return unavailable(Failed());
    connection_.SetBusyTimeout(options_.busyTimeoutMs);
    // Until the file is known to be sound, closing leaves its log alone: written back into a
    // damaged file, it would change the copy set aside and be gone from beside it.
    connection_.SetCheckpointOnClose(false);
    auto failed = [this, &unavailable] {
        if (connection_.failure().Busy()) {
            Error error = Failed();
            Close();
            return HistoryOpening{State::Busy, {}, std::move(error)};
        }
        return unavailable(Failed());
    };
    // The first read of a file that is no database fails here, with SQLITE_NOTADB.
    const std::optional<std::int64_t> version = connection_.Integer("PRAGMA user_version");
    if (!version) return failed();
    if (*version > kHistorySchemaVersion) {
        return unavailable(
            Error{errors::kFileAccess, Compose(_("%1 was made by a newer version of Quorvel."), {path})});
    }
    {
        // Damage inside a file whose header is sound: pages that do not hold together.
        Statement check(connection_, "PRAGMA quick_check");
        if (!check.Step()) return failed();
        if (check.Text(0) != "ok") {
            connection_.Fail(SQLITE_CORRUPT);
            return unavailable(Failed());
        }
    }
    connection_.SetCheckpointOnClose(true);
    // What is deleted is overwritten in the file, not only marked free.
    if (!connection_.Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA secure_delete = ON"))
        return failed();
    if (*version < kHistorySchemaVersion && !Migrate()) return failed();
    if (!Prepare()) return failed();
    return HistoryOpening{State::Opened, {}, {}};
}

bool HistoryDatabase::Migrate() {
    Transaction transaction(connection_);
    if (!transaction.Begun()) return false;
    // Another copy may have brought it up to date while this one waited for the lock.
    const std::optional<std::int64_t> now = connection_.Integer("PRAGMA user_version");
    if (!now) return false;
    if (*now > kHistorySchemaVersion) {
        connection_.Fail(SQLITE_SCHEMA);
        return false;
    }
    return RunSteps(connection_, *now) && transaction.Commit();
}

bool HistoryDatabase::OpenToRead(const std::string& folder) {
    Close();
    const std::string path = HistoryFile(folder);
    if (!g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) {
        connection_.Fail(SQLITE_CANTOPEN);
        return false;
    }
    if (!connection_.Open(path)) return false;
    // Short waits only: this connection serves the main loop. Suggestions read the same few
    // thousand pages again and again: a cache of 16 MB keeps them (it takes a third of the time
    // off a suggestion). Not mapped into memory: a file cut short by another program would end
    // this one with SIGBUS.
    connection_.SetBusyTimeout(20);
    if (!connection_.Execute("PRAGMA query_only = 1; PRAGMA cache_size = -16384")) {
        Close();
        return false;
    }
    const std::optional<std::int64_t> version = connection_.Integer("PRAGMA user_version");
    if (!version || *version != kHistorySchemaVersion || !Prepare()) {
        if (version && *version != kHistorySchemaVersion) connection_.Fail(SQLITE_SCHEMA);
        Close();
        return false;
    }
    return true;
}

bool HistoryDatabase::Prepare() {
    statements_ = std::make_unique<Statements>(connection_);
    if (statements_->Prepared()) return true;
    statements_.reset();
    return false;
}

Status HistoryDatabase::RecordVisit(std::string_view address, std::string_view title, std::int64_t when) {
    if (!statements_) return Error{errors::kFileAccess, _("The history of visited pages is not open.")};
    const std::optional<std::string> kept = RecordedAddress(address);
    if (!kept) return Ok();
    if (!statements_->record.Bind(1, *kept)
             .Bind(2, title)
             .Bind(3, when)
             .Bind(4, AddressKeyOf(*kept))
             .Bind(5, SearchTextOf(*kept, title))
             .Run()) {
        return Failed();
    }
    return Ok();
}

Status HistoryDatabase::SetTitle(std::string_view address, std::string_view title) {
    if (!statements_) return Error{errors::kFileAccess, _("The history of visited pages is not open.")};
    const std::optional<std::string> kept = RecordedAddress(address);
    if (!kept || title.empty()) return Ok();
    if (!statements_->setTitle.Bind(1, *kept).Bind(2, title).Bind(3, SearchTextOf(*kept, title)).Run()) return Failed();
    return Ok();
}

Result<std::vector<HistoryEntry>> HistoryDatabase::Rows(Statement& statement, std::size_t limit) {
    std::vector<HistoryEntry> rows;
    while (rows.size() < limit && statement.Step()) {
        rows.push_back(HistoryEntry{statement.Int(0), std::string(statement.Text(1)), std::string(statement.Text(2)),
                                    statement.Int(3), statement.Int(4)});
    }
    const bool failed = statement.Failed();
    statement.Reset();
    if (failed) return Failed();
    return rows;
}

// The matches among the most visited entries come in the order of their rank, so when those
// hold enough of a kind, they are the best of that kind: no entry further down could come
// before them. Only when they hold too few does the search go on through the indexes: the
// addresses that begin with the text by their key, then the rest by the trigram index (a piece
// too short for trigrams reaches no further than the most visited entries).
Result<std::vector<HistoryEntry>> HistoryDatabase::Suggest(std::string_view typedText) {
    if (!statements_) return Error{errors::kFileAccess, _("The history of visited pages is not open.")};
    const TypedText typed(typedText);
    if (typed.Empty()) return std::vector<HistoryEntry>{};
    std::vector<HistoryEntry> begins, contains;
    Statement& top = statements_->mostVisited;
    top.Bind(1, static_cast<std::int64_t>(options_.suggestScanRows));
    std::size_t seen = 0;
    while (begins.size() < kMaxSuggestions && top.Step()) {
        ++seen;
        const Match match = MatchOf(typed, top.Text(5), top.Text(6));
        std::vector<HistoryEntry>* list = match == Match::AddressBegins ? &begins
                                          : match == Match::Contains    ? &contains
                                                                        : nullptr;
        if (!list || list->size() >= kMaxSuggestions) continue;
        list->push_back(
            HistoryEntry{top.Int(0), std::string(top.Text(1)), std::string(top.Text(2)), top.Int(3), top.Int(4)});
    }
    const bool failed = top.Failed();
    top.Reset();
    if (failed) return Failed();
    // All entries were read when fewer came than were asked for.
    const bool readAll = seen < options_.suggestScanRows && begins.size() < kMaxSuggestions;
    const auto limit = [](std::size_t n) { return static_cast<std::int64_t>(n); };
    if (begins.size() < kMaxSuggestions && !readAll && !typed.bare.empty()) {
        Statement& query = statements_->addressBegins;
        query.Bind(1, typed.bare).Bind(2, PrefixEnd(typed.bare)).Bind(3, limit(kMaxSuggestions));
        Result<std::vector<HistoryEntry>> found = Rows(query);
        if (!found) return found.error();
        begins = std::move(found.value());
    }
    const std::size_t wanted = kMaxSuggestions - begins.size();
    if (contains.size() < wanted && !readAll && !typed.Short()) {
        Statement& query = statements_->containsByTrigrams;
        query.Bind(1, typed.folded)
            .Bind(2, typed.bare)
            .Bind(3, PrefixEnd(typed.bare))
            .Bind(4, Phrase(typed.folded))
            .Bind(5, limit(wanted));
        Result<std::vector<HistoryEntry>> found = Rows(query);
        if (!found) return found.error();
        contains = std::move(found.value());
    }
    contains.resize(std::min(contains.size(), wanted));
    begins.insert(begins.end(), std::make_move_iterator(contains.begin()), std::make_move_iterator(contains.end()));
    return begins;
}

Result<std::vector<HistoryEntry>> HistoryDatabase::List(std::string_view filter) {
    if (!statements_) return Error{errors::kFileAccess, _("The history of visited pages is not open.")};
    const TypedText typed(filter);
    if (typed.Empty()) return Rows(statements_->listAll);
    // The trigram index finds a piece only from three characters on.
    const bool trigrams = !typed.Short();
    Statement& query = trigrams ? statements_->listByTrigrams : statements_->listByScan;
    query.Bind(1, typed.folded).Bind(2, typed.bare).Bind(3, PrefixEnd(typed.bare));
    if (trigrams) query.Bind(4, Phrase(typed.folded));
    return Rows(query);
}

Status HistoryDatabase::Delete(const std::vector<std::int64_t>& ids) {
    if (!statements_) return Error{errors::kFileAccess, _("The history of visited pages is not open.")};
    Transaction transaction(connection_);
    if (!transaction.Begun()) return Failed();
    for (std::int64_t id : ids) {
        if (!statements_->remove.Bind(1, id).Run()) return Failed();
    }
    if (!transaction.Commit()) return Failed();
    // The pages' old copies in the log go too (see Clear).
    connection_.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    return Ok();
}

Status HistoryDatabase::Clear() {
    if (!statements_) return Error{errors::kFileAccess, _("The history of visited pages is not open.")};
    {
        // Made anew rather than emptied row by row, which would walk the trigram index once
        // for every entry.
        Transaction transaction(connection_);
        if (!transaction.Begun()) return Failed();
        if (!connection_.Execute("DROP TABLE places_text; DROP TABLE places;") || !RunSteps(connection_, 0) ||
            !transaction.Commit()) {
            return Failed();
        }
    }
    // What was deleted is overwritten in the file (secure_delete) but stays in the log until it
    // is written back; VACUUM leaves no free page behind either.
    // Both may have to wait for a reader and are worth no error: the history is empty already.
    connection_.Execute("VACUUM");
    connection_.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    return Ok();
}

}  // namespace quorvel
