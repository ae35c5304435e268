// Quorvel: a web browser built around a curated directory of web sites.
#include <cstdio>
#include <string>
#include <vector>

#include "QuorvelConfig.h"
#include "app/ClearWebsiteDataCommand.h"
#include "app/CommandLine.h"
#include "app/CommandLineAddress.h"
#include "app/QuorvelApplication.h"
#include "app/TerminationSignals.h"
#include "common/Compose.h"
#include "common/I18n.h"
#include "platform/AppFolder.h"
#include "platform/GtkDialogs.h"
#include "platform/KeyFileSettings.h"
#include "platform/Launcher.h"
#include "platform/SessionBus.h"
#include "platform/Translations.h"
#include "platform/UserFiles.h"

namespace {

// Registers the application (the single-instance test, under the id in force once the command
// line has been read): -1 when the start goes on, else the status it ends with. When it fails
// (the name taken by a copy that does not answer), GApplication would only print why on a
// console the user rarely has: it is said in a message box, as any failure to start is.
int RegisterCopy(quorvel::QuorvelApplication& app, quorvel::GtkDialogs& dialogs, quorvel::TerminationSignals& signals) {
    // GApplication's own connection to the session bus waits for ever for a bus that takes the
    // connection and never answers: the bus is asked first, within a deadline, and the end of the
    // session is heard meanwhile (nothing has started that would need closing: it simply ends the
    // start).
    bool ended = false;
    signals.SetHandler([&ended] { ended = true; });
    const quorvel::SessionBusAnswer bus =
        quorvel::AskSessionBus(quorvel::kSessionBusDeadline, [&ended] { return ended; });
    signals.SetHandler([&app] { app.EndSession(); });
    if (bus.state == quorvel::SessionBusAnswer::State::Stopped) return 0;
    bool doneWithout = false;
    if (bus.state != quorvel::SessionBusAnswer::State::Answered) {
        quorvel::DoWithoutSessionBus();
        doneWithout = true;
        const std::string address = bus.address.empty() ? _("none named") : bus.address;
        const std::string text =
            bus.state == quorvel::SessionBusAnswer::State::Silent
                // Translators: %1 is the bus's address, %2 a number of seconds.
                ? quorvel::Compose(_("quorvel: the session bus (%1) did not answer within %2 seconds; Quorvel "
                                     "starts without it, so a later start will not find this copy.\n"),
                                   {address, std::to_string(quorvel::kSessionBusDeadline.count())})
                : quorvel::Compose(_("quorvel: the session bus cannot be reached (%1); Quorvel starts "
                                     "without it, so a later start will not find this copy.\n"),
                                   {address});
        std::fputs(text.c_str(), stderr);
    }
    try {
        app.register_application();
    } catch (const Glib::Error& e) {
        const std::string text = quorvel::Error{e.code(), e.what()}.text();
        std::fprintf(stderr, "quorvel: %s\n", text.c_str());
        if (gtk_init_check(nullptr, nullptr)) {
            dialogs.MsgBox(text, quorvel::MsgButtons::OK, quorvel::MsgIcon::Exclamation, _("Error Loading Program"));
        }
        return quorvel::QuorvelApplication::kExitStartupFailed;
    }
    // Without a session bus GApplication registers without it: this copy is then neither found
    // by a later start nor finds a running one. The program still starts, and says why.
    if (!app.get_dbus_connection() && !doneWithout) {
        const std::string address = quorvel::DoWithoutSessionBus();
        std::fputs(quorvel::Compose(_("quorvel: the session bus cannot be reached (%1); Quorvel starts "
                                      "without it, so a later start will not find this copy.\n"),
                                    {address.empty() ? _("none named") : address})
                       .c_str(),
                   stderr);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    // Until a handler is in place SIGTERM ends the process by its default action, with nothing
    // saved: it is installed before anything else.
    quorvel::TerminationSignals signals;
    quorvel::StartTranslations(quorvel::ApplicationFolder(), quorvel::config::kLocaleFromAppFolder);
    const quorvel::CommandLine line = quorvel::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case quorvel::CommandLine::Action::Help: std::fputs(quorvel::CommandLineHelp().c_str(), stdout); return 0;
        case quorvel::CommandLine::Action::Version:
            std::printf("quorvel %d.%d.%d\n", quorvel::config::kVersionMajor, quorvel::config::kVersionMinor,
                        quorvel::config::kVersionRevision);
            return 0;
        case quorvel::CommandLine::Action::Error:
            std::fputs(quorvel::UsageMessage(line.error).c_str(), stderr);
            return quorvel::kExitUsage;
        case quorvel::CommandLine::Action::ClearWebsiteData:
            return quorvel::ClearWebsiteDataCommand(line.appId.empty() ? quorvel::config::kAppId : line.appId);
        case quorvel::CommandLine::Action::Run: break;
    }
    quorvel::QuorvelApplication::Options options;
    options.appId = line.appId.empty() ? quorvel::config::kAppId : line.appId;
    // Only the first address that can be opened is; the ones before it are refused, each saying
    // why. Asked to open something and given nothing that can be opened, the start fails and says
    // so by its status, whether it would have been the running copy or joined one, which is left
    // as it was.
    const std::string cwd = Glib::get_current_dir();
    for (const std::string& argument : line.addresses) {
        if (auto address = quorvel::CommandLineAddress(argument, cwd)) {
            options.address = *address;
            break;
        }
        std::fputs(quorvel::Compose(_("quorvel: not a web address, file address or file: %1\n"), {argument}).c_str(),
                   stderr);
    }
    if (!line.addresses.empty() && options.address.empty()) {
        std::fputs(_("quorvel: none of the addresses given can be opened.\n"), stderr);
        return quorvel::kExitUsage;
    }
    options.windowAction = line.windowAction;
    options.screenshot = line.screenshot;
    // A picture is taken of this start's own window: handed to a running copy, the option would
    // be lost and no picture written.
    options.unique = options.screenshot.empty();
    options.packageManaged = QUORVEL_PACKAGE_MANAGED;

    quorvel::GtkDialogs dialogs;
    quorvel::KeyFileSettings settings;
    quorvel::DesktopLauncher launcher;
    quorvel::Services services{dialogs, settings, quorvel::ApplicationFolder(), launcher, quorvel::UserDataFolder()};
    Glib::RefPtr<quorvel::QuorvelApplication> app;
    options.registerCopy = [&app, &dialogs, &signals] { return RegisterCopy(*app.get(), dialogs, signals); };
    app = quorvel::QuorvelApplication::create(services, options);
    signals.SetHandler([&app] { app->EndSession(); });
    // The program name is the application id: the windows' class and the Wayland application
    // id are made from it, and the desktop entry is named after it.
    g_set_prgname(quorvel::config::kAppId);
    // The command line has been read: GApplication is given the program's name alone.
    const int status = app->run(1, argv);
    return status != 0 ? status : app->exitStatus();
}
