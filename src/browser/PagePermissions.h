#pragma once

#include <string>
#include <vector>

namespace quorvel {

// What a page may ask the user's leave for. Quorvel grants none of them and never asks the user:
// each request is denied, and the status bar says so, naming every kind the page asked for.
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

// The status line for the requests denied on a page: one whole sentence naming every kind, in
// the order they were asked for. The kinds are joined as the language joins a list (translated
// patterns for the list's start, middle and end).
// Example: {Location} gives "Quorvel blocked this page's request to know your location";
// {Location, Camera, ClipboardRead} gives "Quorvel blocked this page's requests to know your
// location, use your camera and read your clipboard".
[[nodiscard]] std::string BlockedPermissionStatus(const std::vector<PagePermission>& kinds);

// Texts joined as a list: "a", "a and b", "a, b and c".
[[nodiscard]] std::string JoinedList(const std::vector<std::string>& items);

// The kinds refused on the page on view, in the order they were first asked for.
class BlockedRequests {
public:
    // True the first time a kind is blocked since the last NewPage.
    [[nodiscard]] bool FirstOnThisPage(PagePermission permission);
    [[nodiscard]] const std::vector<PagePermission>& Kinds() const { return told_; }
    // Another page is on view.
    void NewPage() { told_.clear(); }

private:
    std::vector<PagePermission> told_;
};

}  // namespace quorvel
