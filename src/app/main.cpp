// Quorvel: a web browser built around a curated directory of web sites.
#include <glib-unix.h>

#include <pthread.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "QuorvelConfig.h"
#include "app/QuorvelApplication.h"
#include "platform/AppFolder.h"
#include "platform/GtkDialogs.h"
#include "platform/KeyFileSettings.h"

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
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    rest.push_back(nullptr);

    quorvel::GtkDialogs dialogs;
    quorvel::KeyFileSettings settings;
    quorvel::Services services{dialogs, settings, quorvel::ApplicationFolder()};
    auto app = quorvel::QuorvelApplication::create(services, options);
    runningApp = app.get();
    const int status = app->run(restCount, rest.data());
    return status != 0 ? status : app->exitStatus();
}
