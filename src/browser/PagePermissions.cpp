/*
 * Turns the kind of a denied page request into the sentence the status bar shows for it. One
 * switch picks the text, and a kind without a sentence of its own gets a general one. No state is
 * kept here: whether a kind was already told on this page is tracked by BlockedRequests, apart
 * from the wording.
 */
#include "browser/PagePermissions.h"

#include "common/I18n.h"

namespace quorvel {

std::string BlockedPermissionStatus(PagePermission permission) {
    // Stays null for Other and for a value outside the enum. The switch has no default, so a
    // compiler that warns about unhandled enumerators can point out a newly added kind.
    const char* what = nullptr;
    switch (permission) {
        // Each sentence stands whole in its own _() call, so a translation can order its words
        // freely.
        case PagePermission::Location: what = _("Quorvel blocked this page's request to know your location"); break;
        case PagePermission::Notifications:
            what = _("Quorvel blocked this page's request to show notifications");
            break;
        case PagePermission::Camera: what = _("Quorvel blocked this page's request to use your camera"); break;
        case PagePermission::Microphone: what = _("Quorvel blocked this page's request to use your microphone"); break;
        case PagePermission::CameraAndMicrophone:
            what = _("Quorvel blocked this page's request to use your camera and microphone");
            break;
        case PagePermission::ScreenCapture: what = _("Quorvel blocked this page's request to see your screen"); break;
        case PagePermission::PointerLock:
            what = _("Quorvel blocked this page's request to take over your mouse pointer");
            break;
        case PagePermission::DeviceInformation:
            what = _("Quorvel blocked this page's request to see which cameras and microphones you have");
            break;
        case PagePermission::ClipboardRead:
            what = _("Quorvel blocked this page's request to read your clipboard");
            break;
        case PagePermission::MediaKeySystem:
            what = _("Quorvel blocked this page's request to play protected media");
            break;
        case PagePermission::WebsiteDataAccess:
            what = _("Quorvel blocked this page's request to use its cookies and site data on another site");
            break;
        case PagePermission::MediaPlugins:
            what = _("Quorvel blocked this page's request to install media plugins");
            break;
        case PagePermission::Other: break;
    }
    // Must come before the last return, because building a std::string from a null pointer is
    // undefined.
    if (!what) return _("Quorvel blocked a request from this page");
    return what;
}

}  // namespace quorvel
