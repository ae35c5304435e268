#include "platform/Launcher.h"

#include <gio/gio.h>

#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/GOwned.h"
#include "common/I18n.h"
#include "platform/WebSandbox.h"

namespace quorvel {

namespace {

Error ErrorFrom(const GError* error, const std::string& fallback) {
    return Error{errors::kFileAccess, error ? error->message : fallback};
}

// The report of one print command. The GIO callback owns it; the caller's PendingPrint only
// holds a cancellable that silences the report.
struct PrintJob {
    Launcher::PrintDone done;
    GObjectRef<GCancellable> cancellable;
    Error failure;  // when the command could not be started
};

class GioPendingPrint : public PendingPrint {
public:
    explicit GioPendingPrint(GObjectRef<GCancellable> cancellable) : cancellable_(std::move(cancellable)) {}
    ~GioPendingPrint() override { g_cancellable_cancel(cancellable_.get()); }

private:
    GObjectRef<GCancellable> cancellable_;
};

// Any text on stderr is the command's reason; a bare exit status says less, so it comes last.
std::string Refusal(GSubprocess* process, const char* errText) {
    std::string text = errText ? errText : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) return text;
    if (g_subprocess_get_if_signaled(process))
        return Compose(_("the print command was ended by signal %1"),
                       {std::to_string(g_subprocess_get_term_sig(process))});
    return Compose(_("the print command ended with status %1"),
                   {std::to_string(g_subprocess_get_exit_status(process))});
}

void PrintEnded(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<PrintJob> job(static_cast<PrintJob*>(data));
    // The reference the command was started with.
    g_autoptr(GSubprocess) process = G_SUBPROCESS(source);
    g_autofree char* errText = nullptr;
    g_autoptr(GError) error = nullptr;
    const gboolean ran = g_subprocess_communicate_utf8_finish(process, result, nullptr, &errText, &error);
    if (g_cancellable_is_cancelled(job->cancellable.get())) return;
    if (!ran) {
        job->done(ErrorFrom(error, _("the print command failed")));
    } else if (!g_subprocess_get_successful(process)) {
        job->done(Error{errors::kFileAccess, Refusal(process, errText)});
    } else {
        job->done(Ok());
    }
}

// Starts argv without waiting for it. Without G_SPAWN_DO_NOT_REAP_CHILD GLib forks twice, so the
// program is adopted by init and no zombie is left behind.
bool Spawn(const std::vector<std::string>& argv, GSpawnFlags flags, GError** error) {
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    return g_spawn_async(nullptr, args.data(), nullptr, flags, nullptr, nullptr, nullptr, error);
}

}  // namespace

const std::vector<std::vector<std::string>>& NetworkSettingsCommands() {
    static const std::vector<std::vector<std::string>> kCommands{
        {"gnome-control-center", "network"},
        {"nm-connection-editor"},
        {"systemsettings", "kcm_networkmanagement"},
    };
    return kCommands;
}

Status DesktopLauncher::OpenMail(const std::string& address) {
    // Only mail addresses: this is not a general "open anything" door for page content.
    if (g_ascii_strncasecmp(address.c_str(), "mailto:", 7) != 0)
        return Error{errors::kInvalidArgument, Compose(_("not a mail address: %1"), {address})};
    g_autoptr(GError) error = nullptr;
    if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error))
        return ErrorFrom(error, _("no mail program could be started"));
    return Ok();
}

Status DesktopLauncher::OpenWithDesktop(const std::string& address) {
    g_autofree char* scheme = g_uri_parse_scheme(address.c_str());
    // What the browser shows itself, or a file the desktop would run or open, is refused.
    static constexpr const char* kRefused[] = {"file", "http", "https", "data", "javascript", "about", "blob"};
    bool refused = !scheme;
    for (const char* own : kRefused) refused = refused || (scheme && g_ascii_strcasecmp(scheme, own) == 0);
    if (refused)
        return Error{errors::kInvalidArgument, Compose(_("not an address for another application: %1"), {address})};
    g_autoptr(GAppInfo) handler = g_app_info_get_default_for_uri_scheme(scheme);
    if (!handler) return Error{errors::kFileNotFound, Compose(_("no application opens %1 addresses"), {scheme})};
    g_autoptr(GError) error = nullptr;
    if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error))
        return ErrorFrom(error, _("the application could not be started"));
    return Ok();
}

std::unique_ptr<PendingPrint> DesktopLauncher::PrintTextFile(const std::string& path, PrintDone done) {
    // "--" ends lp's options, so no file name is ever taken for one.
    const char* argv[] = {"lp", "--", path.c_str(), nullptr};
    g_autoptr(GError) error = nullptr;
    GSubprocess* process = g_subprocess_newv(
        argv, static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
        &error);
    GObjectRef<GCancellable> cancellable(g_cancellable_new());
    auto* job = new PrintJob{std::move(done), Ref(cancellable.get()), {}};
    if (!process) {
        // Reported from the main loop like every other outcome, so callers see one order.
        job->failure = ErrorFrom(error, _("the print command could not be started"));
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            [](gpointer data) -> gboolean {
                auto* failed = static_cast<PrintJob*>(data);
                if (!g_cancellable_is_cancelled(failed->cancellable.get())) failed->done(failed->failure);
                return G_SOURCE_REMOVE;
            },
            job, [](gpointer data) { delete static_cast<PrintJob*>(data); });
        return std::make_unique<GioPendingPrint>(std::move(cancellable));
    }
    // Not cancelled through GIO: the command is left to finish and reaped; only its report is dropped.
    g_subprocess_communicate_utf8_async(process, nullptr, nullptr, PrintEnded, job);
    return std::make_unique<GioPendingPrint>(std::move(cancellable));
}

bool DesktopLauncher::OpenNetworkSettings() {
    for (const auto& command : networkCommands_) {
        if (command.empty()) continue;
        const auto flags =
            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
        if (Spawn(command, flags, nullptr)) return true;
    }
    return false;
}

Status DesktopLauncher::StartProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return Error{errors::kFileNotFound, _("No program to start")};
    g_autoptr(GError) error = nullptr;
    if (!Spawn(argv, G_SPAWN_DEFAULT, &error))
        return Error{errors::kFileNotFound, error ? error->message : Compose(_("Cannot start %1"), {argv[0]})};
    return Ok();
}

void LaunchMail(Launcher& launcher, Dialogs& dialogs, const std::string& target) {
    if (!launcher.OpenMail(target).ok())
        dialogs.MsgBox(_("Unable to launch your email program"), MsgButtons::OK, MsgIcon::Information, _("Error"));
}

void DesktopLauncher::TryWebSandbox(std::function<void(const Status&)> done) {
    quorvel::TryWebSandbox(kWebSandboxProgram, std::move(done));
}

}  // namespace quorvel
