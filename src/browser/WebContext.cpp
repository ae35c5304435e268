#include "browser/WebContext.h"

#include <webkit2/webkit2.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "browser/WebProcessMemory.h"
#include "platform/ChildProcesses.h"
#include "platform/PrivateFiles.h"

namespace quorvel {

namespace {

std::uint64_t MachineMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) : 0;
}

// The limit in force, in megabytes, for the one chosen (0: none); 0 when none is known.
unsigned WebProcessMemoryLimit(unsigned chosenMB) {
    return chosenMB ? chosenMB : WebProcessMemoryLimitMB(MachineMemory());
}

// The limits of the web processes, or nullptr to leave the engine's own (no limit is known).
WebKitMemoryPressureSettings* WebProcessMemorySettings(unsigned limit) {
    if (limit == 0) return nullptr;
    WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(settings, limit);
    // The strict threshold first: each must stay above the conservative one.
    webkit_memory_pressure_settings_set_strict_threshold(settings, kWebProcessStrictThreshold);
    webkit_memory_pressure_settings_set_conservative_threshold(settings, kWebProcessConservativeThreshold);
    webkit_memory_pressure_settings_set_kill_threshold(settings, kWebProcessKillThreshold);
    webkit_memory_pressure_settings_set_poll_interval(settings, kWebProcessMemoryPollSeconds);
    return settings;
}

// Our own look at the web processes' memory (see kWebProcessBackstopFactor), for the run.
constexpr gint64 kBackstopRescanUs = 500 * 1000;               // new processes are found this often
constexpr gint64 kEndedForMemoryUs = 5 * G_USEC_PER_SEC;       // how long an end is taken for ours
constexpr const char* kWebProcessCommand = "WebKitWebProces";  // the name as the system keeps it
struct MemoryBackstop {
    unsigned limitMB = 0;
    std::vector<pid_t> processes;
    gint64 scanned = 0;
    gint64 ended = 0;
};
MemoryBackstop backstop;

gboolean LookAtWebProcesses(gpointer) {
    const gint64 now = g_get_monotonic_time();
    if (backstop.scanned == 0 || now - backstop.scanned >= kBackstopRescanUs) {
        backstop.processes = DescendantProcesses(kWebProcessCommand);
        backstop.scanned = now;
    }
    for (const pid_t process : backstop.processes) {
        const auto resident = ResidentMemory(process);
        // The engine reports the end as a crash; the pages say why all the same.
        if (resident && PastMemoryBackstop(*resident, backstop.limitMB) && KillProcess(process, kWebProcessCommand))
            backstop.ended = now;
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

bool WebProcessEndedForMemoryLately() {
    return backstop.ended != 0 && g_get_monotonic_time() - backstop.ended < kEndedForMemoryUs;
}

std::string SiteIconsFolder() { return std::string(g_get_user_cache_dir()) + "/quorvel/icons"; }

WebKitWebContext* WebContext(const WebContextOptions& options) {
    static WebKitWebContext* const context = [&options] {
        // Named folders rather than WebKit's default, which follows the process name and so
        // would change with the name the program is started under.
        const std::string data = std::string(g_get_user_data_dir()) + "/quorvel";
        const std::string cache = std::string(g_get_user_cache_dir()) + "/quorvel";
        g_autoptr(WebKitWebsiteDataManager) manager = webkit_website_data_manager_new(
            "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
        // Tracking prevention, as the desktop's own browser has it: a site embedded in another is
        // kept from its cookies there, and cannot ask the user for them (requests are refused).
        webkit_website_data_manager_set_itp_enabled(manager, TRUE);
        const unsigned limit = WebProcessMemoryLimit(options.memoryLimitMB);
        g_autoptr(WebKitMemoryPressureSettings) memory = WebProcessMemorySettings(limit);
        if (limit != 0) {
            backstop.limitMB = limit;
            g_timeout_add(kWebProcessBackstopPollMs, &LookAtWebProcesses, nullptr);
        }
        auto* made = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                                     "memory-pressure-settings", memory, nullptr));
        webkit_web_context_set_sandbox_enabled(made, TRUE);
        // Sign-ins, history of visits and the cache are the user's alone, whatever the umask or
        // an earlier run left: the folders for the owner only, and the cookie store made (or
        // narrowed) before the engine opens it, since it would make it with the umask's mode.
        const std::string cookies = data + "/cookies.sqlite";
        const std::string icons = SiteIconsFolder();
        for (const Status& status :
             {EnsurePrivateFolder(data), EnsurePrivateFolder(cache),
              options.siteIcons ? EnsurePrivateFolder(icons) : Ok(), EnsurePrivateFile(cookies)}) {
            if (!status.ok()) g_warning("%s", status.error().description.c_str());
        }
        // The sites' icons, for the address box, the page windows and the history; kept with
        // the cache, which they are.
        if (options.siteIcons) webkit_web_context_set_favicon_database_directory(made, icons.c_str());
        // WebKit keeps cookies in memory unless told where to store them.
        webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(made), cookies.c_str(),
                                                     WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
        return made;
    }();
    return context;
}

}  // namespace quorvel
