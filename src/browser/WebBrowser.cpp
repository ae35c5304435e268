#include "browser/WebBrowser.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <utility>

#include "browser/ErrorPage.h"
#include "browser/KeyBindingsChild.h"
#include "browser/LinkPolicy.h"
#include "browser/LoadCancelled.h"
#include "browser/NavigableURI.h"
#include "browser/PageRepaint.h"
#include "browser/SiteIcons.h"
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

// A further reference to a new view, beside the floating one that the container which packs it
// takes.
GObjectRef<WebKitWebView> Hold(GtkWidget* view) { return Ref(WEBKIT_WEB_VIEW(view)); }
}  // namespace

struct WebBrowser::EngineSignals {
    static gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self) {
        auto* browser = static_cast<WebBrowser*>(self);
        switch (type) {
            case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
                return browser->DecideResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision));
            case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
                return browser->DecideNavigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
                return browser->DecideNewWindow(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            default: return FALSE;
        }
    }

    static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        auto* browser = static_cast<WebBrowser*>(self);
        switch (event) {
            case WEBKIT_LOAD_STARTED: browser->OnLoadStarted(); break;
            case WEBKIT_LOAD_COMMITTED: browser->OnLoadCommitted(); break;
            case WEBKIT_LOAD_FINISHED: browser->OnLoadFinished(); break;
            default: break;
        }
    }

    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, const gchar* uri, GError* error, gpointer self) {
        return static_cast<WebBrowser*>(self)->OnLoadFailed(Text(uri), error);
    }

    static void Terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
        ProcessEnd end = ProcessEnd::Crashed;
        if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ||
            (reason == WEBKIT_WEB_PROCESS_CRASHED && WebProcessEndedForMemoryLately()))
            end = ProcessEnd::MemoryLimit;
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) end = ProcessEnd::Ended;
        static_cast<WebBrowser*>(self)->OnProcessEnded(end);
    }
};

WebBrowser::WebBrowser()
    : view_(Hold(webkit_web_view_new_with_context(WebContext()))),
      frames_(view_.get()),
      page_(view_.get()),
      ownPage_(view_.get()),
      geometry_(view_.get(), false),
      answering_(view_.get(), nullptr) {
    Connect();
}

WebBrowser::WebBrowser(const OwnStartPage& start) : WebBrowser() {
    // The page keeps its slots for links not yet chosen (`<A href=""></A>`): they show nothing,
    // but each would be a Tab stop and an empty link to a reader. Out of the layout, they are
    // neither. A style of the user's for that page alone, so the file stays as it is; the views
    // related to this one share it.
    g_autofree char* uri = g_filename_to_uri(start.file.c_str(), nullptr, nullptr);
    if (!uri) return;
    const char* const pages[] = {uri, nullptr};
    g_autoptr(WebKitUserStyleSheet) sheet =
        webkit_user_style_sheet_new("a[href=\"\"]:empty { display: none !important; }",
                                    WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_STYLE_LEVEL_USER, pages, nullptr);
    webkit_user_content_manager_add_style_sheet(webkit_web_view_get_user_content_manager(view_.get()), sheet);
}

WebBrowser::WebBrowser(RelatedTo related)
    : view_(Hold(webkit_web_view_new_with_related_view(related.opener.view()))),
      opener_(&related.opener),
      openerView_(related.opener.view()),
      dialogs_(related.opener.dialogs_),
      frames_(view_.get()),
      page_(view_.get()),
      ownPage_(view_.get()),
      geometry_(view_.get(), true),
      answering_(view_.get(), &related.opener.answering_) {
    external_.SetLauncher(related.opener.external_.launcher());
    Connect();
}

void WebBrowser::Connect() {
    WebKitWebView* view = view_.get();
    keyBindings_ = std::make_unique<KeyBindingsChild>(view);
    strandedKeys_ = std::make_unique<StrandedKeys>(view);
    widget_ = Gtk::manage(Glib::wrap(GTK_WIDGET(view)));
    // The page's own content speaks for itself; the view needs a name of its own.
    SetAccessibleName(*widget_, _("Web page"));
    // The engine's inspector, and its "Inspect Element" in the page's menu.
    webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), TRUE);
    g_object_set_data(G_OBJECT(view), kBrowserKey, this);
    RepaintUncoveredParts(view);

    handlers_.Connect(view, "decide-policy", G_CALLBACK(&EngineSignals::DecidePolicy), this);
    handlers_.Connect(view, "load-changed", G_CALLBACK(&EngineSignals::LoadChanged), this);
    handlers_.Connect(view, "load-failed", G_CALLBACK(&EngineSignals::LoadFailed), this);
    handlers_.Connect<&WebBrowser::OnTlsFailed>(view, "load-failed-with-tls-errors", this);
    handlers_.Connect<&WebBrowser::OnProgress>(view, "notify::estimated-load-progress", this);
    handlers_.Connect<&WebBrowser::OnMouseTarget>(view, "mouse-target-changed", this);
    handlers_.Connect<&WebBrowser::OnCreate>(view, "create", this);
    handlers_.Connect<&WebBrowser::OnReadyToShow>(view, "ready-to-show", this);
    handlers_.Connect<&WebBrowser::OnClose>(view, "close", this);
    handlers_.Connect<&WebBrowser::OnTitle>(view, "notify::title", this);
    handlers_.Connect<&WebBrowser::OnEnterFullScreen>(view, "enter-fullscreen", this);
    handlers_.Connect<&WebBrowser::OnContextMenu>(view, "context-menu", this);
    handlers_.Connect<&WebBrowser::OnLeaveFullScreen>(view, "leave-fullscreen", this);
    handlers_.Connect<&WebBrowser::OnSiteIcon>(view, "notify::favicon", this);
    handlers_.Connect<&WebBrowser::OnHistoryChanged>(webkit_web_view_get_back_forward_list(view), "changed", this);
    handlers_.Connect(view, "web-process-terminated", G_CALLBACK(&EngineSignals::Terminated), this);
    handlers_.Connect<&WebBrowser::OnScriptDialog>(view, "script-dialog", this);
    handlers_.Connect<&WebBrowser::OnPrint>(view, "print", this);
    handlers_.Connect<&WebBrowser::OnPermissionRequest>(view, "permission-request", this);

    page_.signal_jumped().connect(sigc::mem_fun(*this, &WebBrowser::OnJumpedWithinPage));
    page_.signal_stayed().connect(sigc::mem_fun(*this, &WebBrowser::OnStayedOnPage));
    ownPage_.signal_reload().connect(sigc::mem_fun(*this, &WebBrowser::Refresh));
    external_.signal_not_taken().connect([this](const std::string& uri) {
        lastStatus_ = NoApplicationStatus(uri);
        statusTextChange_.emit(lastStatus_);
    });
}

WebBrowser::~WebBrowser() {
    g_cancellable_cancel(sourceReads_.get());
    // A download this page started goes on without a window to report to.
    g_object_set_data(G_OBJECT(view_.get()), kBrowserKey, nullptr);
}

WebBrowser* WebBrowser::FromView(WebKitWebView* view) {
    return view ? static_cast<WebBrowser*>(g_object_get_data(G_OBJECT(view), kBrowserKey)) : nullptr;
}

WebBrowser* WebBrowser::Opener() const {
    // The view may outlive its browser for a moment; the browser clears its mark when it goes.
    return FromView(openerView_.Get().get());
}

// ---------------------------------------------------------------------------------------------
// Operations

void WebBrowser::NoteNavigationAsked() {
    EndPageNotAnswering();
    ownPage_.Asked();
    page_.Asked();
    endedIdle_.disconnect();
    // A stop asked for before this navigation does not cancel it, even one already queued.
    heldStop_.disconnect();
    load_.Asked();
}

void WebBrowser::Navigate(const std::string& text) {
    NoteNavigationAsked();
    const std::string uri = NavigableURI(text);
    external_.Requested(uri);
    webkit_web_view_load_uri(view_.get(), uri.c_str());
}

void WebBrowser::GoBack() {
    NoteNavigationAsked();
    webkit_web_view_go_back(view_.get());
}

void WebBrowser::GoForward() {
    NoteNavigationAsked();
    webkit_web_view_go_forward(view_.get());
}

void WebBrowser::Refresh() {
    NoteNavigationAsked();
    webkit_web_view_reload(view_.get());
}

void WebBrowser::RefreshBypassingCache() {
    NoteNavigationAsked();
    webkit_web_view_reload_bypass_cache(view_.get());
}

void WebBrowser::Stop() {
    if (load_.HoldStop(Busy())) return;
    webkit_web_view_stop_loading(view_.get());
}

void WebBrowser::GrabFocus() { gtk_widget_grab_focus(GTK_WIDGET(view_.get())); }

bool WebBrowser::TakeBackStrandedKey(GdkEventKey* event) { return strandedKeys_->HandBack(event); }

std::string WebBrowser::LocationURL() const { return page_.Location(); }

std::string WebBrowser::LocationName() const {
    // A page without a title is named by its address.
    std::string title = DocumentTitle();
    return title.empty() ? LocationURL() : title;
}

Glib::RefPtr<Gdk::Pixbuf> WebBrowser::SiteIcon(int size) const {
    return SiteIconPixbuf(webkit_web_view_get_favicon(view_.get()), size);
}

std::string WebBrowser::DocumentTitle() const { return Text(webkit_web_view_get_title(view_.get())); }

bool WebBrowser::Busy() const {
    // The engine stays loading for good when the user stays on the page.
    return !page_.Stayed() && webkit_web_view_is_loading(view_.get());
}

double WebBrowser::ZoomLevel() const { return webkit_web_view_get_zoom_level(view_.get()); }

void WebBrowser::SetZoomLevel(double level) { webkit_web_view_set_zoom_level(view_.get(), level); }

// ---------------------------------------------------------------------------------------------
// Reports

void WebBrowser::ReportNavigateComplete(const std::string& uri) {
    page_.Reported(uri);
    navigateComplete2_.emit(uri);
}

void WebBrowser::ShowErrorPage(const std::string& address, const std::string& html, const std::string& status) {
    ownPage_.Show(address, html, status);
}

void WebBrowser::EmitFinishedStatus() {
    // WebKit has no status text of its own for a finished load.
    lastStatus_.clear();
    if (std::string own = ownPage_.StatusAt(LocationURL()); !own.empty()) {
        statusTextChange_.emit(own);
    } else {
        // A request refused while the page loaded stays in view rather than "Done".
        statusTextChange_.emit(blockedStatus_.empty() ? std::string("Done") : blockedStatus_);
    }
}

void WebBrowser::OnJumpedWithinPage(const std::string& uri) {
    frames_.Forget(uri);
    load_.EndedWithoutLoad();
    ReportNavigateComplete(uri);
    documentComplete_.emit(uri);
}

void WebBrowser::OnStayedOnPage() {
    navigateComplete2_.emit(page_.Location());
    documentComplete_.emit(page_.Location());
    EmitFinishedStatus();
}

// ---------------------------------------------------------------------------------------------
// The engine's events

bool WebBrowser::DecideResponse(WebKitResponsePolicyDecision* response) {
    // A page WebKit cannot show (an archive sent without "attachment", say) is downloaded, as the
    // original control offered to; WebKit would drop it silently. Only the page itself: a frame's
    // such response stays unshown. "No content" answers carry nothing to save (and no type).
    const guint status = webkit_uri_response_get_status_code(webkit_response_policy_decision_get_response(response));
    if (webkit_response_policy_decision_is_main_frame_main_resource(response) && status != 204 && status != 205 &&
        !webkit_response_policy_decision_is_mime_type_supported(response)) {
        webkit_policy_decision_download(WEBKIT_POLICY_DECISION(response));
        return TRUE;
    }
    return FALSE;
}

bool WebBrowser::DecideNavigation(WebKitNavigationPolicyDecision* navigation) {
    auto* decision = WEBKIT_POLICY_DECISION(navigation);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const std::string uri = Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    // The Reload button of our page in place of one that failed or ended loads the lost address
    // again; from any other page the address is nothing.
    if (uri == kReloadPageAddress) {
        webkit_policy_decision_ignore(decision);
        load_.NothingLoaded();
        ownPage_.ReloadAsked();
        return TRUE;
    }
    // An "about:" document in a frame (an empty frame, as advertising scripts add) loads nothing,
    // so no end of it would ever be reported: it is not announced either. Such an address is a
    // frame's when no page is loading, or when the page loading has already committed (its
    // frames are decided only then).
    if (g_str_has_prefix(uri.c_str(), "about:") && (!webkit_web_view_is_loading(view_.get()) || load_.HasCommitted()))
        return FALSE;
    // A mail address goes to the desktop's mail program, another scheme the engine does not show
    // to the desktop's application for it; the page stays.
    if (WhereAddressGoes(uri) != AddressGoes::Engine) {
        webkit_policy_decision_ignore(decision);
        load_.NothingLoaded();
        HandToOtherProgram(uri, webkit_navigation_action_is_user_gesture(action));
        return TRUE;
    }
    const auto kind = webkit_navigation_action_get_navigation_type(action);
    const guint modifiers = webkit_navigation_action_get_modifiers(action);
    const LinkClick click{kind == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED,
                          webkit_navigation_action_is_user_gesture(action) != FALSE,
                          webkit_navigation_action_get_mouse_button(action), (modifiers & GDK_CONTROL_MASK) != 0,
                          (modifiers & GDK_SHIFT_MASK) != 0};
    if (WhereLinkOpens(click) == LinkOpens::NewWindow) {
        webkit_policy_decision_ignore(decision);
        load_.NothingLoaded();
        OpenInNewWindowLater(uri);
        return TRUE;
    }
    // The user's own navigations from the page (links, forms, history) supersede the load in
    // progress; a frame's first load, which WebKit reports as OTHER, does not.
    if (kind != WEBKIT_NAVIGATION_TYPE_OTHER) load_.PageNavigated();
    frames_.Decided(uri);
    page_.Decided(uri);
    beforeNavigate2_.emit(uri);
    if (kind != WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED && kind != WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED &&
        kind != WEBKIT_NAVIGATION_TYPE_RELOAD)
        page_.MayOnlyScroll(uri);
    return FALSE;  // WebKit's own handler decides
}

bool WebBrowser::DecideNewWindow(WebKitNavigationPolicyDecision* navigation) {
    // A link with a new-window target to another program's address opens no empty window.
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const std::string uri = Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    if (WhereAddressGoes(uri) == AddressGoes::Engine) return FALSE;
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(navigation));
    HandToOtherProgram(uri, webkit_navigation_action_is_user_gesture(action));
    return TRUE;
}

void WebBrowser::HandToOtherProgram(const std::string& uri, bool userGesture) { external_.Decided(uri, userGesture); }

void WebBrowser::OpenInNewWindowLater(const std::string& uri) {
    // Not from inside the engine's signal: the new window makes a view of its own.
    newWindowLinks_.push_back(uri);
    if (newWindowIdle_.connected()) return;
    newWindowIdle_ = Glib::signal_idle().connect(sigc::track_obj(
        [this] {
            auto links = std::move(newWindowLinks_);
            newWindowLinks_.clear();
            for (const auto& link : links) openInNewWindow_.emit(link);
            return false;
        },
        *this));
}

void WebBrowser::OnLoadStarted() {
    page_.LoadStarted();
    // Any load but our own page's leaves the page its status line was for.
    ownPage_.LoadStarted();
    if (load_.Started()) {
        // Not from inside WebKit's own signal, but before the engine's next message: a local page
        // commits within a turn or two, and a busy machine let an ordinary idle come after the
        // commit, so the stop no longer stopped anything.
        heldStop_.disconnect();
        heldStop_ = Glib::signal_idle().connect(sigc::track_obj(
                                                    [this] {
                                                        webkit_web_view_stop_loading(view_.get());
                                                        return false;
                                                    },
                                                    *this),
                                                Glib::PRIORITY_HIGH);
    }
}

void WebBrowser::OnLoadCommitted() {
    const std::string uri = Text(webkit_web_view_get_uri(view_.get()));
    // Frames are only decided after their page has committed.
    frames_.PageCommitted();
    load_.Committed(uri);
    page_.Committed(uri);
    // A new page: what the last one asked for and was refused is told again.
    blocked_.NewPage();
    blockedStatus_.clear();
    ReportNavigateComplete(uri);
    pageCommitted_.emit(uri, ownPage_.OnView());
}

void WebBrowser::OnLoadFinished() {
    ownPage_.LoadFinished();
    // The end of a load cancelled by a newer navigation reports the new address, whose own events
    // are still to come.
    const std::string uri = Text(webkit_web_view_get_uri(view_.get()));
    if (!load_.Finished(uri)) return;
    documentComplete_.emit(uri);
    EmitFinishedStatus();
}

bool WebBrowser::OnLoadFailed(const std::string& uri, GError* error) {
    if (LoadCancelled(error)) {
        load_.Cancelled();
        return false;
    }
    // A page that became a download, or a navigation we turned away (a mail address): there is
    // nothing to explain, and WebKit shows nothing either.
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
        // The page on view stays: the address box goes back to it, as at the end of a load.
        if (const gchar* onView = webkit_web_view_get_uri(view_.get())) ReportNavigateComplete(onView);
        return false;
    }
    // WebKit's own page is a bare line; ours names the address and the reason.
    ShowErrorPage(uri, LoadErrorPage(uri, error ? error->message : _("Unknown error")), "");
    return true;
}

gboolean WebBrowser::OnTlsFailed(WebKitWebView*, const gchar* uri, GTlsCertificate*, GTlsCertificateFlags flags) {
    // No exception is ever made for the certificate, and the page offers none.
    ShowErrorPage(Text(uri), CertificateErrorPage(Text(uri), flags), _(kNotSecureStatus));
    return TRUE;
}

void WebBrowser::OnProgress(WebKitWebView* view, GParamSpec*) {
    const double fraction = webkit_web_view_get_estimated_load_progress(view);
    progressChange_.emit(static_cast<std::int32_t>(fraction * kProgressMax), kProgressMax);
}

void WebBrowser::OnMouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint) {
    std::string text;
    if (webkit_hit_test_result_context_is_link(hit)) text = Text(webkit_hit_test_result_get_link_uri(hit));
    // Every mouse move over a new element reports; only a change of link is status news.
    if (text == lastStatus_) return;
    lastStatus_ = text;
    statusTextChange_.emit(text);
}

void WebBrowser::OnHistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer) {
    commandStateChange_.emit(CSC_NAVIGATEBACK, webkit_web_view_can_go_back(view_.get()));
    commandStateChange_.emit(CSC_NAVIGATEFORWARD, webkit_web_view_can_go_forward(view_.get()));
}

GtkWidget* WebBrowser::OnCreate(WebKitWebView*, WebKitNavigationAction*) {
    WebBrowser* target = newWindow2_.emit(*this);
    if (!target) return nullptr;
    if (target->opener_ != this) {
        g_warning("NewWindow2 handler returned a browser not related to its opener; request refused");
        return nullptr;
    }
    return GTK_WIDGET(target->view_.get());
}

void WebBrowser::OnReadyToShow(WebKitWebView*) { readyToShow_.emit(); }

void WebBrowser::OnClose(WebKitWebView*) { onQuit_.emit(); }

void WebBrowser::OnTitle(WebKitWebView*, GParamSpec*) { titleChanged_.emit(); }

gboolean WebBrowser::OnEnterFullScreen(WebKitWebView*) {
    pageFullScreen_ = true;
    pageFullScreenChanged_.emit(true);
    fullScreenNotice_.Show();
    return FALSE;  // the engine goes on to make the window full screen
}

gboolean WebBrowser::OnLeaveFullScreen(WebKitWebView*) {
    pageFullScreen_ = false;
    fullScreenNotice_.Hide();
    pageFullScreenChanged_.emit(false);
    return FALSE;
}

void WebBrowser::LeavePageFullScreen() {
    if (!pageFullScreen_) return;
    // The page's own exit, so that it hears of it as when the user presses Escape in it.
    webkit_web_view_evaluate_javascript(view_.get(),
                                        "(document.exitFullscreen || document.webkitExitFullscreen).call(document)", -1,
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}
void WebBrowser::OnSiteIcon(WebKitWebView*, GParamSpec*) { siteIconChanged_.emit(); }

}  // namespace quorvel
