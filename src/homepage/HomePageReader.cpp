#include "homepage/HomePageReader.h"

#include <giomm/file.h>
#include <glibmm/main.h>
#include <webkit2/webkit2.h>

#include "common/ErrorCodes.h"
#include "homepage/HomePageWebContext.h"

namespace quorvel {
namespace {

// The snapshot runs in a world of its own: the page's scripts (switched off anyway) could not
// replace what it calls, and it leaves nothing behind in the page.
constexpr const char* kReaderWorld = "quorvel-home-reader";

// One script evaluation in flight. It outlives the reader when the reader goes first; the
// cancelled cancellable then tells the callback not to touch it.
struct ScriptCall {
    HomePageReader* reader;
    GCancellable* cancellable;
};

}  // namespace

HomePageReader::HomePageReader(std::chrono::milliseconds deadline) : deadline_(deadline) { CreateView(); }

HomePageReader::~HomePageReader() {
    nextIdle_.disconnect();
    deadlineTimer_.disconnect();
    DestroyView();
}

void HomePageReader::CreateView() {
    EnsureHomePageWebContext();
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    g_object_ref_sink(view_);
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    // home.htm is written in Windows-1252 and carries no charset of its own.
    webkit_settings_set_default_charset(settings, "windows-1252");
    // Only our snapshot script runs; a hand-edited page cannot rearrange itself before reading.
    webkit_settings_set_enable_javascript_markup(settings, FALSE);
    loadChangedId_ = g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChangedThunk), this);
    loadFailedId_ = g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailedThunk), this);
}

void HomePageReader::DestroyView() {
    if (cancellable_) {
        g_cancellable_cancel(cancellable_);
        g_object_unref(cancellable_);
        cancellable_ = nullptr;
    }
    if (!view_) return;
    g_signal_handler_disconnect(view_, loadChangedId_);
    g_signal_handler_disconnect(view_, loadFailedId_);
    gtk_widget_destroy(GTK_WIDGET(view_));
    g_object_unref(view_);
    view_ = nullptr;
}

void HomePageReader::Read(const std::string& path, Done done) {
    queue_.push_back(Request{path, std::move(done)});
    if (!current_ && !nextIdle_.connected()) StartNext();
}

void HomePageReader::StartNext() {
    if (current_ || queue_.empty()) return;
    current_ = std::move(queue_.front());
    queue_.pop_front();
    loadError_.reset();
    if (cancellable_) g_object_unref(cancellable_);
    cancellable_ = g_cancellable_new();
    deadlineTimer_ = Glib::signal_timeout().connect(
        [this] {
            // A view that did not answer in time may still finish that load later: start over
            // with a fresh one so that its late events cannot be taken for the next read's.
            DestroyView();
            CreateView();
            Finish(Error{errors::kFileAccess, "reading " + current_->path + " took too long"});
            return false;
        },
        static_cast<unsigned>(deadline_.count()));
    const std::string uri = Gio::File::create_for_path(current_->path)->get_uri();
    webkit_web_view_load_uri(view_, uri.c_str());
}

void HomePageReader::Finish(Result<GrabResult> result) {
    deadlineTimer_.disconnect();
    Request request = std::move(*current_);
    current_.reset();
    // The next read starts from the main loop, after the current load's signal emission ends.
    if (!queue_.empty()) {
        nextIdle_ = Glib::signal_idle().connect([this] {
            StartNext();
            return false;
        });
    }
    request.done(std::move(result));
}

void HomePageReader::OnLoadChangedThunk(WebKitWebView*, int event, gpointer self) {
    static_cast<HomePageReader*>(self)->OnLoadChanged(event);
}

gboolean HomePageReader::OnLoadFailedThunk(WebKitWebView*, int, char*, GError* error, gpointer self) {
    static_cast<HomePageReader*>(self)->OnLoadFailed(error);
    return TRUE;  // no error page: the view keeps what it had, and FINISHED follows
}

void HomePageReader::OnLoadFailed(const GError* error) {
    if (!current_) return;
    loadError_ = error ? error->message : "the page could not be loaded";
}

void HomePageReader::OnLoadChanged(int event) {
    if (!current_ || event != WEBKIT_LOAD_FINISHED) return;
    if (loadError_) {
        Finish(Error{errors::kFileNotFound, "cannot load " + current_->path + ": " + *loadError_});
        return;
    }
    auto* call = new ScriptCall{this, G_CANCELLABLE(g_object_ref(cancellable_))};
    webkit_web_view_evaluate_javascript(view_, kSnapshotScript.data(), static_cast<gssize>(kSnapshotScript.size()),
                                        kReaderWorld, nullptr, cancellable_, OnScriptDoneThunk, call);
}

void HomePageReader::OnScriptDoneThunk(GObject* source, GAsyncResult* result, gpointer data) {
    auto* call = static_cast<ScriptCall*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    const bool cancelled = g_cancellable_is_cancelled(call->cancellable);
    HomePageReader* reader = call->reader;
    g_object_unref(call->cancellable);
    delete call;

    Result<std::string> json = Error{errors::kFileAccess, "the page snapshot is not text"};
    if (error) {
        json = Error{errors::kFileAccess, std::string("reading the page failed: ") + error->message};
        g_error_free(error);
    } else if (value && jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        json = std::string(text);
        g_free(text);
    }
    if (value) g_object_unref(value);
    if (!cancelled) reader->OnScriptResult(std::move(json));
}

void HomePageReader::OnScriptResult(Result<std::string> json) {
    if (!current_) return;
    if (!json) {
        Finish(json.error());
        return;
    }
    Finish(GrabFromSnapshotJson(json.value()));
}

}  // namespace quorvel
