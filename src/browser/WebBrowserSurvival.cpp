// A browser that survives its page: a web process that ends or stops answering, and the
// requests for the user's leave that a page makes.
#include <webkit2/webkit2.h>

#include <utility>

#include "browser/ErrorPage.h"
#include "browser/PagePermissions.h"
#include "browser/WebBrowser.h"
#include "common/I18n.h"

namespace quorvel {

struct WebBrowserPageCallbacks {
    static void Terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
        auto* self = static_cast<WebBrowser*>(data);
        self->ShowNotAnswering(false);
        // Ended to go on to another page: that page follows.
        if (std::exchange(self->endingQuietly_, false)) return;
        // Our own page ended too before it was shown (the process cannot start at all): showing
        // it again would go on for ever, so the view stays empty.
        if (self->endedPageLoading_) return;
        PageEndReason why = PageEndReason::Crashed;
        if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT) why = PageEndReason::MemoryLimit;
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) why = PageEndReason::Ended;
        // The address the window showed for the page (the one loading, if a load was under way).
        const gchar* uri = webkit_web_view_get_uri(view);
        std::string address = uri ? uri : "";
        if (address.empty()) address = "about:blank";
        // Not from inside WebKit's own handling of the ended process; a navigation asked for
        // before then goes ahead instead.
        self->endedIdle_.disconnect();
        self->endedIdle_ = Glib::signal_idle().connect([self, address, why] {
            self->endedPageLoading_ = true;
            self->ShowErrorPage(address, PageEndedPage(address, why), PageEndedTexts(why).heading);
            return false;
        });
    }

    static void Responsive(WebKitWebView* view, GParamSpec*, gpointer data) {
        static_cast<WebBrowser*>(data)->ShowNotAnswering(!webkit_web_view_get_is_web_process_responsive(view));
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
            self->blockedStatus_ = BlockedPermissionStatus(kind);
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
    add("permission-request", G_CALLBACK(&WebBrowserPageCallbacks::PermissionRequest));
}

void WebBrowser::EndPage() { webkit_web_view_terminate_web_process(view_); }

bool WebBrowser::Answering() const { return webkit_web_view_get_is_web_process_responsive(view_); }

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
    auto* text = Gtk::make_managed<Gtk::Label>(_(kNotAnsweringText));
    text->set_line_wrap(true);
    text->set_xalign(0);
    if (auto* content = dynamic_cast<Gtk::Container*>(bar_->get_content_area())) content->add(*text);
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
    if (!bar_ || bar_->get_visible() == show) return;
    // The focus stays where it is (the user may be typing an address to leave the page); the
    // buttons' access keys reach the bar from anywhere in the window.
    bar_->set_visible(show);
}

bool WebBrowser::NotAnsweringShown() const { return bar_ && bar_->get_visible(); }

}  // namespace quorvel
