#include "browser/PagePermissions.h"

#include <algorithm>

#include "common/Compose.h"
#include "common/I18n.h"

namespace quorvel {

namespace {

// What the page wanted, as the end of "Quorvel blocked this page's request to ...".
const char* Wanted(PagePermission permission) {
    switch (permission) {
        case PagePermission::Location: return _("know your location");
        case PagePermission::Notifications: return _("show notifications");
        case PagePermission::Camera: return _("use your camera");
        case PagePermission::Microphone: return _("use your microphone");
        case PagePermission::CameraAndMicrophone: return _("use your camera and microphone");
        case PagePermission::ScreenCapture: return _("see your screen");
        case PagePermission::PointerLock: return _("take over your mouse pointer");
        case PagePermission::DeviceInformation: return _("see which cameras and microphones you have");
        case PagePermission::ClipboardRead: return _("read your clipboard");
        case PagePermission::MediaKeySystem: return _("play protected media");
        case PagePermission::WebsiteDataAccess: return _("use its cookies and site data on another site");
        case PagePermission::MediaPlugins: return _("install media plugins");
        case PagePermission::Other: break;
    }
    return _("use a feature Quorvel does not know");
}

}  // namespace

std::string JoinedList(const std::vector<std::string>& items) {
    if (items.empty()) return "";
    const std::size_t n = items.size();
    if (n == 1) return items[0];
    // Translators: the last two items of a list, as in "a, b and c".
    std::string joined = Compose(C_("list end", "%1 and %2"), {items[n - 2], items[n - 1]});
    for (std::size_t i = n - 2; i-- > 1;) {
        // Translators: an item in the middle of a list and the rest of it, as in "a, b and c".
        joined = Compose(C_("list middle", "%1, %2"), {items[i], joined});
    }
    // Translators: the first item of a list of three or more and the rest of it.
    if (n > 2) joined = Compose(C_("list start", "%1, %2"), {items[0], joined});
    return joined;
}

std::string BlockedPermissionStatus(const std::vector<PagePermission>& kinds) {
    if (kinds.empty() || (kinds.size() == 1 && kinds[0] == PagePermission::Other))
        return _("Quorvel blocked a request from this page");
    std::vector<std::string> wanted;
    for (PagePermission kind : kinds) wanted.emplace_back(Wanted(kind));
    // Translators: %1 is what the page wanted, one thing or a list of them, such as "know your
    // location" or "know your location, show notifications and read your clipboard".
    return Compose(g_dngettext(GETTEXT_PACKAGE, "Quorvel blocked this page's request to %1",
                               "Quorvel blocked this page's requests to %1", kinds.size()),
                   {JoinedList(wanted)});
}

bool BlockedRequests::FirstOnThisPage(PagePermission permission) {
    if (std::find(told_.begin(), told_.end(), permission) != told_.end()) return false;
    told_.push_back(permission);
    return true;
}

}  // namespace quorvel
