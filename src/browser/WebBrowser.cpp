#include "browser/WebBrowser.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <utility>

#include "browser/ErrorPage.h"
#include "browser/KeyBindingsChild.h"
#include "browser/PagePermissions.h"
#include "browser/StrandedKeys.h"
#include "browser/WebContext.h"
#include "common/I18n.h"
#include "platform/Accessible.h"

namespace quorvel {

namespace {
// Progress is reported in ten-thousandths so the per cent keeps two decimals.
constexpr std::int32_t kProgressMax = 10000;
constexpr const char* kBrowserKey = "quorvel-web-browser";

std::string Text(const gchar* text) { return text ? text : ""; }
}  // namespace

// WebKit's C signals, translated into the control's events.
struct WebBrowserCallbacks {
    static gboolean DecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            // A page WebKit cannot show (an archive sent without "attachment", say) is downloaded,
            // as the original control offered to; WebKit would drop it silently. Only the page
            // itself: a frame's such response stays unshown.
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            // "No content" answers carry nothing to save (and no type).
            const guint status =
                webkit_uri_response_get_status_code(webkit_response_policy_decision_get_response(response));
            if (webkit_response_policy_decision_is_main_frame_main_resource(response) && status != 204 &&
                status != 205 && !webkit_response_policy_decision_is_mime_type_supported(response)) {
                webkit_policy_decision_download(decision);
                return TRUE;
            }
            return FALSE;
        }
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
            WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
            const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            auto* browser = static_cast<WebBrowser*>(self);
            // The Reload button of our page in place of one that failed or ended loads the lost
            // address again; from any other page the address is nothing.
            if (Text(uri) == kReloadPageAddress) {
                webkit_policy_decision_ignore(decision);
                browser->loadSerial_ = browser->navigationSerial_;
                if (browser->ownPage_ && !browser->reloadIdle_.connected())
                    browser->reloadIdle_ = Glib::signal_idle().connect([browser] {
                        browser->Refresh();
                        return false;
                    });
                return TRUE;
            }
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
                if (asked && browser->externalLauncher_) {
                    // Not from inside WebKit's signal: the launcher may show a message box.
                    browser->pendingMail_.push_back(Text(uri));
                    if (!browser->mailIdle_.connected())
                        browser->mailIdle_ = Glib::signal_idle().connect([browser] {
                            auto pending = std::move(browser->pendingMail_);
                            browser->pendingMail_.clear();
                            for (const auto& address : pending)
                                if (browser->externalLauncher_) browser->externalLauncher_(address);
                            return false;
                        });
                }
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
            if (browser->frameCandidates_.size() > 64)
                browser->frameCandidates_.erase(browser->frameCandidates_.begin());
            browser->lastDecided_ = Text(uri);
            // A navigation after the user stayed on the page: the engine reports it again.
            browser->stayed_ = false;
            browser->stayedIdle_.disconnect();
            browser->beforeNavigate2_.emit(Text(uri));
            // A link to the place already on view (the same #fragment again) only scrolls: WebKit
            // reports neither a load nor a new address, so the jump is ended here.
            const auto kind = webkit_navigation_action_get_navigation_type(action);
            if (!webkit_web_view_is_loading(view) && Text(uri).find('#') != std::string::npos &&
                Text(uri) == Text(webkit_web_view_get_uri(view)) && kind != WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED &&
                kind != WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED && kind != WEBKIT_NAVIGATION_TYPE_RELOAD) {
                browser->jumpIdle_.disconnect();
                browser->jumpIdle_ = Glib::signal_idle().connect(
                    [browser, target = Text(uri)] {
                        if (!webkit_web_view_is_loading(browser->view_) && browser->lastDecided_ == target &&
                            browser->LocationURL() == target)
                            browser->JumpedWithinPage(target);
                        return false;
                    },
                    Glib::PRIORITY_HIGH);
            }
        }
        return FALSE;  // WebKit's own handler decides
    }

    static void LoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        if (event == WEBKIT_LOAD_STARTED) {
            self->episodeLoaded_ = true;
            self->stayed_ = false;
            // Any load but our own page's leaves the page its status line was for (a click on the
            // page's Reload button loads the address again without asking us).
            self->ownPage_ = std::exchange(self->errorPageStarting_, false);
            if (!self->ownPage_) self->errorStatus_.clear();
            self->loadSerial_ = self->navigationSerial_;
            self->started_ = true;
            self->committed_ = false;
            self->committedURI_.clear();
            if (self->stopPending_) {
                self->stopPending_ = false;
                // Not from inside WebKit's own signal, but before the engine's next message: a
                // local page commits within a turn or two, and a busy machine let an ordinary
                // idle come after the commit, so the stop no longer stopped anything.
                self->deferredStop_.disconnect();
                self->deferredStop_ = Glib::signal_idle().connect(
                    [self] {
                        webkit_web_view_stop_loading(self->view_);
                        return false;
                    },
                    Glib::PRIORITY_HIGH);
            }
        } else if (event == WEBKIT_LOAD_COMMITTED) {
            // Frames are only decided after their page has committed.
            self->frameCandidates_.clear();
            self->lastDecided_.clear();
            self->committed_ = true;
            self->shownAPage_ = true;
            self->committedURI_ = Text(webkit_web_view_get_uri(view));
            self->pageURI_ = self->committedURI_;
            // A new page: what the last one asked for and was refused is told again.
            self->blocked_.NewPage();
            self->blockedStatus_.clear();
            self->ReportNavigateComplete(Text(webkit_web_view_get_uri(view)));
        } else if (event == WEBKIT_LOAD_FINISHED) {
            self->stopPending_ = false;
            self->endedPageLoading_ = false;
            // The end of a load cancelled by a newer navigation reports the new address, whose
            // own events are still to come. Before its commit the cancelled load fails first;
            // after it there is only this FINISHED, under an address the load did not commit.
            const bool superseded =
                self->supersededFinish_ || (self->navigationSerial_ != self->loadSerial_ &&
                                            Text(webkit_web_view_get_uri(view)) != self->committedURI_);
            self->supersededFinish_ = false;
            if (superseded) return;
            self->documentComplete_.emit(Text(webkit_web_view_get_uri(view)));
            self->EmitFinishedStatus();
        }
    }

    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, const gchar* uri, GError* error, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        if (IsCancellation(error)) {
            if (self->navigationSerial_ != self->loadSerial_) self->supersededFinish_ = true;
            return FALSE;
        }
        // A page that became a download, or a navigation we turned away (a mail address): there
        // is nothing to explain, and WebKit shows nothing either.
        if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
            // The page on view stays: the address box goes back to it, as at the end of a load.
            if (webkit_web_view_get_uri(self->view_))
                self->ReportNavigateComplete(Text(webkit_web_view_get_uri(self->view_)));
            return FALSE;
        }
        // WebKit's own page is a bare line; ours names the address and the reason.
        self->ShowErrorPage(Text(uri), LoadErrorPage(Text(uri), error ? error->message : _("Unknown error")), "");
        return TRUE;
    }

    static gboolean TlsFailed(WebKitWebView*, const gchar* uri, GTlsCertificate*, GTlsCertificateFlags flags,
                              gpointer data) {
        // No exception is ever made for the certificate, and the page offers none.
        auto* self = static_cast<WebBrowser*>(data);
        self->ShowErrorPage(Text(uri), CertificateErrorPage(Text(uri), flags), _(kNotSecureStatus));
        return TRUE;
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
        WebBrowser::FrameLoad load{Ref(resource), url, 0, 0};
        load.finished = g_signal_connect(resource, "finished", G_CALLBACK(&WebBrowserCallbacks::FrameFinished), self);
        load.failed = g_signal_connect(resource, "failed", G_CALLBACK(&WebBrowserCallbacks::FrameFailed), self);
        self->frameLoads_.push_back(std::move(load));
    }

    static void FrameFinished(WebKitWebResource* resource, gpointer self) {
        static_cast<WebBrowser*>(self)->FrameLoadEnded(resource, true);
    }

    static void FrameFailed(WebKitWebResource* resource, GError* error, gpointer self) {
        // A frame load cancelled (by Stop or by a newer navigation) ends with its page, whose
        // own end is reported; reporting the frame could come after the next page's start.
        static_cast<WebBrowser*>(self)->FrameLoadEnded(resource, !IsCancellation(error));
    }

    // A jump within the page changes the address without any load: a fragment link, or a
    // script's history.pushState or replaceState. The navigation its decision began (if any) ends
    // as a load would, and the address box follows the page.
    static void UriChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        if (webkit_web_view_is_loading(view)) return;
        const std::string uri = Text(webkit_web_view_get_uri(view));
        self->pageURI_ = uri;
        if (uri.empty() || uri == self->reportedURI_ || !self->shownAPage_) return;
        self->JumpedWithinPage(uri);
    }

    // Back, Forward or a typed address to another place in the page on view: WebKit is busy for a
    // moment and changes the address, with no load in between and often no decision either.
    static void LoadingChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        if (webkit_web_view_is_loading(view)) {
            self->episodeLoaded_ = false;
            return;
        }
        if (self->episodeLoaded_ || !self->shownAPage_) return;
        const std::string uri = Text(webkit_web_view_get_uri(view));
        // A navigation turned away (a mail address) leaves the page where it was.
        if (uri.empty() || (uri == self->reportedURI_ && uri != self->lastDecided_)) return;
        self->JumpedWithinPage(uri);
    }

    static void ReadyToShow(WebKitWebView*, gpointer self) { static_cast<WebBrowser*>(self)->readyToShow_.emit(); }

    static void GeometryChanged(WebKitWindowProperties*, GParamSpec*, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        if (const auto geometry = self->CurrentGeometry()) self->windowGeometry_.emit(*geometry, self->creating_);
    }

    static void Resynced(GObject* view, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(data));
        g_autoptr(GError) error = nullptr;
        g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
        // Cancelled: the browser is gone.
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) (*done)();
    }

    static void Close(WebKitWebView*, gpointer self) { static_cast<WebBrowser*>(self)->onQuit_.emit(); }

    // Part of the page uncovered (a window or a tool tip over it has gone) is painted again from
    // the last picture of the page. With a picture the engine hands over in shared memory (as
    // without a GPU), WebKit fills the part mirrored top to bottom instead, and the uncovered part
    // keeps what covered it until the whole view is painted: it is painted whole, a moment later.
    static gboolean Draw(GtkWidget* view, cairo_t* cr, gpointer) {
        GdkRectangle clip{};
        if (gdk_cairo_get_clip_rectangle(cr, &clip) &&
            (clip.x > 0 || clip.y > 0 || clip.x + clip.width < gtk_widget_get_allocated_width(view) ||
             clip.y + clip.height < gtk_widget_get_allocated_height(view)))
            gtk_widget_queue_draw(view);
        return FALSE;
    }

    static void Title(WebKitWebView*, GParamSpec*, gpointer self) {
        static_cast<WebBrowser*>(self)->titleChanged_.emit();
    }
};

WebBrowser::WebBrowser() : group_(std::make_shared<PageGroup>()) {
    g_weak_ref_init(&openerView_, nullptr);
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(WebContext()));
    Connect();
}

WebBrowser* WebBrowser::FromView(WebKitWebView* view) {
    return view ? static_cast<WebBrowser*>(g_object_get_data(G_OBJECT(view), kBrowserKey)) : nullptr;
}

void WebBrowser::ShowErrorPage(const std::string& address, const std::string& html, const std::string& status) {
    errorAddress_ = address;
    errorStatus_ = status;
    errorPageStarting_ = true;
    webkit_web_view_load_alternate_html(view_, html.c_str(), address.c_str(), nullptr);
}

WebBrowser::WebBrowser(RelatedTo related)
    : opener_(&related.opener),
      externalLauncher_(related.opener.externalLauncher_),
      group_(related.opener.group_),
      dialogs_(related.opener.dialogs_) {
    g_weak_ref_init(&openerView_, related.opener.view_);
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(related.opener.view_));
    Connect();
    // The engine sets the page's window features right after the handler of its "create"
    // returns, before the main loop runs again; anything later is its own doing or the page's.
    creating_ = true;
    created_ = Glib::signal_idle().connect(
        [this] {
            creating_ = false;
            return false;
        },
        Glib::PRIORITY_HIGH);
}

void WebBrowser::Connect() {
    keyBindings_ = std::make_unique<KeyBindingsChild>(view_);
    strandedKeys_ = std::make_unique<StrandedKeys>(view_);
    widget_ = Gtk::manage(Glib::wrap(GTK_WIDGET(view_)));
    // The page's own content speaks for itself; the view needs a name of its own.
    SetAccessibleName(*widget_, _("Web page"));
    // The C++ wrapper is managed by its container; keep the view alive until we disconnect.
    g_object_ref(view_);
    g_object_set_data(G_OBJECT(view_), kBrowserKey, this);
    group_->members.push_back(this);
    auto add = [this](gpointer instance, const char* signal, GCallback callback) {
        handlers_.push_back({instance, g_signal_connect(instance, signal, callback, this)});
    };
    add(view_, "decide-policy", G_CALLBACK(&WebBrowserCallbacks::DecidePolicy));
    add(view_, "load-changed", G_CALLBACK(&WebBrowserCallbacks::LoadChanged));
    add(view_, "load-failed", G_CALLBACK(&WebBrowserCallbacks::LoadFailed));
    add(view_, "load-failed-with-tls-errors", G_CALLBACK(&WebBrowserCallbacks::TlsFailed));
    add(view_, "notify::estimated-load-progress", G_CALLBACK(&WebBrowserCallbacks::Progress));
    add(view_, "mouse-target-changed", G_CALLBACK(&WebBrowserCallbacks::MouseTarget));
    add(view_, "create", G_CALLBACK(&WebBrowserCallbacks::Create));
    add(view_, "ready-to-show", G_CALLBACK(&WebBrowserCallbacks::ReadyToShow));
    add(view_, "close", G_CALLBACK(&WebBrowserCallbacks::Close));
    add(view_, "resource-load-started", G_CALLBACK(&WebBrowserCallbacks::ResourceStarted));
    add(view_, "notify::title", G_CALLBACK(&WebBrowserCallbacks::Title));
    add(view_, "draw", G_CALLBACK(&WebBrowserCallbacks::Draw));
    add(view_, "notify::uri", G_CALLBACK(&WebBrowserCallbacks::UriChanged));
    add(view_, "notify::is-loading", G_CALLBACK(&WebBrowserCallbacks::LoadingChanged));
    add(webkit_web_view_get_back_forward_list(view_), "changed", G_CALLBACK(&WebBrowserCallbacks::HistoryChanged));
    add(webkit_web_view_get_window_properties(view_), "notify::geometry",
        G_CALLBACK(&WebBrowserCallbacks::GeometryChanged));
    ConnectPageSurvival();
}

WebBrowser::~WebBrowser() {
    created_.disconnect();
    jumpIdle_.disconnect();
    if (resync_) resync_->cancel();
    deferredStop_.disconnect();
    endedIdle_.disconnect();
    for (auto& c : barConnections_) c.disconnect();
    if (area_) {
        g_signal_handler_disconnect(area_->gobj(), areaDestroyed_);
        // Packed nowhere, the page area would be left floating.
        if (!area_->get_parent()) delete area_;
    }
    mailIdle_.disconnect();
    answerCheck_.disconnect();
    stayedIdle_.disconnect();
    reloadIdle_.disconnect();
    std::erase(group_->members, this);
    // A download this page started goes on without a window to report to.
    g_object_set_data(G_OBJECT(view_), kBrowserKey, nullptr);
    // Destroying the widget already dropped the view's own handlers; the list's remain.
    for (const Handler& h : handlers_) {
        if (g_signal_handler_is_connected(h.instance, h.id)) g_signal_handler_disconnect(h.instance, h.id);
    }
    for (const FrameLoad& load : frameLoads_) {
        g_signal_handler_disconnect(load.resource.get(), load.finished);
        g_signal_handler_disconnect(load.resource.get(), load.failed);
    }
    frameLoads_.clear();
    keyBindings_.reset();
    strandedKeys_.reset();
    g_object_unref(view_);
    g_weak_ref_clear(&openerView_);
}

WebBrowser* WebBrowser::Opener() const {
    g_autoptr(WebKitWebView) view = static_cast<WebKitWebView*>(g_weak_ref_get(const_cast<GWeakRef*>(&openerView_)));
    // The view may outlive its browser for a moment; the browser clears its mark when it goes.
    return FromView(view);
}

void WebBrowser::FrameLoadEnded(gpointer resource, bool report) {
    auto it = std::find_if(frameLoads_.begin(), frameLoads_.end(),
                           [resource](const FrameLoad& load) { return load.resource.get() == resource; });
    if (it == frameLoads_.end()) return;
    const FrameLoad load = std::move(*it);
    frameLoads_.erase(it);
    g_signal_handler_disconnect(load.resource.get(), load.finished);
    g_signal_handler_disconnect(load.resource.get(), load.failed);
    if (report) frameComplete_.emit(load.url);
}

void WebBrowser::ReportNavigateComplete(const std::string& uri) {
    reportedURI_ = uri;
    navigateComplete2_.emit(uri);
}

void WebBrowser::JumpedWithinPage(const std::string& uri) {
    jumpIdle_.disconnect();
    lastDecided_.clear();
    frameCandidates_.erase(std::remove(frameCandidates_.begin(), frameCandidates_.end(), uri), frameCandidates_.end());
    // The stop held for a load that never came has nothing left to stop.
    stopPending_ = false;
    ReportNavigateComplete(uri);
    documentComplete_.emit(uri);
}

void WebBrowser::NoteLoadStarted() {
    errorStatus_.clear();
    errorPageStarting_ = false;
    stayed_ = false;
    stayedIdle_.disconnect();
    endedIdle_.disconnect();
    endedPageLoading_ = false;
    // A stop asked for before this navigation does not cancel it, even one already queued.
    stopPending_ = false;
    deferredStop_.disconnect();
    ++navigationSerial_;
    started_ = false;
    committed_ = false;
}

void WebBrowser::Navigate(const std::string& text) {
    EndPageNotAnswering();
    NoteLoadStarted();
    requested_ = NavigableURI(text);
    webkit_web_view_load_uri(view_, requested_.c_str());
}

void WebBrowser::GoBack() {
    EndPageNotAnswering();
    NoteLoadStarted();
    webkit_web_view_go_back(view_);
}

void WebBrowser::GoForward() {
    EndPageNotAnswering();
    NoteLoadStarted();
    webkit_web_view_go_forward(view_);
}

void WebBrowser::Refresh() {
    EndPageNotAnswering();
    NoteLoadStarted();
    webkit_web_view_reload(view_);
}

void WebBrowser::RefreshBypassingCache() {
    EndPageNotAnswering();
    NoteLoadStarted();
    webkit_web_view_reload_bypass_cache(view_);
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

void WebBrowser::GrabFocus() { gtk_widget_grab_focus(GTK_WIDGET(view_)); }

bool WebBrowser::TakeBackStrandedKey(GdkEventKey* event) { return strandedKeys_->HandBack(event); }

std::string WebBrowser::LocationURL() const {
    // The engine goes on naming the address the user chose not to leave for.
    return stayed_ ? pageURI_ : Text(webkit_web_view_get_uri(view_));
}

std::string WebBrowser::LocationName() const {
    // A page without a title is named by its address.
    std::string title = DocumentTitle();
    return title.empty() ? LocationURL() : title;
}

std::string WebBrowser::DocumentTitle() const { return Text(webkit_web_view_get_title(view_)); }

bool WebBrowser::Busy() const {
    // The engine stays loading for good when the user stays on the page.
    return !stayed_ && webkit_web_view_is_loading(view_);
}

void WebBrowser::EmitFinishedStatus() {
    // WebKit has no status text of its own for a finished load.
    lastStatus_.clear();
    const bool errorPage = !errorStatus_.empty() && LocationURL() == errorAddress_;
    if (errorPage) {
        statusTextChange_.emit(errorStatus_);
    } else {
        // A request refused while the page loaded stays in view rather than "Done".
        statusTextChange_.emit(blockedStatus_.empty() ? std::string("Done") : blockedStatus_);
    }
}

double WebBrowser::ZoomLevel() const { return webkit_web_view_get_zoom_level(view_); }

void WebBrowser::SetZoomLevel(double level) { webkit_web_view_set_zoom_level(view_, level); }

std::optional<WebBrowser::Geometry> WebBrowser::CurrentGeometry() const {
    WebKitWindowProperties* properties = webkit_web_view_get_window_properties(view_);
    if (!properties) return std::nullopt;
    GdkRectangle rect{};
    webkit_window_properties_get_geometry(properties, &rect);
    return Geometry{rect.x, rect.y, rect.width, rect.height};
}

std::optional<WebBrowser::Geometry> WebBrowser::RequestedGeometry() const {
    const auto geometry = CurrentGeometry();
    if (!geometry || geometry->width <= 0 || geometry->height <= 0) return std::nullopt;
    return geometry;
}

void WebBrowser::ResyncWindowGeometry(std::function<void()> done) {
    if (!resync_) resync_ = Gio::Cancellable::create();
    // WebKit changes its record only when a script moves or resizes the window, and a move
    // takes the window's own size: a move by nothing reads the frame into it. A script world of
    // our own keeps the page's scripts from seeing the call or replacing moveBy.
    webkit_web_view_evaluate_javascript(view_, "window.moveBy(0, 0)", -1, "quorvel-geometry", nullptr, resync_->gobj(),
                                        &WebBrowserCallbacks::Resynced, new std::function<void()>(std::move(done)));
}

}  // namespace quorvel
