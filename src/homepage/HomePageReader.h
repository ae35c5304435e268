#pragma once

#include <gio/gio.h>
#include <sigc++/sigc++.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "common/Result.h"
#include "homepage/HomePageReading.h"

typedef struct _WebKitWebView WebKitWebView;

namespace quorvel {

// The hidden browser that holds home.htm for reading (the editor's WB). It is never shown.
// Each Read loads the file afresh from disk, waits for the load to finish, takes a snapshot of
// the document with kSnapshotScript and hands the reading to done on the main loop.
class HomePageReader {
public:
    using Done = std::function<void(Result<GrabResult>)>;

    // deadline bounds each read: load and script together.
    explicit HomePageReader(std::chrono::milliseconds deadline = std::chrono::seconds(10));
    ~HomePageReader();
    HomePageReader(const HomePageReader&) = delete;
    HomePageReader& operator=(const HomePageReader&) = delete;

    // Reads the page at path (an absolute file path). done runs exactly once, later, from the
    // main loop: with the reading, or with an error when the file cannot be loaded (it is
    // missing), the script fails, or the deadline passes. A read asked for while another runs
    // waits its turn. Destroying the reader drops every pending read without calling done.
    void Read(const std::string& path, Done done);

    [[nodiscard]] bool Busy() const { return current_.has_value() || !queue_.empty(); }
    // The hidden web view, for code that needs the browser itself (never show it).
    [[nodiscard]] WebKitWebView* view() const { return view_; }

private:
    struct Request {
        std::string path;
        Done done;
    };

    void CreateView();
    void DestroyView();
    void StartNext();
    void Finish(Result<GrabResult> result);
    void OnLoadChanged(int event);
    void OnLoadFailed(const GError* error);
    void OnScriptResult(Result<std::string> json);
    static void OnLoadChangedThunk(WebKitWebView* view, int event, gpointer self);
    static gboolean OnLoadFailedThunk(WebKitWebView* view, int event, char* uri, GError* error, gpointer self);
    static void OnScriptDoneThunk(GObject* source, GAsyncResult* result, gpointer call);

    std::chrono::milliseconds deadline_;
    WebKitWebView* view_ = nullptr;
    gulong loadChangedId_ = 0;
    gulong loadFailedId_ = 0;
    std::deque<Request> queue_;
    std::optional<Request> current_;
    std::optional<std::string> loadError_;
    GCancellable* cancellable_ = nullptr;
    sigc::connection deadlineTimer_;
    sigc::connection nextIdle_;
};

}  // namespace quorvel
