// Uninstall Quorvel: the separate uninstaller, whose only window is frmUninstall.
#include <gtkmm.h>

#include <memory>
#include <string>

#include "QuorvelConfig.h"
#include "common/I18n.h"
#include "platform/AppFolder.h"
#include "platform/GtkDialogs.h"
#include "platform/KeyFileSettings.h"
#include "platform/Launcher.h"
#include "platform/ProgramIcon.h"
#include "platform/Translations.h"
#include "uninstall/frmUninstall.h"

int main(int argc, char** argv) {
    quorvel::StartTranslations(quorvel::ApplicationFolder(), quorvel::config::kLocaleFromAppFolder);
    const std::string appId = std::string(quorvel::config::kAppId) + ".Uninstall";
    // Its message boxes are grouped under its own desktop entry, which is named after this id.
    g_set_prgname(appId.c_str());
    quorvel::GtkDialogs dialogs;
    quorvel::KeyFileSettings settings;
    quorvel::DesktopLauncher launcher;
    quorvel::Services services{dialogs, settings, quorvel::ApplicationFolder(), launcher};

    auto app = Gtk::Application::create(appId, Gio::APPLICATION_NON_UNIQUE);
    Glib::set_application_name(_("Uninstall Quorvel"));
    std::unique_ptr<quorvel::frmUninstall> form;
    app->signal_activate().connect([&] {
        quorvel::UseProgramIcon(services.appFolder);
        quorvel::UninstallOptions options;
        // Whichever installation ran last and wrote "Path", this one removes its own.
        options.ownFolder = services.appFolder;
        options.packageManaged = QUORVEL_PACKAGE_MANAGED;
        form = std::make_unique<quorvel::frmUninstall>(services, std::move(options));
        // No other window to unload: the procedure goes straight on.
        form->Load(nullptr);
    });
    return app->run(argc, argv);
}
