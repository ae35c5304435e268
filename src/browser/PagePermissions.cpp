#include "browser/PagePermissions.h"

namespace quorvel {

std::string BlockedPermissionStatus(PagePermission permission) {
    const char* what = nullptr;
    switch (permission) {
        case PagePermission::Location: what = "to know your location"; break;
        case PagePermission::Notifications: what = "to show notifications"; break;
        case PagePermission::Camera: what = "to use your camera"; break;
        case PagePermission::Microphone: what = "to use your microphone"; break;
        case PagePermission::CameraAndMicrophone: what = "to use your camera and microphone"; break;
        case PagePermission::ScreenCapture: what = "to see your screen"; break;
        case PagePermission::PointerLock: what = "to take over your mouse pointer"; break;
        case PagePermission::DeviceInformation: what = "to see which cameras and microphones you have"; break;
        case PagePermission::ClipboardRead: what = "to read your clipboard"; break;
        case PagePermission::MediaKeySystem: what = "to play protected media"; break;
        case PagePermission::WebsiteDataAccess: what = "to use its cookies and site data on another site"; break;
        case PagePermission::MediaPlugins: what = "to install media plugins"; break;
        case PagePermission::Other: break;
    }
    if (!what) return "Quorvel blocked a request from this page";
    return std::string("Quorvel blocked this page's request ") + what;
}

}  // namespace quorvel
