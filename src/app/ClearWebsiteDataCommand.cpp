#include "app/ClearWebsiteDataCommand.h"

#include <giomm.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <optional>

#include "browser/WebsiteData.h"
#include "common/Compose.h"
#include "common/I18n.h"
#include "history/HistoryFiles.h"
#include "platform/UserFiles.h"

namespace quorvel {

int ClearWebsiteDataCommand(const std::string& appId) {
    Gio::init();
    // The running copy's name is held while the data goes, so no copy starts meanwhile. A copy
    // already running uses the same folders: its data is not pulled away under it.
    auto instance = Gio::Application::create(appId);
    try {
        instance->register_application();
    } catch (const Glib::Error& e) {
        std::fputs(Compose(_("quorvel: cannot tell whether Quorvel is running: %1\n"), {e.what().raw()}).c_str(),
                   stderr);
        return 1;
    }
    if (instance->is_remote()) {
        std::fputs(_("quorvel: Quorvel is running. Close it, then clear its website data again.\n"), stderr);
        return 1;
    }
    // The engine opens the display as it starts, even for this.
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fputs(_("quorvel: the website data can only be cleared on the desktop (no display was found).\n"), stderr);
        return 1;
    }
    // The command's one loop is the application's own run: held until the engine has answered.
    std::optional<Result<std::vector<SiteData>>> outcome;
    instance->signal_activate().connect([&] {
        instance->hold();
        ClearWebsiteData([&](Result<std::vector<SiteData>> result) {
            outcome.emplace(std::move(result));
            instance->release();
        });
    });
    if (const int status = instance->run(0, nullptr); status != 0) return status;
    if (!outcome) {
        std::fputs(_("quorvel: the website data could not be cleared.\n"), stderr);
        return 1;
    }
    int status = 0;
    if (!outcome->ok()) {
        std::fprintf(stderr, "quorvel: %s\n", outcome->error().description.c_str());
        status = 1;
    } else {
        std::fputs(WebsiteDataRemovedReport(outcome->value()).c_str(), stdout);
        const Result<bool> icons = ClearSiteIcons();
        if (!icons.ok()) {
            std::fprintf(stderr, "quorvel: %s\n", icons.error().description.c_str());
            status = 1;
        } else {
            std::fputs(SiteIconsClearedReport(icons.value()).c_str(), stdout);
        }
    }
    // The history of visited pages is Quorvel's own, beside the engine's data.
    const Result<bool> history = ClearHistory(UserDataFolder());
    if (!history.ok()) {
        std::fprintf(stderr, "quorvel: %s\n", history.error().description.c_str());
        return 1;
    }
    std::fputs(HistoryClearedReport(history.value()).c_str(), stdout);
    return status;
}

}  // namespace quorvel
