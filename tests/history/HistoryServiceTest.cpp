// The history as the program uses it from its main loop: the worker writes, its reports come back
// on the main loop, and neither a lock nor a damaged file costs a visit or the program.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HistoryFixture.h"
#include "history/History.h"
#include "history/HistoryFiles.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using State = HistoryOpening::State;
using test::Addresses;

// Runs the default main context until done() holds, for at most deadline.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    const guint tick = g_timeout_add(
        10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    bool reached = done();
    while (!reached && std::chrono::steady_clock::now() < end) {
        g_main_context_iteration(nullptr, TRUE);
        reached = done();
    }
    g_source_remove(tick);
    return reached;
}

class HistoryServiceTest : public ::testing::Test {
protected:
    // Short waits, so that the lock tests do not take the retries' full half minute.
    static History::Options Quick() {
        History::Options options;
        options.database.busyTimeoutMs = 20;
        options.firstRetryDelayMs = 50;
        return options;
    }

    // Waits until every piece of work asked for so far has been done.
    static bool Settle(History& history) {
        bool idle = false;
        HistoryRequest request = history.WhenIdle([&idle] { idle = true; });
        return RunUntil([&idle] { return idle; });
    }

    std::optional<HistoryOpening> WaitOpened(History& history) {
        std::optional<HistoryOpening> opening;
        history.opened = [&opening](const HistoryOpening& o) { opening = o; };
        EXPECT_TRUE(RunUntil([&opening] { return opening.has_value(); }));
        history.opened = nullptr;
        return opening;
    }

    test::TempDir dir;
    const std::string folder = dir.path() + "quorvel/";
};

TEST_F(HistoryServiceTest, VisitsAreWrittenByTheWorkerAndReportsComeBackOnTheMainLoop) {
    const std::thread::id mainThread = std::this_thread::get_id();
    History history(folder);
    std::optional<std::thread::id> reportedOn;
    history.opened = [&](const HistoryOpening& opening) {
        EXPECT_EQ(opening.state, State::Opened);
        reportedOn = std::this_thread::get_id();
    };
    // Asked before the worker has opened the file: nothing yet, and no waiting for it.
    EXPECT_TRUE(history.Suggest("python").empty());
    history.RecordVisit("https://docs.python.org/3/", "");
    history.SetTitle("https://docs.python.org/3/", "Python 3 Documentation");
    history.RecordVisit("about:blank");
    history.RecordVisit("https://docs.python.org/3/library/", "The Python Standard Library", 5);
    ASSERT_TRUE(Settle(history));
    ASSERT_TRUE(reportedOn.has_value());
    EXPECT_EQ(*reportedOn, mainThread);

    EXPECT_EQ(Addresses(history.Suggest("python 3")), std::vector<std::string>{"https://docs.python.org/3/"});
    std::optional<Result<std::vector<HistoryEntry>>> listed;
    HistoryRequest request = history.List("", [&](Result<std::vector<HistoryEntry>> result) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        listed.emplace(std::move(result));
    });
    ASSERT_TRUE(RunUntil([&] { return listed.has_value(); }));
    ASSERT_TRUE(listed->ok());
    EXPECT_EQ(Addresses(listed->value()),
              (std::vector<std::string>{"https://docs.python.org/3/", "https://docs.python.org/3/library/"}));

    std::optional<Status> cleared;
    HistoryRequest clearing = history.Clear([&](Status status) { cleared.emplace(status); });
    ASSERT_TRUE(RunUntil([&] { return cleared.has_value(); }));
    EXPECT_TRUE(cleared->ok());
    EXPECT_TRUE(history.Suggest("python").empty());
}

TEST_F(HistoryServiceTest, WhatIsWaitingIsWrittenBeforeTheHistoryEndsAndAReportAskedForNoMoreIsNotCalled) {
    {
        History history(folder);
        for (int i = 0; i < 50; ++i) history.RecordVisit("https://example.org/" + std::to_string(i), "Page");
        bool called = false;
        HistoryRequest request = history.List("", [&called](Result<std::vector<HistoryEntry>>) { called = true; });
        request.Cancel();
        ASSERT_TRUE(Settle(history));
        EXPECT_FALSE(called);
        for (int i = 50; i < 100; ++i) history.RecordVisit("https://example.org/" + std::to_string(i), "Page");
    }  // no main loop ran since: the reports still queued must find no history
    g_main_context_iteration(nullptr, FALSE);
    HistoryDatabase db;
    ASSERT_EQ(db.Open(folder).state, State::Opened);
    EXPECT_EQ(db.List().value().size(), 100u);
}

// Another program holds the write lock: the visit waits on the worker while the main loop runs
// and suggestions are read, and is written once the lock goes.
TEST_F(HistoryServiceTest, AVisitWaitsOutAnotherConnectionsLock) {
    History history(folder, Quick());
    history.RecordVisit("https://before.example/", "Before");
    ASSERT_TRUE(Settle(history));
    test::RawDatabase other(HistoryFile(folder));
    ASSERT_TRUE(other.Run("BEGIN IMMEDIATE; UPDATE places SET visit_count = 5;"));

    history.RecordVisit("https://during.example/", "During");
    bool idle = false;
    HistoryRequest request = history.WhenIdle([&idle] { idle = true; });
    int ticks = 0;
    // The main loop turns while the worker is locked out; the reader sees the last commit.
    ASSERT_TRUE(RunUntil([&] { return ++ticks > 20; }));
    EXPECT_FALSE(idle);
    EXPECT_EQ(Addresses(history.Suggest("before")), std::vector<std::string>{"https://before.example/"});
    ASSERT_TRUE(other.Run("COMMIT"));
    ASSERT_TRUE(RunUntil([&idle] { return idle; }));
    EXPECT_EQ(Addresses(history.Suggest("during")), std::vector<std::string>{"https://during.example/"});
    EXPECT_EQ(history.Suggest("before").at(0).visitCount, 5);
}

TEST_F(HistoryServiceTest, AVisitLockedOutPastTheRetriesIsReportedAndTheHistoryGoesOn) {
    History history(folder, Quick());
    std::vector<std::string> failures;
    history.writeFailed = [&failures](const Error& error) { failures.push_back(error.description); };
    ASSERT_TRUE(Settle(history));
    {
        test::RawDatabase other(HistoryFile(folder));
        ASSERT_TRUE(other.Run("BEGIN IMMEDIATE;"));
        history.RecordVisit("https://lost.example/", "Lost");
        ASSERT_TRUE(RunUntil([&failures] { return !failures.empty(); }));
        EXPECT_NE(failures[0].find("locked"), std::string::npos) << failures[0];
    }
    history.RecordVisit("https://after.example/", "After");
    ASSERT_TRUE(Settle(history));
    EXPECT_EQ(Addresses(history.Suggest("after")), std::vector<std::string>{"https://after.example/"});
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(HistoryServiceTest, ADamagedFileIsReportedWithWhereItWentAndANewHistoryStarts) {
    dir.Write("quorvel/history.sqlite", "not a database at all");
    History history(folder);
    const std::optional<HistoryOpening> opening = WaitOpened(history);
    ASSERT_TRUE(opening.has_value());
    EXPECT_EQ(opening->state, State::StartedAnew);
    EXPECT_EQ(HistoryOpeningMessage(*opening),
              "The history of visited pages could not be read, and a new one has been started. The old file was "
              "kept as " +
                  folder + "history.sqlite.bak.");
    history.RecordVisit("https://new.example/", "New");
    ASSERT_TRUE(Settle(history));
    EXPECT_EQ(history.Suggest("new").size(), 1u);

    // Damaged while in use (by another program: pages overwritten in place), once its log has
    // been written back into it: what reads it next sees so, and a new history starts again.
    history.RecordVisit("https://old.example/", "Old");
    ASSERT_TRUE(Settle(history));
    {
        test::RawDatabase other(HistoryFile(folder));
        ASSERT_TRUE(other.Run("PRAGMA wal_checkpoint(TRUNCATE)")) << other.last();
    }
    std::fstream file(HistoryFile(folder), std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(4096);
    file << std::string(3 * 4096, 'x');
    file.close();
    std::optional<HistoryOpening> again;
    history.opened = [&again](const HistoryOpening& o) { again = o; };
    EXPECT_TRUE(history.Suggest("old").empty());
    ASSERT_TRUE(RunUntil([&again] { return again.has_value(); }));
    EXPECT_EQ(again->state, State::StartedAnew);
    EXPECT_EQ(again->setAsideAs, folder + "history.sqlite.bak2");
    history.RecordVisit("https://later.example/", "Later");
    ASSERT_TRUE(Settle(history));
    EXPECT_EQ(Addresses(history.Suggest("later")), std::vector<std::string>{"https://later.example/"});
}

TEST_F(HistoryServiceTest, ANewerFileMeansNoHistoryThisRunAndNothingElseGoesWrong) {
    dir.Write("quorvel/placeholder", "");
    {
        test::RawDatabase raw(HistoryFile(folder));
        ASSERT_TRUE(raw.Run("PRAGMA user_version = 7;"));
    }
    History history(folder);
    std::vector<std::string> failures;
    history.writeFailed = [&failures](const Error& error) { failures.push_back(error.description); };
    const std::optional<HistoryOpening> opening = WaitOpened(history);
    ASSERT_TRUE(opening.has_value());
    EXPECT_EQ(opening->state, State::Unavailable);
    EXPECT_EQ(HistoryOpeningMessage(*opening).rfind("The history of visited pages cannot be kept this time: ", 0), 0u);
    history.RecordVisit("https://example.org/", "Example");
    std::optional<Result<std::vector<HistoryEntry>>> listed;
    HistoryRequest request = history.List("", [&](Result<std::vector<HistoryEntry>> r) { listed.emplace(r); });
    ASSERT_TRUE(RunUntil([&] { return listed.has_value(); }));
    EXPECT_FALSE(listed->ok());
    EXPECT_TRUE(history.Suggest("example").empty());
    EXPECT_TRUE(failures.empty());  // told once, at the opening
}

TEST(ClearHistoryTest, RemovesTheDatabaseItsLogAndEveryCopySetAside) {
    test::TempDir dir;
    const std::string folder = dir.path();
    {
        HistoryDatabase db;
        ASSERT_EQ(db.Open(folder).state, State::Opened);
        ASSERT_TRUE(db.RecordVisit("https://example.org/", "Example", 1).ok());
        dir.Write("history.sqlite.bak", "damaged");
        dir.Write("history.sqlite.bak2-wal", "damaged");
        dir.Write("home.htm", "<p>mine</p>");
        Result<bool> cleared = ClearHistory(folder);
        ASSERT_TRUE(cleared.ok()) << cleared.error().description;
        EXPECT_TRUE(cleared.value());
    }
    std::vector<std::string> left;
    g_autoptr(GDir) listing = g_dir_open(folder.c_str(), 0, nullptr);
    while (const char* name = g_dir_read_name(listing)) left.push_back(name);
    EXPECT_EQ(left, std::vector<std::string>{"home.htm"});
    EXPECT_FALSE(ClearHistory(folder).value());
    EXPECT_FALSE(ClearHistory(folder + "missing/").value());
}

}  // namespace
}  // namespace quorvel
