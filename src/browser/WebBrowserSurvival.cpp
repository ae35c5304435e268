// A browser that survives its page: a web process that ends or stops answering, the questions a
// page waits on the user for, and the requests for the user's leave that a page makes.
#include <webkit2/webkit2.h>

#include <utility>

#include "browser/ErrorPage.h"
#include "browser/PagePermissions.h"
#include "browser/WebBrowser.h"
#include "common/I18n.h"
#include "platform/Dialogs.h"

namespace quorvel {

namespace {

PagePermission KindOf(WebKitPermissionRequest* request) {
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

}  // namespace

void WebBrowser::EndPage() { webkit_web_view_terminate_web_process(view_.get()); }

void WebBrowser::EndPageNotAnswering() {
    // A page that does not answer would never take the navigation: it is ended first, and the
    // new page comes in a new process.
    if (Answering()) return;
    endingQuietly_ = true;
    webkit_web_view_terminate_web_process(view_.get());
}

void WebBrowser::OnProcessEnded(ProcessEnd end) {
    answering_.ProcessEnded();
    // Ended to go on to another page: that page follows.
    if (std::exchange(endingQuietly_, false)) return;
    // Our own page ended too before it was shown (the process cannot start at all): showing it
    // again would go on for ever, so the view stays empty.
    if (ownPage_.EndedPageLoading()) return;
    PageEndReason why = PageEndReason::Crashed;
    if (end == ProcessEnd::MemoryLimit) why = PageEndReason::MemoryLimit;
    if (end == ProcessEnd::Ended) why = PageEndReason::Ended;
    // The address the window showed for the page (the one loading, if a load was under way).
    const gchar* uri = webkit_web_view_get_uri(view_.get());
    std::string address = uri ? uri : "";
    if (address.empty()) address = "about:blank";
    // Not from inside WebKit's own handling of the ended process; a navigation asked for before
    // then goes ahead instead. By then every page of the process has been told.
    endedIdle_.disconnect();
    endedIdle_ = Glib::signal_idle().connect(sigc::track_obj(
        [this, address, why] {
            const std::size_t others = answering_.OthersEndedWithIt();
            ownPage_.ShowForEndedPage(address, PageEndedPage(address, why, others), PageEndedTexts(why).heading);
            return false;
        },
        *this));
}

gboolean WebBrowser::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog) {
    if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM || !dialogs_) {
        // The engine's own dialog in the page, which Answering sees while it is up.
        return FALSE;
    }
    // The page's own words are not shown: browsers stopped doing so, since a page used them to
    // frighten its users into staying.
    answering_.UserWaitBegins();
    const MsgResult answer = dialogs_->MsgBox(
        _("This page asks whether you really want to leave it: what you entered on it may not be saved.\n\n"
          "Leave the page?"),
        MsgButtons::YesNo, MsgIcon::Question, _("Leave Page"), 2);
    answering_.UserWaitEnded();
    const bool leave = answer == MsgResult::Yes;
    webkit_script_dialog_confirm_set_confirmed(dialog, leave);
    // Staying: the navigation that asked is given up, and the page on view is reported again.
    if (!leave) frames_.Forget(page_.Stay());
    return TRUE;
}

// window.print(): our dialog, as for the Print command; the page waits meanwhile.
gboolean WebBrowser::OnPrint(WebKitWebView*, WebKitPrintOperation* operation) {
    RunPrintDialog(operation);
    return TRUE;
}

// Every request is refused here and now, without asking the user (WebKit would also refuse one
// nobody answers, but silently): the status bar says what the page wanted, once a page.
gboolean WebBrowser::OnPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request) {
    const PagePermission kind = KindOf(request);
    webkit_permission_request_deny(request);
    if (blocked_.FirstOnThisPage(kind)) {
        blockedStatus_ = BlockedPermissionStatus(blocked_.Kinds());
        statusTextChange_.emit(blockedStatus_);
    }
    return TRUE;
}

}  // namespace quorvel
