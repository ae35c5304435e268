#pragma once

#include <sigc++/sigc++.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "browser/HiddenWebView.h"
#include "common/Result.h"
#include "homepage/HomePageReading.h"

namespace quorvel {

// The hidden browser that holds home.htm for reading (the editor's WB). It is never shown, and
// made only when the first reading is asked for. Each Read loads the file afresh from disk,
// waits for the load to finish, takes a snapshot of the document with kSnapshotScript and hands
// the reading to done on the main loop.
class HomePageReader : public sigc::trackable {
public:
    using Done = std::function<void(Result<GrabResult>)>;

    // deadline bounds each step of a read: a load, a script. A step that never ends is caught,
    // and a large page that loads and then is read is not cut off for its size.
    explicit HomePageReader(std::chrono::milliseconds deadline = std::chrono::seconds(10));
    ~HomePageReader();
    HomePageReader(const HomePageReader&) = delete;
    HomePageReader& operator=(const HomePageReader&) = delete;

    // Reads the page at path (an absolute file path). done runs exactly once, later, from the
    // main loop: with the reading, or with an error when the file cannot be loaded (it is
    // missing, or larger than kLargestHomePage), the script fails, or the deadline passes. A read asked for while
    // another runs waits its turn. Destroying the reader drops every pending read without calling done. owner, when
    // given, names the asker for Cancel.
    void Read(const std::string& path, Done done, const void* owner = nullptr);
    // Drops every read owner asked for without calling done: a waiting one never starts, a
    // running one is stopped. A window that reads through the reader cancels when it goes.
    void Cancel(const void* owner);

    [[nodiscard]] bool Busy() const { return current_.has_value() || !queue_.empty(); }
    // Whether the hidden browser exists yet (it starts a web process of its own).
    [[nodiscard]] bool Started() const { return view_.HasView(); }

private:
    struct Request {
        std::string path;
        Done done;
        const void* owner;
    };

    void StartNext();
    void StartDeadline();
    void LoadWhole();
    // Takes a snapshot of the page loaded: of the whole file, or of its first part, which ends
    // the reading only when the rest cannot change it.
    void Snapshot(bool whole);
    void Finish(Result<GrabResult> result);

    std::chrono::milliseconds deadline_;
    HiddenWebView view_;
    std::deque<Request> queue_;
    std::optional<Request> current_;
    // A load or a snapshot of the view is under way.
    bool waiting_ = false;
    // The current file is larger than the part read first.
    bool large_ = false;
    sigc::connection deadlineTimer_;
    sigc::connection nextIdle_;
    sigc::connection releaseIdle_;
};

}  // namespace quorvel
