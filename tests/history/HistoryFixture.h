#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "history/HistoryDatabase.h"

// What the history tests share: a plain SQLite connection of the test's own (another program's,
// as far as the history can tell) and short ways to read what the history gives.
namespace quorvel::test {

class RawDatabase {
public:
    explicit RawDatabase(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
        sqlite3_busy_timeout(db_, 5000);
    }
    ~RawDatabase() { sqlite3_close_v2(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Runs sql; true when it worked.
    bool Run(const std::string& sql) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) last_ = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return rc == SQLITE_OK;
    }
    // The first column of the first row, as text ("" when there is none).
    std::string Value(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string value;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(stmt, 0)) value = reinterpret_cast<const char*>(text);
        }
        sqlite3_finalize(stmt);
        return value;
    }
    [[nodiscard]] const std::string& last() const { return last_; }

private:
    sqlite3* db_ = nullptr;
    std::string last_;
};

inline std::vector<std::string> Addresses(const std::vector<HistoryEntry>& entries) {
    std::vector<std::string> addresses;
    for (const HistoryEntry& entry : entries) addresses.push_back(entry.address);
    return addresses;
}

inline unsigned ModeOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

}  // namespace quorvel::test
