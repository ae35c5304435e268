#include "browser/HiddenWebView.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <utility>

#include "browser/KeyBindingsChild.h"
#include "browser/WebContext.h"
#include "common/ErrorCodes.h"

namespace quorvel {

namespace {

// One evaluation in flight. It may outlive the view's owner; the cancellable, cancelled by
// Reset, says not to hand the value on.
struct Evaluation {
    GCancellable* cancellable;
    std::function<void(Result<std::string>)> done;
};

}  // namespace

struct HiddenWebViewCallbacks {
    static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<HiddenWebView*>(data);
        if (event != WEBKIT_LOAD_FINISHED || !self->loaded_) return;
        if (self->loadFailed_) {
            self->LoadEnded(
                Error{errors::kFileNotFound, "cannot load " + self->loadingPath_ + ": " + self->loadError_});
        } else {
            self->LoadEnded(Ok());
        }
    }

    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
        auto* self = static_cast<HiddenWebView*>(data);
        self->loadFailed_ = true;
        self->loadError_ = error ? error->message : "the page could not be loaded";
        return TRUE;  // no error page: FINISHED follows
    }

    static void Evaluated(GObject* source, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<Evaluation*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        Result<std::string> text = Error{errors::kFileAccess, "the script's value is not text"};
        if (error) {
            text = Error{errors::kFileAccess, std::string("the script failed: ") + error->message};
            g_error_free(error);
        } else if (value && jsc_value_is_string(value)) {
            char* chars = jsc_value_to_string(value);
            text = std::string(chars);
            g_free(chars);
        }
        if (value) g_object_unref(value);
        const bool cancelled = g_cancellable_is_cancelled(call->cancellable);
        g_object_unref(call->cancellable);
        auto done = std::move(call->done);
        delete call;
        if (!cancelled && done) done(std::move(text));
    }
};

HiddenWebView::HiddenWebView() : HiddenWebView(Options{}) {}

HiddenWebView::HiddenWebView(Options options) : options_(std::move(options)) {}

HiddenWebView::~HiddenWebView() { Reset(); }

void HiddenWebView::CreateView() {
    cancellable_ = g_cancellable_new();
    // The page's own scripts are kept from running by a policy, not by dropping script markup:
    // the parser would drop javascript: addresses with it, and a reading must see them as they
    // are. Scripts evaluated by Evaluate are not the page's and still run.
    const char* policy = options_.pageScripts ? nullptr : "script-src 'none'; object-src 'none'";
    // The program's own context, so that a reading neither starts a second network process nor
    // leaves website data in WebKit's default folders.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", WebContext(),
                                         "default-content-security-policy", policy, nullptr));
    g_object_ref_sink(view_);
    keyBindings_ = std::make_unique<KeyBindingsChild>(view_);
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    if (!options_.defaultCharset.empty())
        webkit_settings_set_default_charset(settings, options_.defaultCharset.c_str());
    loadChangedId_ = g_signal_connect(view_, "load-changed", G_CALLBACK(&HiddenWebViewCallbacks::LoadChanged), this);
    loadFailedId_ = g_signal_connect(view_, "load-failed", G_CALLBACK(&HiddenWebViewCallbacks::LoadFailed), this);
}

void HiddenWebView::Reset() {
    loaded_ = nullptr;
    if (cancellable_) {
        g_cancellable_cancel(cancellable_);
        g_object_unref(cancellable_);
        cancellable_ = nullptr;
    }
    if (!view_) return;
    g_signal_handler_disconnect(view_, loadChangedId_);
    g_signal_handler_disconnect(view_, loadFailedId_);
    keyBindings_.reset();
    gtk_widget_destroy(GTK_WIDGET(view_));
    g_object_unref(view_);
    view_ = nullptr;
}

void HiddenWebView::Prepare(const std::string& path, std::function<void(Status)> loaded, Layout layout) {
    if (!view_) CreateView();
    // A root without a box leaves every element without one: nothing is styled or laid out. As
    // the user's style with priority it outranks whatever the page says.
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
    webkit_user_content_manager_remove_all_style_sheets(content);
    if (layout == Layout::Parsed) {
        WebKitUserStyleSheet* sheet =
            webkit_user_style_sheet_new(":root { display: none !important; }", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(content, sheet);
        webkit_user_style_sheet_unref(sheet);
    }
    loaded_ = std::move(loaded);
    loadingPath_ = path;
    loadFailed_ = false;
    loadError_.clear();
}

namespace {

std::string FileUri(const std::string& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    char* uri = g_file_get_uri(file);
    std::string text = uri;
    g_free(uri);
    g_object_unref(file);
    return text;
}

}  // namespace

void HiddenWebView::LoadFile(const std::string& path, std::function<void(Status)> loaded, Layout layout) {
    Prepare(path, std::move(loaded), layout);
    webkit_web_view_load_uri(view_, FileUri(path).c_str());
}

void HiddenWebView::LoadHtml(std::string_view html, const std::string& path, std::function<void(Status)> loaded,
                             Layout layout) {
    Prepare(path, std::move(loaded), layout);
    GBytes* bytes = g_bytes_new(html.data(), html.size());
    // Read as the file itself would be: in the default charset unless the page names its own.
    const char* encoding = options_.defaultCharset.empty() ? nullptr : options_.defaultCharset.c_str();
    webkit_web_view_load_bytes(view_, bytes, "text/html", encoding, FileUri(path).c_str());
    g_bytes_unref(bytes);
}

void HiddenWebView::LoadEnded(Status status) {
    auto loaded = std::move(loaded_);
    loaded_ = nullptr;
    if (loaded) loaded(std::move(status));
}

void HiddenWebView::Evaluate(std::string_view script, const std::string& world,
                             std::function<void(Result<std::string>)> done) {
    if (!view_) {
        if (done) done(Error{errors::kFileAccess, "no page has been loaded"});
        return;
    }
    auto* call = new Evaluation{G_CANCELLABLE(g_object_ref(cancellable_)), std::move(done)};
    webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), world.c_str(),
                                        nullptr, cancellable_, &HiddenWebViewCallbacks::Evaluated, call);
}

}  // namespace quorvel
