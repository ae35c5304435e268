#pragma once

#include <set>
#include <string>

namespace quorvel {

// What a page may ask the user's leave for. Quorvel grants none of them and never asks the user:
// each request is denied, and the status bar says so once per page.
enum class PagePermission {
    Location,
    Notifications,
    Camera,
    Microphone,
    CameraAndMicrophone,
    ScreenCapture,
    PointerLock,
    DeviceInformation,
    ClipboardRead,
    MediaKeySystem,
    WebsiteDataAccess,
    MediaPlugins,
    Other,  // a kind this version does not know: denied all the same
};
inline constexpr int kPagePermissionCount = static_cast<int>(PagePermission::Other) + 1;

// The status line for a request that was denied: a whole sentence naming what the page wanted.
// Example: Location gives "Quorvel blocked this page's request to know your location".
[[nodiscard]] std::string BlockedPermissionStatus(PagePermission permission);

// The kinds already reported for the page on view: each kind is told once per page.
class BlockedRequests {
public:
    // True the first time a kind is blocked since the last NewPage.
    [[nodiscard]] bool FirstOnThisPage(PagePermission permission) { return told_.insert(permission).second; }
    // Another page is on view.
    void NewPage() { told_.clear(); }

private:
    std::set<PagePermission> told_;
};

}  // namespace quorvel
