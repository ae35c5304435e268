// Quorvel: a web browser built around a curated directory of web sites.
#include <glib-unix.h>

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "QuorvelConfig.h"
#include "app/ClearWebsiteDataCommand.h"
#include "app/CommandLine.h"
#include "app/QuorvelApplication.h"
#include "platform/AppFolder.h"
#include "platform/GtkDialogs.h"
#include "platform/KeyFileSettings.h"
#include "platform/Launcher.h"
#include "platform/UserFiles.h"

namespace {

quorvel::QuorvelApplication* runningApp = nullptr;

gboolean OnTerminate(gpointer) {
    // A session that ends closes the program exactly as the Exit command does. The sources only
    // dispatch from the application's main loop, when runningApp is set.
    if (runningApp) runningApp->RequestExit();
    return G_SOURCE_CONTINUE;
}

// Until a handler is in place SIGTERM ends the process by its default action, with nothing
// saved: it is installed before anything else. A mask inherited from the parent would hold the
// signal back for ever, so it is lifted once the handler exists.
void HandleTerminationSignals() {
    g_unix_signal_add(SIGTERM, OnTerminate, nullptr);
    g_unix_signal_add(SIGINT, OnTerminate, nullptr);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    HandleTerminationSignals();
    quorvel::QuorvelApplication::Options options;
    options.appId = quorvel::config::kAppId;
    // Tests run copies side by side, each under an id of its own.
    if (const char* testId = g_getenv("QUORVEL_TEST_APP_ID"); testId && *testId) options.appId = testId;
    // Our own options are taken out before GTK sees the command line.
    const quorvel::CommandLine line = quorvel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case quorvel::CommandLine::Action::Help: std::fputs(quorvel::CommandLineHelp().c_str(), stdout); return 0;
        case quorvel::CommandLine::Action::Version:
            std::printf("quorvel %d.%d.%d\n", quorvel::config::kVersionMajor, quorvel::config::kVersionMinor,
                        quorvel::config::kVersionRevision);
            return 0;
        case quorvel::CommandLine::Action::Error:
            std::fprintf(stderr, "quorvel: %s\nTry 'quorvel --help' for more information.\n", line.error.c_str());
            return quorvel::kExitUsage;
        case quorvel::CommandLine::Action::ClearWebsiteData: return quorvel::ClearWebsiteDataCommand(options.appId);
        case quorvel::CommandLine::Action::Run: break;
    }
    options.screenshot = line.screenshot;
    std::vector<char*> rest{argv[0]};
    // Options are gone; what is left are addresses, and one that begins with '-' (a file so
    // named) must not pass for an option in the copy that opens it.
    char endOfOptions[] = "--";
    if (!line.addresses.empty()) rest.push_back(endOfOptions);
    for (const std::string& address : line.addresses) rest.push_back(const_cast<char*>(address.c_str()));
    int restCount = static_cast<int>(rest.size());
    rest.push_back(nullptr);

    quorvel::GtkDialogs dialogs;
    quorvel::KeyFileSettings settings;
    quorvel::DesktopLauncher launcher;
    quorvel::Services services{dialogs, settings, quorvel::ApplicationFolder(), launcher, quorvel::UserDataFolder()};
    auto app = quorvel::QuorvelApplication::create(services, options);
    runningApp = app.get();
    // The single-instance test. When it fails (the name taken by a copy that does not answer),
    // GApplication would only print why on a console the user rarely has: it is said in a
    // message box, as any failure to start is. Registering here, before run(), is what run()
    // does first; the program name is set as run() would set it.
    if (!g_get_prgname()) {
        gchar* name = g_path_get_basename(argv[0]);
        g_set_prgname(name);
        g_free(name);
    }
    try {
        app->register_application();
    } catch (const Glib::Error& e) {
        const std::string text = quorvel::Error{e.code(), e.what()}.text();
        std::fprintf(stderr, "quorvel: %s\n", text.c_str());
        if (gtk_init_check(nullptr, nullptr)) {
            dialogs.MsgBox(text, quorvel::MsgButtons::OK, quorvel::MsgIcon::Exclamation, "Error Loading Program");
        }
        return quorvel::QuorvelApplication::kExitStartupFailed;
    }
    const int status = app->run(restCount, rest.data());
    return status != 0 ? status : app->exitStatus();
}
