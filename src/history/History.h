#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "history/HistoryDatabase.h"

// The history of visited pages as the program uses it, from its main loop.
//
// Threads: every write, and every read of the whole list, runs on a worker thread of the
// history's own, with a connection of its own, one piece of work after another in the order they
// were asked for; the main loop never waits for the disk or for another copy's lock. What the
// worker has to say comes back through the main context that was the thread's default when the
// history was made (an idle source attached to it): callbacks and reports always run there, never
// on the worker. Suggestions are read on the main loop itself, through a second connection that only
// reads: the database's write-ahead log lets it read while the worker writes, and its indexes make
// one read take a fraction of a frame.
//
// A piece of work that finds the database locked by another connection is tried again a few
// times over about half a minute before it is given up and reported; one that finds the file
// damaged has it set aside, a new database started and itself run there.
namespace quorvel {

// Cancels a report of the worker when dropped: the work itself goes on (a deletion still
// happens), but its callback is not called. Keep it while the report is wanted.
class HistoryRequest {
public:
    HistoryRequest() = default;
    explicit HistoryRequest(std::shared_ptr<int> alive) : alive_(std::move(alive)) {}
    void Cancel() { alive_.reset(); }

private:
    std::shared_ptr<int> alive_;
};

class History {
public:
    struct Options {
        HistoryDatabase::Options database;
        // The pause before a locked piece of work is tried again doubles from this, four times.
        int firstRetryDelayMs = 1000;
    };

    // The history at folder (the user's data folder, $XDG_DATA_HOME/quorvel/, for the program),
    // ending with '/'. The worker opens it at once; `opened` reports how that went.
    explicit History(std::string folder);
    History(std::string folder, Options options);
    // Writes what is still waiting (giving up on a lock at once), then ends the worker.
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Reports, each called on the main loop; set them before the main loop runs again.
    // How opening went, once; again whenever a damaged database found later was set aside.
    std::function<void(const HistoryOpening&)> opened;
    // A visit or a title could not be written (after the retries a lock gets).
    std::function<void(const Error&)> writeFailed;

    // One more visit of address, now (or at `when`, microseconds since 1970). Addresses that
    // history never keeps (RecordedAddress) are left out; the caller decides first which loads
    // count (ShouldRecordVisit).
    void RecordVisit(std::string address, std::string title = {});
    void RecordVisit(std::string address, std::string title, std::int64_t when);
    // The page at address told its title after its visit was recorded (notify::title).
    void SetTitle(std::string address, std::string title);

    // The suggestions for what the user typed, best first (at most kMaxSuggestions), read at
    // once. Nothing while the history is being opened, or when it cannot be read.
    [[nodiscard]] std::vector<HistoryEntry> Suggest(std::string_view typed);

    // Every entry, most recent first, whose title or address holds filter (all for an empty
    // one), read on the worker.
    [[nodiscard]] HistoryRequest List(std::string filter, std::function<void(Result<std::vector<HistoryEntry>>)> done);
    [[nodiscard]] HistoryRequest Delete(std::vector<std::int64_t> ids, std::function<void(Status)> done);
    // Empties the history, the copies set aside of a damaged one included.
    [[nodiscard]] HistoryRequest Clear(std::function<void(Status)> done);

    // Runs when every piece of work asked for before has been done; for tests and benchmarks.
    [[nodiscard]] HistoryRequest WhenIdle(std::function<void()> done);

    [[nodiscard]] const std::string& folder() const { return folder_; }

private:
    struct Shared;
    class Worker;
    enum class Kind { Write, Read, StartAnew };
    using Work = std::function<Status(HistoryDatabase&)>;
    void Enqueue(Kind kind, Work work, std::function<void(const Status&)> finish);
    template <typename T>
    HistoryRequest Ask(Kind kind, std::function<Result<T>(HistoryDatabase&)> work, std::function<void(Result<T>)> done);
    std::function<void(const Status&)> WriteFailure();
    void OnOpened(const HistoryOpening& opening);
    void ReadFoundDamage();

    std::string folder_;
    Options options_;
    std::shared_ptr<int> life_;  // what the worker's reports check before they run
    std::shared_ptr<const Shared> shared_;
    std::unique_ptr<Worker> worker_;
    HistoryDatabase reader_;
    bool readable_ = false;  // the worker has opened the database: the reader may follow
    unsigned readerOpening_ = 0;
};

// The sentence the window layer shows for an opening that is not plain: where a damaged file
// went, or why there is no history this run. Empty for Opened and Busy.
[[nodiscard]] std::string HistoryOpeningMessage(const HistoryOpening& opening);

}  // namespace quorvel
