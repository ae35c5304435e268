#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Thin owners of an SQLite connection and its prepared statements: they close what they opened
// and turn SQLite's result codes into values the history code can test.
namespace quorvel::sqlite {

// What a failed call says: SQLite's primary result code and its message.
struct Failure {
    int code = SQLITE_OK;
    std::string message;

    // The file is not a database, or one whose pages do not hold together.
    [[nodiscard]] bool Damaged() const { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }
    // Another connection holds the lock this call needed, for longer than the busy timeout.
    [[nodiscard]] bool Busy() const { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }
};

class Connection;

// One prepared statement. Bind counts from 1, as SQLite does; Column from 0.
class Statement {
public:
    Statement() = default;
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] bool Prepared() const { return stmt_ != nullptr; }

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view text);
    // Steps once: true while a row is there; false at the end or on an error (then Failed(),
    // and the connection's failure() says why).
    bool Step();
    [[nodiscard]] bool Failed() const { return failed_; }
    // Runs the statement to its end and readies it for the next run; false on an error.
    bool Run();
    // Readies it for the next run and drops the bound values.
    void Reset();

    [[nodiscard]] std::int64_t Int(int column) const;
    [[nodiscard]] std::string_view Text(int column) const;

private:
    Connection* connection_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens path (read and write, without creating it: the caller makes the file first, with
    // the mode it must have). False on failure, with failure() saying why.
    bool Open(const std::string& path);
    void Close();
    [[nodiscard]] bool IsOpen() const { return db_ != nullptr; }
    [[nodiscard]] sqlite3* handle() const { return db_; }

    // Runs one or more statements without values; false on an error.
    bool Execute(std::string_view sql);
    // The single integer a statement such as "PRAGMA user_version" gives, or nullopt with
    // failure() set.
    [[nodiscard]] std::optional<std::int64_t> Integer(std::string_view sql);

    void SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }
    // Whether the last connection to close writes the log back into the file (SQLite's default).
    void SetCheckpointOnClose(bool on) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on ? 0 : 1, nullptr);
    }

    // The last call that failed on this connection or one of its statements.
    [[nodiscard]] const Failure& failure() const { return failure_; }
    void Fail(int code);  // records code and the connection's message
    // Rolls back the transaction under way; failure() stays the one that made it end early, not
    // ROLLBACK's own.
    void RollBack();

private:
    sqlite3* db_ = nullptr;
    Failure failure_;
};

// BEGIN IMMEDIATE ... COMMIT: takes the write lock at once (so a busy timeout applies at the
// start rather than half-way), and rolls back unless Commit succeeded.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    [[nodiscard]] bool Begun() const { return begun_; }
    bool Commit();

private:
    Connection& connection_;
    bool begun_ = false;
};

}  // namespace quorvel::sqlite
