#include "browser/WebBrowser.h"

#include <webkit2/webkit2.h>

#include <algorithm>

#include "browser/WebContext.h"
#include "platform/WindowLifetime.h"

namespace quorvel {

namespace {
// Progress is reported in ten-thousandths so the per cent keeps two decimals.
constexpr std::int32_t kProgressMax = 10000;

std::string Text(const gchar* text) { return text ? text : ""; }
}  // namespace

// WebKit's C signals, translated into the control's events.
struct WebBrowserCallbacks {
    static gboolean DecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
            WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
            const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            auto* browser = static_cast<WebBrowser*>(self);
            // An "about:" document in a frame (an empty frame, as advertising scripts add) loads
            // nothing, so no end of it would ever be reported: it is not announced either. Such
            // an address is a frame's when no page is loading, or when the page loading has
            // already committed (its frames are decided only then).
            if (g_str_has_prefix(Text(uri).c_str(), "about:") &&
                (!webkit_web_view_is_loading(view) || browser->committed_)) {
                return FALSE;
            }
            // A mail address is handed to the desktop's mail program; the page stays. Only one
            // the user asked for (a click, or the program's Navigate): a page must not start
            // programs by itself, with a frame or a script.
            if (g_ascii_strncasecmp(Text(uri).c_str(), "mailto:", 7) == 0) {
                webkit_policy_decision_ignore(decision);
                // Nothing is loaded, so nothing the view was loading was superseded.
                browser->loadSerial_ = browser->navigationSerial_;
                const bool asked = webkit_navigation_action_is_user_gesture(action) || Text(uri) == browser->requested_;
                browser->requested_.clear();
                if (asked && browser->externalLauncher_) browser->externalLauncher_(Text(uri));
                return TRUE;
            }
            // The user's own navigations from the page (links, forms, history) supersede the load
            // in progress; a frame's first load, which WebKit reports as OTHER, does not.
            if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_OTHER) {
                ++browser->navigationSerial_;
            }
            // WebKit does not say whether a navigation is the page's or a frame's; the load that
            // follows tells (see ResourceStarted).
            browser->frameCandidates_.push_back(Text(uri));
            if (browser->frameCandidates_.size() > 64) browser->frameCandidates_.erase(browser->frameCandidates_.begin());
            browser->lastDecided_ = Text(uri);
            browser->beforeNavigate2_.emit(Text(uri));
        }
        return FALSE;  // WebKit's own handler decides
    }

    static void LoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        if (event == WEBKIT_LOAD_STARTED) {
            self->loadSerial_ = self->navigationSerial_;
            self->started_ = true;
            self->committed_ = false;
            self->committedURI_.clear();
            if (self->stopPending_) {
                self->stopPending_ = false;
                // Not from inside WebKit's own signal.
                self->deferredStop_.disconnect();
                self->deferredStop_ = Glib::signal_idle().connect([self] {
                    webkit_web_view_stop_loading(self->view_);
                    return false;
                });
            }
        } else if (event == WEBKIT_LOAD_COMMITTED) {
            // Frames are only decided after their page has committed.
            self->frameCandidates_.clear();
            self->lastDecided_.clear();
            self->committed_ = true;
            self->committedURI_ = Text(webkit_web_view_get_uri(view));
            self->navigateComplete2_.emit(Text(webkit_web_view_get_uri(view)));
        } else if (event == WEBKIT_LOAD_FINISHED) {
            self->stopPending_ = false;
            // The end of a load cancelled by a newer navigation reports the new address, whose
            // own events are still to come. Before its commit the cancelled load fails first;
            // after it there is only this FINISHED, under an address the load did not commit.
            const bool superseded =
                self->supersededFinish_ || (self->navigationSerial_ != self->loadSerial_ &&
                                            Text(webkit_web_view_get_uri(view)) != self->committedURI_);
            self->supersededFinish_ = false;
            if (superseded) return;
            self->documentComplete_.emit(Text(webkit_web_view_get_uri(view)));
            // WebKit has no status text of its own for a finished load.
            self->lastStatus_.clear();
            self->statusTextChange_.emit("Done");
        }
    }

    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, const gchar*, GError* error, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        if (IsCancellation(error) && self->navigationSerial_ != self->loadSerial_) self->supersededFinish_ = true;
        return FALSE;  // WebKit shows its error page
    }

    static bool IsCancellation(const GError* error) {
        return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
               g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    }

    static void Progress(WebKitWebView* view, GParamSpec*, gpointer self) {
        const double fraction = webkit_web_view_get_estimated_load_progress(view);
        static_cast<WebBrowser*>(self)->progressChange_.emit(static_cast<std::int32_t>(fraction * kProgressMax),
                                                             kProgressMax);
    }

    static void MouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        std::string text;
        if (webkit_hit_test_result_context_is_link(hit)) text = Text(webkit_hit_test_result_get_link_uri(hit));
        // Every mouse move over a new element reports; only a change of link is status news.
        if (text == self->lastStatus_) return;
        self->lastStatus_ = text;
        self->statusTextChange_.emit(text);
    }

    static void HistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        self->commandStateChange_.emit(CSC_NAVIGATEBACK, webkit_web_view_can_go_back(self->view_));
        self->commandStateChange_.emit(CSC_NAVIGATEFORWARD, webkit_web_view_can_go_forward(self->view_));
    }

    static GtkWidget* Create(WebKitWebView*, WebKitNavigationAction*, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        WebBrowser* target = self->newWindow2_.emit(*self);
        if (!target) return nullptr;
        if (target->opener_ != self) {
            g_warning("NewWindow2 handler returned a browser not related to its opener; request refused");
            return nullptr;
        }
        return GTK_WIDGET(target->view_);
    }

    static void ResourceStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest* request,
                                gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        if (resource == webkit_web_view_get_main_resource(view)) return;
        const std::string url = Text(webkit_uri_request_get_uri(request));
        auto& candidates = self->frameCandidates_;
        auto it = std::find(candidates.begin(), candidates.end(), url);
        if (it == candidates.end()) return;  // an image, a script, a style sheet...
        candidates.erase(it);
        g_object_ref(resource);
        WebBrowser::FrameLoad load{resource, url, 0, 0};
        load.finished = g_signal_connect(resource, "finished", G_CALLBACK(&WebBrowserCallbacks::FrameFinished), self);
        load.failed = g_signal_connect(resource, "failed", G_CALLBACK(&WebBrowserCallbacks::FrameFailed), self);
        self->frameLoads_.push_back(load);
    }

    static void FrameFinished(WebKitWebResource* resource, gpointer self) {
        static_cast<WebBrowser*>(self)->FrameLoadEnded(resource, true);
    }

    static void FrameFailed(WebKitWebResource* resource, GError* error, gpointer self) {
        // A frame load cancelled (by Stop or by a newer navigation) ends with its page, whose
        // own end is reported; reporting the frame could come after the next page's start.
        static_cast<WebBrowser*>(self)->FrameLoadEnded(resource, !IsCancellation(error));
    }

    // A jump within the page (a fragment link, back or forward between fragments) changes the
    // address without any load: end the navigation its decision began, as a load would.
    static void UriChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        if (webkit_web_view_is_loading(view) || self->lastDecided_.empty()) return;
        const std::string uri = Text(webkit_web_view_get_uri(view));
        if (uri != self->lastDecided_) return;
        self->lastDecided_.clear();
        auto& candidates = self->frameCandidates_;
        candidates.erase(std::remove(candidates.begin(), candidates.end(), uri), candidates.end());
        self->navigateComplete2_.emit(uri);
        self->documentComplete_.emit(uri);
    }

    static void ReadyToShow(WebKitWebView*, gpointer self) { static_cast<WebBrowser*>(self)->readyToShow_.emit(); }

    static void Close(WebKitWebView*, gpointer self) { static_cast<WebBrowser*>(self)->onQuit_.emit(); }

    static void Title(WebKitWebView*, GParamSpec*, gpointer self) {
        static_cast<WebBrowser*>(self)->titleChanged_.emit();
    }
};

namespace {
void LaunchWithDefaultProgram(const std::string& uri) {
    // Without a mail program there is nothing to do; the page stays as it was.
    g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
}
}  // namespace

WebBrowser::WebBrowser() {
    EnsureWebContext();
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    Connect();
}

WebBrowser::WebBrowser(RelatedTo related) : opener_(&related.opener) {
    EnsureWebContext();
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(related.opener.view_));
    Connect();
}

void WebBrowser::Connect() {
    externalLauncher_ = &LaunchWithDefaultProgram;
    widget_ = Gtk::manage(Glib::wrap(GTK_WIDGET(view_)));
    // The C++ wrapper is managed by its container; keep the view alive until we disconnect.
    g_object_ref(view_);
    auto add = [this](gpointer instance, const char* signal, GCallback callback) {
        handlers_.push_back({instance, g_signal_connect(instance, signal, callback, this)});
    };
    add(view_, "decide-policy", G_CALLBACK(&WebBrowserCallbacks::DecidePolicy));
    add(view_, "load-changed", G_CALLBACK(&WebBrowserCallbacks::LoadChanged));
    add(view_, "load-failed", G_CALLBACK(&WebBrowserCallbacks::LoadFailed));
    add(view_, "notify::estimated-load-progress", G_CALLBACK(&WebBrowserCallbacks::Progress));
    add(view_, "mouse-target-changed", G_CALLBACK(&WebBrowserCallbacks::MouseTarget));
    add(view_, "create", G_CALLBACK(&WebBrowserCallbacks::Create));
    add(view_, "ready-to-show", G_CALLBACK(&WebBrowserCallbacks::ReadyToShow));
    add(view_, "close", G_CALLBACK(&WebBrowserCallbacks::Close));
    add(view_, "resource-load-started", G_CALLBACK(&WebBrowserCallbacks::ResourceStarted));
    add(view_, "notify::title", G_CALLBACK(&WebBrowserCallbacks::Title));
    add(view_, "notify::uri", G_CALLBACK(&WebBrowserCallbacks::UriChanged));
    add(webkit_web_view_get_back_forward_list(view_), "changed", G_CALLBACK(&WebBrowserCallbacks::HistoryChanged));
}

WebBrowser::~WebBrowser() {
    deferredStop_.disconnect();
    // Destroying the widget already dropped the view's own handlers; the list's remain.
    for (const Handler& h : handlers_) {
        if (g_signal_handler_is_connected(h.instance, h.id)) g_signal_handler_disconnect(h.instance, h.id);
    }
    for (const FrameLoad& load : frameLoads_) {
        g_signal_handler_disconnect(load.resource, load.finished);
        g_signal_handler_disconnect(load.resource, load.failed);
        g_object_unref(load.resource);
    }
    g_object_unref(view_);
}

void WebBrowser::FrameLoadEnded(gpointer resource, bool report) {
    auto it = std::find_if(frameLoads_.begin(), frameLoads_.end(),
                           [resource](const FrameLoad& load) { return load.resource == resource; });
    if (it == frameLoads_.end()) return;
    const FrameLoad load = *it;
    frameLoads_.erase(it);
    g_signal_handler_disconnect(load.resource, load.finished);
    g_signal_handler_disconnect(load.resource, load.failed);
    g_object_unref(load.resource);
    if (report) frameComplete_.emit(load.url);
}

void WebBrowser::NoteLoadStarted() {
    // A stop asked for before this navigation does not cancel it, even one already queued.
    stopPending_ = false;
    deferredStop_.disconnect();
    ++navigationSerial_;
    started_ = false;
    committed_ = false;
}

void WebBrowser::Navigate(const std::string& text) {
    NoteLoadStarted();
    requested_ = NavigableURI(text);
    webkit_web_view_load_uri(view_, requested_.c_str());
}

void WebBrowser::GoBack() {
    NoteLoadStarted();
    webkit_web_view_go_back(view_);
}

void WebBrowser::GoForward() {
    NoteLoadStarted();
    webkit_web_view_go_forward(view_);
}

void WebBrowser::Refresh() {
    NoteLoadStarted();
    webkit_web_view_reload(view_);
}

void WebBrowser::Stop() {
    // WebKit ignores a stop that comes before the load has really started, and then stays busy
    // with no end of load: such a stop is kept until the load starts.
    if (Busy() && !started_) {
        stopPending_ = true;
        return;
    }
    webkit_web_view_stop_loading(view_);
}

void WebBrowser::ExecWB(OLECMDID command, OLECMDEXECOPT option) {
    switch (command) {
        case OLECMDID::Print: {
            WebKitPrintOperation* operation = webkit_print_operation_new(view_);
            if (option == OLECMDEXECOPT::PromptUser) {
                GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_));
                // WebKit runs the dialog in a nested loop of its own.
                const NestedLoop loop;
                webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
            } else {
                webkit_print_operation_print(operation);
            }
            g_object_unref(operation);
            break;
        }
        case OLECMDID::Cut:
            webkit_web_view_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_CUT);
            break;
        case OLECMDID::Copy:
            webkit_web_view_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_COPY);
            break;
        case OLECMDID::Paste:
            webkit_web_view_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_PASTE);
            break;
        case OLECMDID::SelectAll:
            webkit_web_view_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_SELECT_ALL);
            break;
    }
}

void WebBrowser::ClosePrintDialog() {
    // WebKit keeps the dialog to itself: it is the print dialog over this browser's window.
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_));
    const GType printDialog = g_type_from_name("GtkPrintUnixDialog");
    if (!GTK_IS_WINDOW(top) || printDialog == 0) return;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        auto* window = GTK_WINDOW(w->data);
        if (G_TYPE_CHECK_INSTANCE_TYPE(window, printDialog) && gtk_window_get_transient_for(window) == GTK_WINDOW(top)) {
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
        }
    }
    g_list_free(windows);
}

std::string WebBrowser::LocationURL() const { return Text(webkit_web_view_get_uri(view_)); }

std::string WebBrowser::LocationName() const {
    // A page without a title is named by its address.
    std::string title = DocumentTitle();
    return title.empty() ? LocationURL() : title;
}

std::string WebBrowser::DocumentTitle() const { return Text(webkit_web_view_get_title(view_)); }

bool WebBrowser::Busy() const { return webkit_web_view_is_loading(view_); }

std::optional<WebBrowser::Geometry> WebBrowser::RequestedGeometry() const {
    WebKitWindowProperties* properties = webkit_web_view_get_window_properties(view_);
    if (!properties) return std::nullopt;
    GdkRectangle rect{};
    webkit_window_properties_get_geometry(properties, &rect);
    if (rect.width <= 0 || rect.height <= 0) return std::nullopt;
    return Geometry{rect.x, rect.y, rect.width, rect.height};
}

}  // namespace quorvel
