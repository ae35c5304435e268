#include "browser/HiddenWebView.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <utility>

#include "browser/KeyBindingsChild.h"
#include "browser/WebContext.h"
#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"

namespace quorvel {

namespace {

// One evaluation in flight. It may outlive the view's owner; the cancellable, cancelled by
// Reset, says not to hand the value on.
struct Evaluation {
    GObjectRef<GCancellable> cancellable;
    std::function<void(Result<std::string>)> done;
};

void Evaluated(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Evaluation> call(static_cast<Evaluation*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    Result<std::string> text = Error{errors::kFileAccess, _("the script's value is not text")};
    if (error) {
        text = Error{errors::kFileAccess, Compose(_("the script failed: %1"), {error->message})};
    } else if (value && jsc_value_is_string(value)) {
        g_autofree char* chars = jsc_value_to_string(value);
        text = std::string(chars);
    }
    const bool cancelled = g_cancellable_is_cancelled(call->cancellable.get());
    auto done = std::move(call->done);
    call.reset();
    if (!cancelled && done) done(std::move(text));
}

}  // namespace

void HiddenWebView::OnLoadChanged(WebKitWebView*, int event, void* data) {
    auto* self = static_cast<HiddenWebView*>(data);
    if (event != WEBKIT_LOAD_FINISHED || !self->loaded_) return;
    if (self->loadFailed_) {
        self->LoadEnded(
            Error{errors::kFileNotFound, Compose(_("cannot load %1: %2"), {self->loadingPath_, self->loadError_})});
    } else {
        self->LoadEnded(Ok());
    }
}

int HiddenWebView::OnLoadFailed(WebKitWebView*, int, char*, GError* error, void* data) {
    auto* self = static_cast<HiddenWebView*>(data);
    self->loadFailed_ = true;
    self->loadError_ = error ? error->message : _("the page could not be loaded");
    return TRUE;  // no error page: FINISHED follows
}

HiddenWebView::HiddenWebView(Options options) : options_(std::move(options)) {}

HiddenWebView::~HiddenWebView() { Reset(); }

void HiddenWebView::CreateView() {
    cancellable_.reset(g_cancellable_new());
    // The page's own scripts are kept from running by a policy, not by dropping script markup:
    // the parser would drop javascript: addresses with it, and a reading must see them as they
    // are. Scripts evaluated by Evaluate are not the page's and still run.
    const char* policy = "script-src 'none'; object-src 'none'";
    // The program's own context, so that a reading neither starts a second network process nor
    // leaves website data in WebKit's default folders.
    // Sunk: the view is nobody's child, and this is its one owner.
    view_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", WebContext(),
                                                               "default-content-security-policy", policy, nullptr))));
    WebKitWebView* view = view_.get();
    keyBindings_ = std::make_unique<KeyBindingsChild>(view);
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    if (!options_.defaultCharset.empty())
        webkit_settings_set_default_charset(settings, options_.defaultCharset.c_str());
    loadChangedId_ = g_signal_connect(view, "load-changed", G_CALLBACK(&HiddenWebView::OnLoadChanged), this);
    loadFailedId_ = g_signal_connect(view, "load-failed", G_CALLBACK(&HiddenWebView::OnLoadFailed), this);
}

void HiddenWebView::Reset() {
    loaded_ = nullptr;
    if (cancellable_) {
        g_cancellable_cancel(cancellable_.get());
        cancellable_.reset();
    }
    if (!view_) return;
    g_signal_handler_disconnect(view_.get(), loadChangedId_);
    g_signal_handler_disconnect(view_.get(), loadFailedId_);
    keyBindings_.reset();
    gtk_widget_destroy(GTK_WIDGET(view_.get()));
    view_.reset();
}

void HiddenWebView::Prepare(const std::string& path, std::function<void(Status)> loaded, Layout layout) {
    if (!view_) CreateView();
    // A root without a box leaves every element without one: nothing is styled or laid out. As
    // the user's style with priority it outranks whatever the page says.
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_.get());
    webkit_user_content_manager_remove_all_style_sheets(content);
    if (layout == Layout::Parsed) {
        g_autoptr(WebKitUserStyleSheet) sheet =
            webkit_user_style_sheet_new(":root { display: none !important; }", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(content, sheet);
    }
    loaded_ = std::move(loaded);
    loadingPath_ = path;
    loadFailed_ = false;
    loadError_.clear();
}

namespace {

std::string FileUri(const std::string& path) {
    g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
    g_autofree char* uri = g_file_get_uri(file);
    return uri;
}

}  // namespace

void HiddenWebView::LoadFile(const std::string& path, std::function<void(Status)> loaded, Layout layout) {
    Prepare(path, std::move(loaded), layout);
    webkit_web_view_load_uri(view_.get(), FileUri(path).c_str());
}

void HiddenWebView::LoadHtml(std::string_view html, const std::string& path, std::function<void(Status)> loaded,
                             Layout layout) {
    Prepare(path, std::move(loaded), layout);
    g_autoptr(GBytes) bytes = g_bytes_new(html.data(), html.size());
    // Read as the file itself would be: in the default charset unless the page names its own.
    const char* encoding = options_.defaultCharset.empty() ? nullptr : options_.defaultCharset.c_str();
    webkit_web_view_load_bytes(view_.get(), bytes, "text/html", encoding, FileUri(path).c_str());
}

void HiddenWebView::LoadEnded(Status status) {
    auto loaded = std::move(loaded_);
    loaded_ = nullptr;
    if (loaded) loaded(std::move(status));
}

void HiddenWebView::Evaluate(std::string_view script, const std::string& world,
                             std::function<void(Result<std::string>)> done) {
    if (!view_) {
        if (done) done(Error{errors::kFileAccess, _("no page has been loaded")});
        return;
    }
    auto* call = new Evaluation{Ref(cancellable_.get()), std::move(done)};
    webkit_web_view_evaluate_javascript(view_.get(), script.data(), static_cast<gssize>(script.size()), world.c_str(),
                                        nullptr, cancellable_.get(), &Evaluated, call);
}

}  // namespace quorvel
