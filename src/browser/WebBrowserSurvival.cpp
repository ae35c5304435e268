// A browser that survives its page: a web process that ends or stops answering, the questions a
// page waits on the user for, and the requests for the user's leave that a page makes.
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "browser/ErrorPage.h"
#include "browser/PagePermissions.h"
#include "browser/WebBrowser.h"
#include "browser/WebContext.h"
#include "common/I18n.h"
#include "platform/Dialogs.h"

namespace quorvel {

namespace {
// How long after the user's answer a page that still does not answer is taken for one that has
// stopped: the engine's own time for its pages to answer.
constexpr unsigned kAnswerGraceMs = 3000;
// Pages whose processes ended within this time of each other ended together.
constexpr gint64 kEndedTogetherUs = 2 * G_USEC_PER_SEC;
// The engine's dialog inside the page for a script's alert, confirm or prompt.
constexpr const char* kEngineScriptDialog = "WebKitScriptDialogImpl";
}  // namespace

struct WebBrowserPageCallbacks {
    static void Terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        self->ShowNotAnswering(false);
        self->endedAt_ = g_get_monotonic_time();
        // Ended to go on to another page: that page follows.
        if (std::exchange(self->endingQuietly_, false)) return;
        // Our own page ended too before it was shown (the process cannot start at all): showing
        // it again would go on for ever, so the view stays empty.
        if (self->endedPageLoading_) return;
        PageEndReason why = PageEndReason::Crashed;
        if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ||
            (reason == WEBKIT_WEB_PROCESS_CRASHED && WebProcessEndedForMemoryLately()))
            why = PageEndReason::MemoryLimit;
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) why = PageEndReason::Ended;
        // The address the window showed for the page (the one loading, if a load was under way).
        const gchar* uri = webkit_web_view_get_uri(view);
        std::string address = uri ? uri : "";
        if (address.empty()) address = "about:blank";
        // Not from inside WebKit's own handling of the ended process; a navigation asked for
        // before then goes ahead instead. By then every page of the process has been told.
        self->endedIdle_.disconnect();
        self->endedIdle_ = Glib::signal_idle().connect([self, address, why] {
            std::size_t others = 0;
            for (const WebBrowser* member : self->group_->members) {
                if (member != self && member->endedAt_ != 0 &&
                    std::abs(member->endedAt_ - self->endedAt_) <= kEndedTogetherUs)
                    ++others;
            }
            self->endedPageLoading_ = true;
            self->ShowErrorPage(address, PageEndedPage(address, why, others), PageEndedTexts(why).heading);
            return false;
        });
    }

    static void Responsive(WebKitWebView*, GParamSpec*, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        self->ShowNotAnswering(!self->Answering());
    }

    static gboolean ScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM ||
            !self->dialogs_) {
            // The engine's own dialog in the page, which Answering sees while it is up.
            return FALSE;
        }
        // The page's own words are not shown: browsers stopped doing so, since a page used them
        // to frighten its users into staying.
        self->UserWaitBegins();
        const MsgResult answer = self->dialogs_->MsgBox(
            _("This page asks whether you really want to leave it: what you entered on it may not be saved.\n\n"
              "Leave the page?"),
            MsgButtons::YesNo, MsgIcon::Question, _("Leave Page"), 2);
        self->UserWaitEnded();
        const bool leave = answer == MsgResult::Yes;
        webkit_script_dialog_confirm_set_confirmed(dialog, leave);
        if (!leave) self->StayedOnPage();
        return TRUE;
    }

    // window.print(): our dialog, as for the Print command; the page waits meanwhile.
    static gboolean Print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
        static_cast<WebBrowser*>(data)->RunPrintDialog(operation);
        return TRUE;
    }

    // The engine's dialog in the page has closed.
    static void ChildRemoved(GtkContainer*, GtkWidget* child, gpointer data) {
        if (g_strcmp0(G_OBJECT_TYPE_NAME(child), kEngineScriptDialog) == 0)
            static_cast<WebBrowser*>(data)->RecheckAnswering();
    }

    static PagePermission KindOf(WebKitPermissionRequest* request) {
        if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return PagePermission::Location;
        if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return PagePermission::Notifications;
        if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
            auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
            if (webkit_user_media_permission_is_for_display_device(media)) return PagePermission::ScreenCapture;
            const bool audio = webkit_user_media_permission_is_for_audio_device(media);
            const bool video = webkit_user_media_permission_is_for_video_device(media);
            if (audio && video) return PagePermission::CameraAndMicrophone;
            return audio ? PagePermission::Microphone : PagePermission::Camera;
        }
        if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) return PagePermission::PointerLock;
        if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) return PagePermission::DeviceInformation;
        if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return PagePermission::ClipboardRead;
        if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request)) return PagePermission::MediaKeySystem;
        if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) return PagePermission::WebsiteDataAccess;
        if (WEBKIT_IS_INSTALL_MISSING_MEDIA_PLUGINS_PERMISSION_REQUEST(request)) return PagePermission::MediaPlugins;
        return PagePermission::Other;
    }

    // Every request is refused here and now, without asking the user (WebKit would also refuse
    // one nobody answers, but silently): the status bar says what the page wanted, once a page.
    static gboolean PermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        const PagePermission kind = KindOf(request);
        webkit_permission_request_deny(request);
        if (self->blocked_.FirstOnThisPage(kind)) {
            self->blockedStatus_ = BlockedPermissionStatus(self->blocked_.Kinds());
            self->statusTextChange_.emit(self->blockedStatus_);
        }
        return TRUE;
    }
};

void WebBrowser::ConnectPageSurvival() {
    auto add = [this](const char* signal, GCallback callback) {
        handlers_.push_back({view_, g_signal_connect(view_, signal, callback, this)});
    };
    add("web-process-terminated", G_CALLBACK(&WebBrowserPageCallbacks::Terminated));
    add("notify::is-web-process-responsive", G_CALLBACK(&WebBrowserPageCallbacks::Responsive));
    add("script-dialog", G_CALLBACK(&WebBrowserPageCallbacks::ScriptDialog));
    add("print", G_CALLBACK(&WebBrowserPageCallbacks::Print));
    add("remove", G_CALLBACK(&WebBrowserPageCallbacks::ChildRemoved));
    add("permission-request", G_CALLBACK(&WebBrowserPageCallbacks::PermissionRequest));
}

void WebBrowser::EndPage() { webkit_web_view_terminate_web_process(view_); }

bool WebBrowser::ShowsScriptDialog() const {
    bool shown = false;
    gtk_container_forall(
        GTK_CONTAINER(view_),
        [](GtkWidget* child, gpointer found) {
            if (g_strcmp0(G_OBJECT_TYPE_NAME(child), kEngineScriptDialog) == 0) *static_cast<bool*>(found) = true;
        },
        &shown);
    return shown;
}

bool WebBrowser::WaitingForUser() const {
    // The process of a page that waits for the user waits with it, whichever of its pages asks.
    return std::any_of(group_->members.begin(), group_->members.end(),
                       [](const WebBrowser* member) { return member->userWaits_ > 0 || member->ShowsScriptDialog(); });
}

bool WebBrowser::Answering() const { return webkit_web_view_get_is_web_process_responsive(view_) || WaitingForUser(); }

void WebBrowser::UserWaitBegins() {
    ++userWaits_;
    for (WebBrowser* member : group_->members) member->ShowNotAnswering(false);
}

void WebBrowser::UserWaitEnded() {
    if (userWaits_ > 0) --userWaits_;
    RecheckAnswering();
}

void WebBrowser::RecheckAnswering() {
    // Requests made meanwhile (a navigation, a click) reach the page only now; it is given the
    // engine's time to answer them before it counts as stopped.
    for (WebBrowser* member : group_->members) {
        member->answerCheck_.disconnect();
        member->answerCheck_ = Glib::signal_timeout().connect(
            [member] {
                member->ShowNotAnswering(!member->Answering());
                return false;
            },
            kAnswerGraceMs);
    }
}

std::size_t WebBrowser::OthersNotAnswering() const {
    return static_cast<std::size_t>(
        std::count_if(group_->members.begin(), group_->members.end(), [this](const WebBrowser* member) {
            return member != this && !webkit_web_view_get_is_web_process_responsive(member->view_);
        }));
}

void WebBrowser::StayedOnPage() {
    // The engine gives the navigation up without a word and goes on reporting its address as
    // loading: the page on view is reported again, as at the end of a load, from the main loop.
    stayed_ = true;
    auto& candidates = frameCandidates_;
    candidates.erase(std::remove(candidates.begin(), candidates.end(), lastDecided_), candidates.end());
    lastDecided_.clear();
    stayedIdle_.disconnect();
    stayedIdle_ = Glib::signal_idle().connect([this] {
        if (!stayed_) return false;
        navigateComplete2_.emit(pageURI_);
        documentComplete_.emit(pageURI_);
        EmitFinishedStatus();
        return false;
    });
}

void WebBrowser::EndPageNotAnswering() {
    // A page that does not answer would never take the navigation: it is ended first, and the
    // new page comes in a new process.
    if (Answering()) return;
    endingQuietly_ = true;
    webkit_web_view_terminate_web_process(view_);
}

Gtk::Widget& WebBrowser::area() {
    if (area_) return *area_;
    area_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    bar_ = Gtk::make_managed<Gtk::InfoBar>();
    bar_->set_message_type(Gtk::MESSAGE_WARNING);
    barText_ = Gtk::make_managed<Gtk::Label>(NotAnsweringText(0));
    barText_->set_line_wrap(true);
    barText_->set_xalign(0);
    if (auto* content = dynamic_cast<Gtk::Container*>(bar_->get_content_area())) content->add(*barText_);
    stopButton_ = bar_->add_button(_("_Stop the Page"), Gtk::RESPONSE_ACCEPT);
    bar_->add_button(_("_Wait"), Gtk::RESPONSE_CANCEL);
    barConnections_.push_back(bar_->signal_response().connect([this](int response) {
        ShowNotAnswering(false);
        if (response == Gtk::RESPONSE_ACCEPT) EndPage();
    }));
    // The window that holds the area may destroy it before this browser goes.
    areaDestroyed_ = g_signal_connect(area_->gobj(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                                          auto* self = static_cast<WebBrowser*>(data);
                                          self->area_ = nullptr;
                                          self->bar_ = nullptr;
                                          self->barText_ = nullptr;
                                          self->stopButton_ = nullptr;
                                      }),
                                      this);
    bar_->show_all();
    bar_->hide();
    bar_->set_no_show_all(true);
    area_->pack_start(*bar_, Gtk::PACK_SHRINK);
    area_->pack_start(*widget_, Gtk::PACK_EXPAND_WIDGET);
    area_->show();
    return *area_;
}

void WebBrowser::ShowNotAnswering(bool show) {
    if (!bar_) return;
    // Which other windows stopping the page stops too is told as the bar is shown.
    if (show && barText_) barText_->set_text(NotAnsweringText(OthersNotAnswering()));
    if (bar_->get_visible() == show) return;
    // The focus stays where it is (the user may be typing an address to leave the page); the
    // buttons' access keys reach the bar from anywhere in the window.
    bar_->set_visible(show);
}

bool WebBrowser::NotAnsweringShown() const { return bar_ && bar_->get_visible(); }

}  // namespace quorvel
