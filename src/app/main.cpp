// Quorvel: a web browser built around a curated directory of web sites.
#include <cstdio>
#include <string>
#include <vector>

#include "QuorvelConfig.h"
#include "app/ClearWebsiteDataCommand.h"
#include "app/CommandLine.h"
#include "app/QuorvelApplication.h"
#include "app/TerminationSignals.h"
#include "platform/AppFolder.h"
#include "platform/GtkDialogs.h"
#include "platform/KeyFileSettings.h"
#include "platform/Launcher.h"
#include "platform/SessionBus.h"
#include "platform/UserFiles.h"

int main(int argc, char** argv) {
    // Until a handler is in place SIGTERM ends the process by its default action, with nothing
    // saved: it is installed before anything else.
    quorvel::TerminationSignals signals;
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
    options.packageManaged = QUORVEL_PACKAGE_MANAGED;
    // A picture is taken of this start's own window: handed to a running copy, the option would
    // be lost and no picture written.
    if (!options.screenshot.empty()) options.unique = false;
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
    signals.SetHandler([&app] { app->EndSession(); });
    // The single-instance test. When it fails (the name taken by a copy that does not answer),
    // GApplication would only print why on a console the user rarely has: it is said in a
    // message box, as any failure to start is. Registering here, before run(), is what run()
    // does first. The program name is the application id: the windows' class and the Wayland
    // application id are made from it, and the desktop entry is named after it.
    g_set_prgname(quorvel::config::kAppId);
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
    // Without a session bus GApplication registers without it: this copy is then neither found
    // by a later start nor finds a running one. The program still starts, and says why.
    if (!app->get_dbus_connection()) {
        const std::string address = quorvel::DoWithoutSessionBus();
        std::fprintf(stderr,
                     "quorvel: the session bus cannot be reached (%s); Quorvel starts without it, so a later "
                     "start will not find this copy.\n",
                     address.empty() ? "none named" : address.c_str());
    }
    const int status = app->run(restCount, rest.data());
    return status != 0 ? status : app->exitStatus();
}
