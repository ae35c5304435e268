// Quorvel: a web browser built around a curated directory of web sites.
#include <glib-unix.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "QuorvelConfig.h"
#include "app/QuorvelApplication.h"
#include "platform/AppFolder.h"
#include "platform/GtkDialogs.h"
#include "platform/KeyFileSettings.h"
#include "platform/Launcher.h"

namespace {

gboolean OnTerminate(gpointer app) {
    // A session that ends closes the program exactly as the Exit command does.
    static_cast<quorvel::QuorvelApplication*>(app)->RequestExit();
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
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
    quorvel::DesktopLauncher launcher;
    quorvel::Services services{dialogs, settings, quorvel::ApplicationFolder(), launcher};
    auto app = quorvel::QuorvelApplication::create(services, options);
    g_unix_signal_add(SIGTERM, OnTerminate, app.get());
    g_unix_signal_add(SIGINT, OnTerminate, app.get());
    const int status = app->run(restCount, rest.data());
    return status != 0 ? status : app->exitStatus();
}
