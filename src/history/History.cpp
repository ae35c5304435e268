#include "history/History.h"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"
#include "history/HistoryFiles.h"

namespace quorvel {
namespace {

// Runs a report from the worker on the main context, unless its history (life) or its request
// has gone meanwhile.
struct Report {
    std::weak_ptr<int> life;
    std::function<void()> call;

    static gboolean Run(gpointer data) {
        auto* report = static_cast<Report*>(data);
        if (report->life.lock()) report->call();
        return G_SOURCE_REMOVE;
    }
    static void Free(gpointer data) { delete static_cast<Report*>(data); }
};

// A locked piece of work is tried this many times more, after pauses of 1, 2, 4 and 8 times the
// first delay.
constexpr int kRetries = 4;

}  // namespace

struct History::Shared {
    GMainContext* context = nullptr;
    std::weak_ptr<int> life;
    // How many databases the worker has opened: a damaged file that the reader saw is set aside
    // only while it is still the one in use.
    mutable std::atomic<unsigned> openings{0};

    // Called on the worker: call goes to the main context. Not g_main_context_invoke, which runs
    // the call at once on a thread whose default context is the same one (the worker's, unless it
    // made one of its own) whenever it can acquire it: between two turns of the main loop.
    void Deliver(std::function<void()> call) const {
        GSource* source = g_idle_source_new();
        g_source_set_priority(source, G_PRIORITY_DEFAULT);
        g_source_set_callback(source, &Report::Run, new Report{life, std::move(call)}, &Report::Free);
        g_source_attach(source, context);
        g_source_unref(source);
    }
};

// The worker thread and its queue. Only Push and Stop are called from the main loop; everything
// else runs on the worker.
class History::Worker {
public:
    struct Job {
        Kind kind = Kind::Write;
        Work work;
        unsigned opening = 0;  // StartAnew: the database found damaged (Shared::openings)
        // Called once on the worker with the outcome of the last try, to report it.
        std::function<void(const Status&)> finish;
    };

    Worker(const std::string& folder, const Options& options, std::shared_ptr<const Shared> shared,
           std::function<void(HistoryOpening)> opened)
        : folder_(folder),
          options_(options),
          shared_(std::move(shared)),
          opened_(std::move(opened)) {
        thread_ = std::thread([this] { Run(); });
    }

    void Push(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    // Lets the worker do what is queued, then waits for it to end.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Run() {
        HistoryDatabase db(options_.database);
        Open(db);
        int openTries = 0;
        for (;;) {
            std::optional<Job> job;
            {
                std::unique_lock lock(mutex_);
                const auto ready = [this] { return stopping_ || !jobs_.empty(); };
                if (state_ == HistoryOpening::State::Busy && !stopping_) {
                    // Opening met a lock: try again after a while even with nothing to do.
                    wake_.wait_for(lock, Delay(std::min(openTries++, kRetries)), ready);
                } else {
                    wake_.wait(lock, ready);
                }
                if (!jobs_.empty()) {
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                } else if (stopping_) {
                    return;
                }
            }
            if (!job) {
                Open(db);
                continue;
            }
            RunJob(db, *job);
        }
    }

    [[nodiscard]] std::chrono::milliseconds Delay(int tries) const {
        return std::chrono::milliseconds(options_.firstRetryDelayMs) * (1 << tries);
    }
    bool Stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }
    // Waits for delay, or less when the history is ending.
    void Pause(std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, delay, [this] { return stopping_; });
    }

    void Open(HistoryDatabase& db) { Announce(db.Open(folder_)); }

    void Announce(HistoryOpening opening) {
        state_ = opening.state;
        if (Usable(state_)) shared_->openings.fetch_add(1);
        if (state_ != HistoryOpening::State::Busy) opened_(std::move(opening));
    }
    static bool Usable(HistoryOpening::State state) {
        return state == HistoryOpening::State::Opened || state == HistoryOpening::State::StartedAnew;
    }

    // A damaged file that use has shown (opening checks the rest) is set aside at once.
    void StartAnew(HistoryDatabase& db) { Announce(db.StartAnew(folder_)); }

    void RunJob(HistoryDatabase& db, Job& job) {
        using State = HistoryOpening::State;
        if (job.kind == Kind::StartAnew) {
            if (job.opening == shared_->openings.load()) StartAnew(db);
            return;
        }
        const bool write = job.kind == Kind::Write;
        if (write && givenUp_) return;
        if (!write && Stopping()) return;  // no one waits for it any more
        Status status = Ok();
        for (int tries = 0;; ++tries) {
            if (!db.IsOpen() && state_ == State::Busy) Open(db);
            bool busy = false;
            if (db.IsOpen()) {
                status = job.work(db);
                if (status) break;
                const sqlite::Failure failure = db.failure();
                if (failure.Damaged() && tries == 0) {
                    StartAnew(db);
                    continue;
                }
                busy = failure.Busy();
            } else if (state_ == State::Busy) {
                status = Error{errors::kFileAccess, _("The history of visited pages is locked by another program.")};
                busy = true;
            } else {
                // No history this run: that was reported once, when it was opened.
                if (write) return;
                status = Error{errors::kFileAccess, _("The history of visited pages is not open.")};
            }
            if (!busy) break;
            if (Stopping()) {
                // Ending, and locked out: what is left to write would wait as long again.
                givenUp_ = true;
                break;
            }
            if (tries >= kRetries) break;
            Pause(Delay(tries));
        }
        if (job.finish) job.finish(status);
    }

    const std::string folder_;
    const Options options_;
    const std::shared_ptr<const Shared> shared_;
    const std::function<void(HistoryOpening)> opened_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    // Worker only.
    HistoryOpening::State state_ = HistoryOpening::State::Unavailable;
    bool givenUp_ = false;
    std::thread thread_;
};

History::History(std::string folder) : History(std::move(folder), Options{}) {}

History::History(std::string folder, Options options)
    : folder_(std::move(folder)),
      options_(options),
      life_(std::make_shared<int>(0)),
      reader_(options.database) {
    auto shared = std::make_shared<Shared>();
    shared->context = g_main_context_ref_thread_default();
    shared->life = life_;
    shared_ = shared;
    // The report reaches this history only while it lives (Report checks its life).
    worker_ = std::make_unique<Worker>(folder_, options_, shared_, [this, shared](HistoryOpening opening) {
        shared->Deliver([this, opening = std::move(opening)] { OnOpened(opening); });
    });
}

History::~History() {
    worker_->Stop();
    worker_.reset();
    reader_.Close();
    g_main_context_unref(shared_->context);
}

void History::OnOpened(const HistoryOpening& opening) {
    using State = HistoryOpening::State;
    readable_ = opening.state == State::Opened || opening.state == State::StartedAnew;
    // A database started anew is another file: the reader opens it afresh.
    reader_.Close();
    if (opened) opened(opening);
}

void History::Enqueue(Kind kind, Work work, std::function<void(const Status&)> finish) {
    worker_->Push(Worker::Job{kind, std::move(work), 0, std::move(finish)});
}

void History::RecordVisit(std::string address, std::string title) {
    RecordVisit(std::move(address), std::move(title), g_get_real_time());
}

void History::RecordVisit(std::string address, std::string title, std::int64_t when) {
    Enqueue(
        Kind::Write,
        [address = std::move(address), title = std::move(title), when](HistoryDatabase& db) {
            return db.RecordVisit(address, title, when);
        },
        WriteFailure());
}

void History::SetTitle(std::string address, std::string title) {
    Enqueue(
        Kind::Write,
        [address = std::move(address), title = std::move(title)](HistoryDatabase& db) {
            return db.SetTitle(address, title);
        },
        WriteFailure());
}

std::function<void(const Status&)> History::WriteFailure() {
    return [this, shared = shared_](const Status& status) {
        if (status) return;
        shared->Deliver([this, error = status.error()] {
            if (writeFailed) writeFailed(error);
        });
    };
}

std::vector<HistoryEntry> History::Suggest(std::string_view typed) {
    if (!readable_) return {};
    if (!reader_.IsOpen()) {
        readerOpening_ = shared_->openings.load();
        if (!reader_.OpenToRead(folder_)) {
            if (reader_.failure().Damaged()) ReadFoundDamage();
            return {};
        }
    }
    Result<std::vector<HistoryEntry>> found = reader_.Suggest(typed);
    if (!found) {
        if (reader_.failure().Damaged()) ReadFoundDamage();
        return {};
    }
    return std::move(found.value());
}

void History::ReadFoundDamage() {
    // The worker sets the file aside and starts anew; its report lets the reader open again.
    readable_ = false;
    reader_.Close();
    worker_->Push(Worker::Job{Kind::StartAnew, {}, readerOpening_, {}});
}

template <typename T>
HistoryRequest History::Ask(Kind kind, std::function<Result<T>(HistoryDatabase&)> work,
                            std::function<void(Result<T>)> done) {
    auto alive = std::make_shared<int>(0);
    auto outcome = std::make_shared<std::optional<Result<T>>>();
    Enqueue(
        kind,
        [work = std::move(work), outcome](HistoryDatabase& db) -> Status {
            outcome->emplace(work(db));
            if (outcome->value()) return Ok();
            return outcome->value().error();
        },
        [shared = shared_, outcome, request = std::weak_ptr<int>(alive), done = std::move(done)](const Status& status) {
            // The last try's outcome; an error of its own when none could be made.
            Result<T> result = status ? std::move(outcome->value()) : Result<T>(status.error());
            shared->Deliver([request, done, result = std::move(result)] {
                if (request.lock() && done) done(result);
            });
        });
    return HistoryRequest(std::move(alive));
}

HistoryRequest History::List(std::string filter, std::function<void(Result<std::vector<HistoryEntry>>)> done) {
    return Ask<std::vector<HistoryEntry>>(
        Kind::Read, [filter = std::move(filter)](HistoryDatabase& db) { return db.List(filter); }, std::move(done));
}

HistoryRequest History::Delete(std::vector<std::int64_t> ids, std::function<void(Status)> done) {
    return Ask<std::monostate>(
        Kind::Write, [ids = std::move(ids)](HistoryDatabase& db) { return db.Delete(ids); }, std::move(done));
}

HistoryRequest History::Clear(std::function<void(Status)> done) {
    return Ask<std::monostate>(
        Kind::Write,
        [folder = folder_](HistoryDatabase& db) {
            Status cleared = db.Clear();
            if (!cleared) return cleared;
            return RemoveSetAsideHistory(folder);
        },
        std::move(done));
}

HistoryRequest History::WhenIdle(std::function<void()> done) {
    return Ask<std::monostate>(
        Kind::Read, [](HistoryDatabase&) { return Ok(); }, [done = std::move(done)](const Status&) { done(); });
}

std::string HistoryOpeningMessage(const HistoryOpening& opening) {
    switch (opening.state) {
        case HistoryOpening::State::StartedAnew:
            return Compose(_("The history of visited pages could not be read, and a new one has been started. "
                             "The old file was kept as %1."),
                           {opening.setAsideAs});
        case HistoryOpening::State::Unavailable:
            return Compose(_("The history of visited pages cannot be kept this time: %1"), {opening.error.description});
        case HistoryOpening::State::Opened:
        case HistoryOpening::State::Busy: break;
    }
    return {};
}

}  // namespace quorvel
