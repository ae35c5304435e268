#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/GOwned.h"
#include "common/Result.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GCancellable GCancellable;
typedef struct _GError GError;

namespace quorvel {

class KeyBindingsChild;

// A web view that is never shown, for reading a local page through the browser's document
// model. The view and its web process are made at the first load, not before. Each load reads
// the file afresh from disk; scripts are evaluated in a script world of their own, which a page
// cannot reach into. Callbacks run at most once, from the main loop; Reset and the destructor
// drop them unrun.
class HiddenWebView {
public:
    struct Options {
        // The encoding of pages that do not name theirs; empty: the browser's default.
        std::string defaultCharset;
    };

    // How a load treats the page. Full: laid out as it would be shown. Parsed: only parsed into
    // its document, which takes a fraction of the time for a large page; its elements then have
    // no boxes, so innerText is the text as the file has it.
    enum class Layout { Full, Parsed };

    explicit HiddenWebView(Options options);
    ~HiddenWebView();
    HiddenWebView(const HiddenWebView&) = delete;
    HiddenWebView& operator=(const HiddenWebView&) = delete;

    // Loads the file at path (absolute). loaded runs once the load has ended: Ok, or the
    // reason the file could not be loaded. Call Reset before loading again while a load is in
    // progress.
    void LoadFile(const std::string& path, std::function<void(Status)> loaded, Layout layout = Layout::Full);
    // Loads html as if it were the file at path (the page's addresses are relative to it).
    void LoadHtml(std::string_view html, const std::string& path, std::function<void(Status)> loaded,
                  Layout layout = Layout::Full);

    // Evaluates script in the page that has loaded, in the script world named world, and hands
    // its value, which must be a string, to done.
    void Evaluate(std::string_view script, const std::string& world, std::function<void(Result<std::string>)> done);

    // Drops the load and the evaluation in progress; their callbacks never run. The view is let
    // go too: a load that did not end may still report later, and must not be taken for the
    // next one's. The next load makes a fresh view.
    void Reset();

    // Whether the view (and with it a web process) exists: it is made by the first load.
    [[nodiscard]] bool HasView() const { return view_ != nullptr; }

private:
    void CreateView();
    void Prepare(const std::string& path, std::function<void(Status)> loaded, Layout layout);
    void LoadEnded(Status status);
    // The view's signals "load-changed" and "load-failed" (their WebKit enums passed as int).
    static void OnLoadChanged(WebKitWebView* view, int event, void* self);
    static int OnLoadFailed(WebKitWebView* view, int event, char* uri, GError* error, void* self);

    Options options_;
    GObjectRef<WebKitWebView> view_;
    std::unique_ptr<KeyBindingsChild> keyBindings_;
    unsigned long loadChangedId_ = 0;
    unsigned long loadFailedId_ = 0;
    std::function<void(Status)> loaded_;
    std::string loadingPath_;
    std::string loadError_;
    bool loadFailed_ = false;
    // Cancelled by Reset: an evaluation that answers after it is not handed on.
    GObjectRef<GCancellable> cancellable_;
};

}  // namespace quorvel
