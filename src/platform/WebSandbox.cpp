/*
 * Finds out whether a sandbox can start here by running one around a trivial command and passing
 * the outcome to a callback. Answers known at once go through an idle source; otherwise a
 * heap-allocated Trial travels with the running process, and a timer kills the process at the
 * deadline. Both a normal end and a kill finish in Ended, which makes the single report and frees
 * the Trial. All of it depends on a running main loop.
 */
#include "platform/WebSandbox.h"

#include <gio/gio.h>

#include <memory>
#include <utility>

#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"

namespace quorvel {
namespace {

// State of one running trial, shared by the timer and Ended. Its destructor cancels a timer that
// has not fired, so the timer cannot reach a deleted Trial, and drops the process reference it
// owns.
struct Trial {
    std::function<void(const Status&)> done;
    GSubprocess* process = nullptr;
    std::chrono::milliseconds deadline;
    guint timer = 0;
    bool late = false;
    ~Trial() {
        if (timer) g_source_remove(timer);
        if (process) g_object_unref(process);
    }
};

Error TrialError(const std::string& reason) { return Error{errors::kFileAccess, reason}; }

void Ended(GObject*, GAsyncResult* result, gpointer data) {
    // Takes ownership back from the asynchronous call, so each return below frees the trial after
    // done has run.
    const std::unique_ptr<Trial> trial(static_cast<Trial*>(data));
    g_autofree char* errText = nullptr;
    g_autoptr(GError) error = nullptr;
    const gboolean ran = g_subprocess_communicate_utf8_finish(trial->process, result, nullptr, &errText, &error);
    // Checked first because a killed process also completes the call normally and would otherwise
    // be reported as ended by a signal.
    if (trial->late) {
        // Rounded up to whole seconds: a deadline of 1500 ms is reported as 2, and one under a
        // second as 1 rather than 0.
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(trial->deadline).count();
        trial->done(TrialError(Compose(_("the sandbox did not start within %1 seconds"), {std::to_string(seconds)})));
        return;
    }
    if (!ran) {
        trial->done(TrialError(error ? error->message : _("the sandbox could not be started")));
        return;
    }
    if (g_subprocess_get_successful(trial->process)) {
        trial->done(Ok());
        return;
    }
    // Trailing line ends are cut off, so output of nothing but newlines counts as no message and
    // gets the signal or status text instead.
    std::string text = errText ? errText : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.empty()) {
        // The signal is asked about first, as an exit status exists only for a process that exited
        // by itself.
        text = g_subprocess_get_if_signaled(trial->process)
                   ? Compose(_("the sandbox was ended by signal %1"),
                             {std::to_string(g_subprocess_get_term_sig(trial->process))})
                   : Compose(_("the sandbox ended with status %1"),
                             {std::to_string(g_subprocess_get_exit_status(trial->process))});
    }
    trial->done(TrialError(text));
}

}  // namespace

void TryWebSandbox(const std::string& program, std::function<void(const Status&)> done,
                   std::chrono::milliseconds deadline) {
    // Delivers an answer that is already known from the main loop, so done never runs before
    // TryWebSandbox has returned. The heap pair keeps callback and status alive until then, and
    // the source's destroy function deletes it.
    auto answerLater = [](std::function<void(const Status&)> answer, Status status) {
        auto* pending = new std::pair<std::function<void(const Status&)>, Status>(std::move(answer), std::move(status));
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                auto* p = static_cast<std::pair<std::function<void(const Status&)>, Status>*>(data);
                p->first(p->second);
                return G_SOURCE_REMOVE;
            },
            pending,
            [](gpointer data) { delete static_cast<std::pair<std::function<void(const Status&)>, Status>*>(data); });
    };
    // The engine leaves the sandbox to Flatpak inside it, and to Snap's confinement.
    if (g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS) || g_getenv("SNAP") != nullptr) {
        answerLater(std::move(done), Ok());
        return;
    }
    // What the engine asks of its sandbox, less what only its own programs need: the mounts and
    // namespaces are what fails where the sandbox cannot start (a chroot, a container without the
    // rights, user namespaces switched off).
    const char* argv[] = {program.c_str(),
                          "--unshare-uts",
                          "--unshare-pid",
                          "--unshare-ipc",
                          "--unshare-net",
                          "--die-with-parent",
                          "--ro-bind",
                          "/",
                          "/",
                          "--dev",
                          "/dev",
                          "--proc",
                          "/proc",
                          "--tmpfs",
                          "/tmp",
                          "--",
                          "true",
                          nullptr};
    g_autoptr(GError) error = nullptr;
    GSubprocess* process = g_subprocess_newv(
        argv, static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
        &error);
    if (!process) {
        answerLater(std::move(done),
                    TrialError(Compose(_("%1 cannot be started: %2"), {program, error ? error->message : ""})));
        return;
    }
    // Trial takes over the reference from g_subprocess_newv and stays alive until Ended deletes
    // it.
    auto* trial = new Trial{std::move(done), process, deadline};
    // A sandbox that never starts would hold the start-up for ever: it is ended at the deadline.
    trial->timer = g_timeout_add(
        static_cast<guint>(deadline.count()),
        [](gpointer data) -> gboolean {
            auto* waiting = static_cast<Trial*>(data);
            // Returning G_SOURCE_REMOVE ends this source, so the id is cleared to keep the
            // destructor from removing it a second time. The trial is not deleted here: the kill
            // makes the pending call complete, and Ended still needs it.
            waiting->timer = 0;
            waiting->late = true;
            g_subprocess_force_exit(waiting->process);
            return G_SOURCE_REMOVE;
        },
        trial);
    // Collects stderr while waiting for the end, so a long message cannot block the process on a
    // full pipe.
    g_subprocess_communicate_utf8_async(process, nullptr, nullptr, Ended, trial);
}

}  // namespace quorvel
