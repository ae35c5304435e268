/*
 * Clears the web context's website data in two asynchronous steps, and separately deletes the site
 * icon files from their folder. ClearWebsiteData starts the listing, Fetched turns it into
 * SiteData and starts the removal, and Cleared hands the list on. One heap-allocated Clearing
 * travels through the callbacks as their user data, and success and failure alike end in Finish,
 * which frees it and calls done.
 */
#include "browser/WebsiteData.h"

#include <webkit2/webkit2.h>

#include <glib/gstdio.h>

#include <cerrno>
#include <utility>

#include "browser/WebContext.h"
#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"

namespace quorvel {
namespace {

// The manager is borrowed from the web context, which lasts for the run; sites is filled by
// Fetched and moved out by Cleared.
struct Clearing {
    WebKitWebsiteDataManager* manager;
    std::vector<SiteData> sites;
    std::function<void(Result<std::vector<SiteData>>)> done;
};

unsigned KindsOf(WebKitWebsiteDataTypes types) {
    // One of our bits may stand for several of the engine's: a memory cache, a disk cache or both
    // give kDataCache once.
    static const std::pair<unsigned, unsigned> kKinds[] = {
        {WEBKIT_WEBSITE_DATA_COOKIES, kDataCookies},
        {WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE, kDataCache},
        {WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE, kDataOfflineApplicationCache},
        {WEBKIT_WEBSITE_DATA_SESSION_STORAGE, kDataSessionStorage},
        {WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, kDataLocalStorage},
        {WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES | WEBKIT_WEBSITE_DATA_WEBSQL_DATABASES, kDataDatabases},
        {WEBKIT_WEBSITE_DATA_SERVICE_WORKER_REGISTRATIONS, kDataServiceWorkers},
        {WEBKIT_WEBSITE_DATA_DOM_CACHE, kDataDomCache},
        {WEBKIT_WEBSITE_DATA_HSTS_CACHE, kDataHsts},
        {WEBKIT_WEBSITE_DATA_DEVICE_ID_HASH_SALT, kDataDeviceIdSalt},
        {WEBKIT_WEBSITE_DATA_ITP, kDataTrackingPrevention},
    };
    unsigned kinds = 0, known = 0;
    for (const auto& [webkit, ours] : kKinds) {
        // Gathered whether or not the site has the kind, so that a bit left over below is one the
        // table lacks.
        known |= webkit;
        if (types & webkit) kinds |= ours;
    }
    if (types & ~known) kinds |= kDataOther;
    return kinds;
}

void Finish(Clearing* clearing, Result<std::vector<SiteData>> result) {
    // Taken out first, since the delete would destroy it; clearing must not be used after Finish.
    auto done = std::move(clearing->done);
    delete clearing;
    done(std::move(result));
}

// what holds %1 for the engine's reason.
Error Failure(const char* what, const GError* error) {
    return Error{errors::kFileAccess, Compose(what, {error ? error->message : _("unknown error")})};
}

void Cleared(GObject*, GAsyncResult* result, gpointer data) {
    auto* clearing = static_cast<Clearing*>(data);
    g_autoptr(GError) error = nullptr;
    if (!webkit_website_data_manager_clear_finish(clearing->manager, result, &error)) {
        Finish(clearing, Failure(_("the website data could not be removed: %1"), error));
        return;
    }
    // The list moves into Finish's by-value parameter before clearing is deleted there.
    Finish(clearing, std::move(clearing->sites));
}

void Fetched(GObject*, GAsyncResult* result, gpointer data) {
    auto* clearing = static_cast<Clearing*>(data);
    g_autoptr(GError) error = nullptr;
    g_autolist(WebKitWebsiteData) list = webkit_website_data_manager_fetch_finish(clearing->manager, result, &error);
    // An empty list is null as well, so only error tells a failure.
    if (error) {
        Finish(clearing, Failure(_("the website data could not be read: %1"), error));
        return;
    }
    for (GList* item = list; item; item = item->next) {
        auto* data = static_cast<WebKitWebsiteData*>(item->data);
        const char* name = webkit_website_data_get_name(data);
        // The name is copied, since the engine's list is freed on return.
        clearing->sites.push_back({name ? name : "", KindsOf(webkit_website_data_get_types(data))});
    }
    // Everything, not only what was listed: a timespan of 0 removes data of any age.
    webkit_website_data_manager_clear(clearing->manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, &Cleared, clearing);
}

}  // namespace

Result<bool> ClearSiteIcons() {
    // The files themselves: this context never opens them (see ClearWebsiteData).
    const std::string folder = SiteIconsFolder() + "/";
    g_autoptr(GDir) dir = g_dir_open(folder.c_str(), 0, nullptr);
    // A folder that cannot be opened counts as having no icons.
    if (!dir) return false;
    bool removed = false;
    while (const char* name = g_dir_read_name(dir)) {
        const std::string path = folder + name;
        if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) continue;
        if (g_remove(path.c_str()) != 0) {
            // Saved at once, since the calls that build the message may change errno. Files
            // removed before the failure stay removed.
            const int code = errno;
            return Error{errors::kFileAccess,
                         Compose(_("the sites' icons could not be removed: %1"), {g_strerror(code)})};
        }
        removed = true;
    }
    return removed;
}

std::string SiteIconsClearedReport(bool removed) { return removed ? _("Removed the sites' icons.\n") : std::string(); }

void ClearWebsiteData(std::function<void(Result<std::vector<SiteData>>)> done) {
    // A context made here shows no page: it leaves the sites' icons' database closed, for
    // ClearSiteIcons to remove.
    WebContextOptions options;
    // This counts only if no web context exists yet, as WebContext ignores the options of later
    // calls.
    options.siteIcons = false;
    WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(WebContext(options));
    auto* clearing = new Clearing{manager, {}, std::move(done)};
    webkit_website_data_manager_fetch(manager, WEBKIT_WEBSITE_DATA_ALL, nullptr, &Fetched, clearing);
}

}  // namespace quorvel
