/*
 * Wraps SQLite calls so that handles are released by destructors and errors end up in one place. A
 * Statement reports its errors to the Connection it was prepared on, which keeps the latest in
 * failure_. That Connection must therefore stay at the same address while its statements are in
 * use. Transaction works through Execute and RollBack, and the failure that ended it is still
 * readable after it is gone.
 */
#include "history/Sqlite.h"

#include <utility>

namespace quorvel::sqlite {

Statement::Statement(Connection& connection, std::string_view sql) : connection_(&connection) {
    // The length is passed, so the SQL need not end in a null character. PERSISTENT tells SQLite
    // that the statement will be kept and reused.
    const int rc = sqlite3_prepare_v3(connection.handle(), sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        connection.Fail(rc);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        failed_ = true;
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// The source is left without a handle, so only one of the two finalizes it.
Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_),
      stmt_(std::exchange(other.stmt_, nullptr)),
      failed_(other.failed_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        connection_ = other.connection_;
        stmt_ = std::exchange(other.stmt_, nullptr);
        failed_ = other.failed_;
    }
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT: SQLite copies the text, so the caller's string may go before the step.
    if (stmt_) sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

bool Statement::Step() {
    if (!stmt_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        failed_ = true;
        connection_->Fail(rc);
    }
    return false;
}

bool Statement::Run() {
    // Clears an error left by an earlier run, yet counts a statement that was never prepared as
    // failed.
    failed_ = !stmt_;
    while (Step()) {
    }
    // Read before Reset, which sets failed_ back to false.
    const bool ok = !failed_;
    Reset();
    return ok;
}

void Statement::Reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    failed_ = false;
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string_view Statement::Text(int column) const {
    // The text is fetched before its byte count, since fetching may convert the value. The view
    // points into SQLite's memory and holds only until the next step, reset or finalize.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

Connection::~Connection() { Close(); }

bool Connection::Open(const std::string& path) {
    Close();
    // A connection is used by one thread at a time, so SQLite's own mutexes are not needed.
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. Fail reads the message from
        // it, so Close comes after.
        Fail(rc);
        Close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 0);
    return true;
}

void Connection::Close() {
    // Every statement is finalized by its owner before the connection goes; close_v2 waits for
    // any that is not.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Connection::Execute(std::string_view sql) {
    // sqlite3_exec needs a terminated string, which a view does not promise.
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    failure_ = Failure{rc & 0xff, message ? message : sqlite3_errstr(rc)};
    sqlite3_free(message);
    return false;
}

std::optional<std::int64_t> Connection::Integer(std::string_view sql) {
    Statement statement(*this, sql);
    if (!statement.Step()) {
        // A statement that ends without a row is no SQLite error, so one is recorded here to keep
        // the promise that nullopt comes with a failure.
        if (!statement.Failed()) Fail(SQLITE_ERROR);
        return std::nullopt;
    }
    return statement.Int(0);
}

// The low byte is the primary code: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff gives 5, SQLITE_BUSY, which
// Busy() tests for.
void Connection::Fail(int code) { failure_ = Failure{code & 0xff, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code)}; }

void Connection::RollBack() {
    const Failure kept = failure_;
    Execute("ROLLBACK");
    failure_ = kept;
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
    begun_ = connection_.Execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (begun_) connection_.RollBack();
}

bool Transaction::Commit() {
    if (!begun_) return false;
    // After a failed COMMIT begun_ stays true, so the destructor still rolls back.
    if (!connection_.Execute("COMMIT")) return false;
    begun_ = false;
    return true;
}

}  // namespace quorvel::sqlite
