#include "app/QuorvelApplication.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>

#include "app/CommandLine.h"
#include "app/ProgramWindows.h"
#include "app/SecondaryWindowCommands.h"
#include "app/frmSplash.h"
#include "app/frmUnload.h"
#include "browser/DownloadList.h"
#include "browser/SecondaryWindows.h"
#include "browser/SiteIcons.h"
#include "common/Compose.h"
#include "common/I18n.h"
#include "directory/Scramble.h"
#include "history/History.h"
#include "history/frmHistory.h"
#include "mainwindow/frmMain.h"
#include "platform/AppFolder.h"
#include "platform/DesktopEntry.h"
#include "platform/ProgramIcon.h"
#include "platform/UserFiles.h"
#include "platform/WebSandbox.h"
#include "platform/WindowLifetime.h"
#include "platform/WindowPicture.h"
#include "preferences/frmPreferences.h"
#include "search/frmSearch.h"
#include "uninstall/frmUninstall.h"

namespace quorvel {
namespace {

// How long one loading step may keep the main loop busy; between steps the splash repaints.
constexpr auto kLoadSlice = std::chrono::milliseconds(12);
constexpr unsigned kSplashDelayMs = 500;

void SetCursor(Gtk::Window* window, const char* name) {
    if (!window) return;
    if (auto gdkWindow = window->get_window()) {
        gdkWindow->set_cursor(name ? Gdk::Cursor::create(window->get_display(), name) : Glib::RefPtr<Gdk::Cursor>());
    }
}

std::string ProgramFileName() {
    const std::string exe = ExecutablePath();
    return exe.empty() ? "quorvel" : std::filesystem::path(exe).filename().string();
}

}  // namespace

Glib::RefPtr<QuorvelApplication> QuorvelApplication::create(Services& services, Options options) {
    return Glib::RefPtr<QuorvelApplication>(new QuorvelApplication(services, std::move(options)));
}

QuorvelApplication::QuorvelApplication(Services& services, Options options)
    : Gtk::Application(options.appId, (options.unique ? Gio::APPLICATION_FLAGS_NONE : Gio::APPLICATION_NON_UNIQUE) |
                                          Gio::APPLICATION_HANDLES_OPEN),
      services_(services),
      options_(std::move(options)) {
    if (Glib::get_application_name() != "Quorvel") Glib::set_application_name("Quorvel");
    signal_handle_local_options().connect(sigc::mem_fun(*this, &QuorvelApplication::OnLocalOptions), false);
    signal_shutdown().connect(sigc::mem_fun(*this, &QuorvelApplication::OnShutdown));
    search_ = std::make_unique<SearchWindowSlot>();
    historyWindow_ = std::make_unique<HistoryWindowSlot>();
    secondaryCommands_ = std::make_unique<SecondaryWindowCommands>(
        services_, *search_,
        SecondaryWindowCommands::Program{.mainWindow = [this]() -> frmMain* {
                                             return main_ && main_->get_visible() && !main_->Unloading() ? main_.get()
                                                                                                         : nullptr;
                                         },
                                         .windows = [this] { return windows_.get(); },
                                         .secondaryWindows = [this] { return secondaryWindows_.get(); },
                                         .mayEnd = [this] { return MayEnd(); },
                                         .showHistory = [this](frmBrows& from) { ShowHistory(&from); }});
    // Ctrl+Q in every browser window.
    add_action("quit", [this] { Quit(); });
    // The desktop entry's actions, from this start's command line or a later one's.
    add_action(kSearchAction, [this] { OpenFromDesktop(kSearchAction); });
    add_action(kEditHomePageAction, [this] { OpenFromDesktop(kEditHomePageAction); });
}

QuorvelApplication::~QuorvelApplication() = default;

frmBrows* QuorvelApplication::FrontSecondaryWindow() {
    if (!secondaryWindows_) return nullptr;
    // The application lists its windows most recently focused first.
    for (Gtk::Window* w : get_windows()) {
        if (w->get_visible() && secondaryWindows_->IsOpen(w)) return static_cast<frmBrows*>(w);
    }
    return nullptr;
}

void QuorvelApplication::on_activate() {
    // A second start arrives here in the running copy: bring it to the front, nothing more. Once
    // the main window has closed, the copy runs on in its secondary windows, and one of them is
    // what the second start finds.
    if (started_) {
        if (main_ && main_->get_visible()) {
            main_->present();
        } else if (frmBrows* window = FrontSecondaryWindow()) {
            window->present();
        }
        return;
    }
    started_ = true;
    Main();
}

int QuorvelApplication::OnLocalOptions(const Glib::RefPtr<Glib::VariantDict>&) {
    if (options_.registerCopy) {
        if (const int status = options_.registerCopy(); status >= 0) return status;
    } else {
        try {
            register_application();
        } catch (const Glib::Error& e) {
            g_printerr("quorvel: %s\n", e.what().c_str());
            return kExitStartupFailed;
        }
    }
    // A desktop action: the running copy opens its window and this start has done its part;
    // without one, this start runs and opens the window once it has loaded.
    if (!options_.windowAction.empty()) {
        activate_action(options_.windowAction);
        return is_remote() ? 0 : -1;
    }
    if (!options_.address.empty()) {
        // To the running copy, or to this one, which starts with it; either way the start's
        // command line has been dealt with.
        open(Gio::File::create_for_uri(options_.address));
        return 0;
    }
    return -1;  // GApplication activates this copy, or the running one
}

void QuorvelApplication::on_open(const type_vec_files& files, const Glib::ustring&) {
    activate();
    if (!files.empty()) OpenAddress(files.front()->get_uri());
}

void QuorvelApplication::OpenAddress(const std::string& address) {
    if (main_ && main_->get_visible() && !main_->Unloading()) {
        main_->pane().Navigate(address);
        main_->present();
    } else if (main_ && !main_->Unloading()) {
        pendingAddress_ = address;  // still starting
    } else if (frmBrows* window = FrontSecondaryWindow()) {
        // The main window has closed: kept for a load that never comes, the address would be
        // lost; opened in the front window, it would take that window's page (a form half
        // filled) away. It gets a window of its own.
        secondaryWindows_->OpenAddress(window->browser(), address).present();
    } else if (!main_) {
        pendingAddress_ = address;
    }
}

void QuorvelApplication::OpenFromDesktop(const std::string& action) {
    // A question or a modal window is waiting for its answer: the window follows it, as it
    // would follow a click there.
    if (NestedLoop::Running()) {
        WhenOutermost([this, action] {
            if (!shutDown_) OpenFromDesktop(action);
        });
        return;
    }
    if (windows_) {
        if (action == kSearchAction)
            windows_->ShowSearch();
        else
            windows_->ShowEditor();
    } else if (main_ ? !main_->Unloading() : !secondaryWindows_) {
        pendingAction_ = action;  // still starting: once the main window has loaded
    } else if (frmBrows* window = FrontSecondaryWindow()) {
        // The main window has closed, and the directory and the editor with it.
        window->present();
    }
}

void QuorvelApplication::Main() {
    UseProgramClass();
    // Only a new installation folder (or none recorded) counts as the first start, so the
    // desktop entry is made once per installation and a deleted one is left deleted.
    const std::string recorded = services_.settings.GetSetting(kAppName, kSectionRegistration, kKeyPath, "");
    auto previous = UnscrambleFromSettings(recorded);
    firstStart_ = recorded.empty() || !previous || previous.value() != services_.appFolder;

    auto stored = ScrambleForSettings(services_.appFolder);
    Status written = stored ? services_.settings.SaveSetting(kAppName, kSectionRegistration, kKeyPath, stored.value())
                            : Status(stored.error());
    if (!written) {
        FailStartup(_("QVL: REG ERROR"), written.error());
        return;
    }
    // The rest of what start-up writes waits until the splash is on screen (WriteStartupFiles).
    startupFilesDue_ = true;

    splash_ = std::make_unique<frmSplash>();
    add_window(*splash_);
    splash_->show();
    SetCursor(splash_.get(), "wait");
    // The web engine ends the whole program when its sandbox cannot start. The sandbox is tried
    // while the splash shows, and no web view is made before it has answered.
    services_.launcher.TryWebSandbox([this](const Status& sandbox) { SandboxTried(sandbox); });
    // The web engine takes longer to start (its processes, then the page) than the splash is
    // shown, so it starts under the splash: once the splash has been painted, the main window is
    // made hidden and its start page begins to load. The user sees the same start-up, only the
    // page is ready when the window appears.
    splashPainted_ = splash_->signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>&) {
            splashPainted_.disconnect();
            earlyMain_ = Glib::signal_idle().connect(sigc::track_obj(
                [this] {
                    AfterSandboxTrial([this] { CreateMainWindow(); });
                    return false;
                },
                *this));
            return false;
        },
        true);
    // Every step ends with the application: a later run in this process never sees them.
    splashTimer_ = Glib::signal_timeout().connect(
        sigc::track_obj(
            [this] {
                Glib::signal_idle().connect_once(sigc::track_obj(
                    [this] {
                        AfterSandboxTrial([this] {
                            CreateMainWindow();
                            loader_ = std::make_unique<DirectoryLoader>(services_.appFolder);
                            if (auto opened = loader_->Open(); !opened) {
                                FailStartup(_("QVL: TreeLoad Error"), opened.error());
                                return;
                            }
                            loadIdle_ =
                                Glib::signal_idle().connect(sigc::mem_fun(*this, &QuorvelApplication::LoadStep));
                        });
                    },
                    *this));
                return false;  // the timer fires once
            },
            *this),
        kSplashDelayMs);
}

void QuorvelApplication::WriteStartupFiles() {
    if (!startupFilesDue_) return;
    startupFilesDue_ = false;
    // The user's own start page, from the installation's default the first time.
    if (services_.HomeFolder() != services_.appFolder) {
        if (Status made = EnsureUserHomePage(services_.appFolder, services_.HomeFolder()); !made)
            homePageNotMade_ = made.error();
    }
    // A copy of the installation's own desktop entry, with its translated name, comment and icon.
    if (firstStart_)
        (void)MakeShortcut(services_.appFolder + ProgramFileName(), "Desktop", "Quorvel",
                           InstalledDesktopEntry(services_.appFolder));
}

void QuorvelApplication::AfterSandboxTrial(std::function<void()> step) {
    switch (sandbox_) {
        case SandboxTrial::Passed: step(); break;
        case SandboxTrial::Running: afterSandbox_.push_back(std::move(step)); break;
        case SandboxTrial::Failed: break;  // the start has ended
    }
}

void QuorvelApplication::SandboxTried(const Status& sandbox) {
    if (sandbox_ != SandboxTrial::Running || shutDown_) return;
    if (!sandbox) {
        // Never a page without the sandbox: the start ends, saying why.
        sandbox_ = SandboxTrial::Failed;
        afterSandbox_.clear();
        const std::string reason = sandbox.error().description;
        g_printerr("%s", Compose(_("quorvel: the web sandbox cannot start (%1): Quorvel cannot show web pages here, "
                                   "and shows none without it.\n"),
                                 {reason})
                             .c_str());
        // Translators: %1 is the sandbox's own message, %2 the sandbox program.
        FailStartup(_("Error Loading Program"),
                    Error{sandbox.error().number,
                          Compose(_("Quorvel cannot show web pages here: the sandbox that keeps web pages apart from "
                                    "the rest of the computer cannot start (%1). Quorvel shows no page without "
                                    "it.\n\nThe sandbox is bubblewrap (%2). It needs a system that lets it make "
                                    "namespaces and mounts of its own, which a chroot or a restricted container may "
                                    "not."),
                                  {reason, kWebSandboxProgram})});
        return;
    }
    sandbox_ = SandboxTrial::Passed;
    for (auto& step : std::exchange(afterSandbox_, {})) step();
}

void QuorvelApplication::CreateMainWindow() {
    splashPainted_.disconnect();
    earlyMain_.disconnect();
    if (main_) return;
    // Before the main window, which opens the user's start page and shows the icon.
    WriteStartupFiles();
    UseProgramIcon(services_.appFolder);
    // With the first page, which makes the web context: its downloads are served from the start.
    // Beside the user's home.htm ($XDG_DATA_HOME/quorvel/), opened on its worker meanwhile.
    history_ = std::make_unique<History>(services_.HomeFolder());
    history_->opened = [this](const HistoryOpening& opening) { TellHistoryOpening(HistoryOpeningMessage(opening)); };
    history_->writeFailed = [](const Error& error) {
        g_warning("a visit could not be written to the history: %s", error.description.c_str());
    };
    siteIcons_ = std::make_unique<SiteIcons>();
    downloads_ = std::make_unique<DownloadList>(options_.saveDialogs ? *options_.saveDialogs : saveDialogs_);
    downloads_->SetWindowChooser([this](const WebBrowser& leaving) { return WindowForDownloads(leaving); });
    secondaryWindows_ = std::make_unique<SecondaryWindows>(*secondaryCommands_, downloads_.get(),
                                                           SecondaryWindows::Clock{}, history_.get(), siteIcons_.get());
    main_ = std::make_unique<frmMain>(
        services_, PaneLinks{secondaryWindows_.get(), downloads_.get(), history_.get(), siteIcons_.get()});
    main_->SetHost(this);
    add_window(*main_);
    startPageLoaded_ = main_->signal_page_loaded().connect([this](const std::string&) {
        startPageDone_ = true;
        startPageLoaded_.disconnect();
    });
    main_->OpenStartPage();
}

bool QuorvelApplication::LoadStep() {
    const auto start = std::chrono::steady_clock::now();
    DirectoryLoader::Progress progress = DirectoryLoader::Progress::More;
    while (progress == DirectoryLoader::Progress::More && std::chrono::steady_clock::now() - start < kLoadSlice) {
        progress = loader_->Load(1024);
    }
    if (progress == DirectoryLoader::Progress::Failed) {
        FailStartup(_("QVL: TreeLoad Error"), loader_->error());
        return false;
    }
    if (progress == DirectoryLoader::Progress::More) {
        splash_->SetInfo(Compose(_("**Now Loading Categories: %1"), {loader_->CurrentCategory()}));
        return true;
    }
    splash_->SetInfo(_("Starting Quorvel"));
    FinishLoad();
    return false;
}

void QuorvelApplication::FinishLoad() {
    SetCursor(splash_.get(), nullptr);
    splash_->hide();
    remove_window(*splash_);
    DirectoryTree tree = loader_->TakeTree();
    loader_.reset();
    main_->Load(std::move(tree));
    if (!pendingAddress_.empty()) main_->pane().Navigate(std::exchange(pendingAddress_, std::string()));
    // Last step of the main window's load: the home page editor, loaded hidden for the run.
    windows_ = std::make_unique<ProgramWindows>(services_, *main_, *search_, [this] { ShowHistory(nullptr); });
    windows_->signal_uninstall().connect([this] { Uninstall(); });
    // The splash goes once the main window holds the application alive.
    DestroyLater(std::move(splash_));
    if (!options_.screenshot.empty()) ScheduleScreenshot();
    // Said over the window whose start page it leaves missing; nothing is left half made, so the
    // next start tries again.
    if (homePageNotMade_ && main_ && main_->get_visible()) {
        const Error error = *std::exchange(homePageNotMade_, std::nullopt);
        services_.dialogs.MsgBox(Compose(_("Your personal home page could not be made from the default page.\n\n%1\n\n"
                                           "Quorvel tries again the next time it starts."),
                                         {error.description}),
                                 MsgButtons::OK, MsgIcon::Exclamation, _("Home Page Not Saved"));
    }
    // A history set aside while the splash showed is told over the window now.
    TellHistoryOpening({});
    if (!pendingAction_.empty()) OpenFromDesktop(std::exchange(pendingAction_, std::string()));
    mainShown_.emit();
}

void QuorvelApplication::ScheduleScreenshot() {
    // Once the start page has loaded (or after a deadline, should it never load), give the
    // window a moment to paint, take the picture and close as the Exit command does.
    auto take = std::make_shared<std::function<void()>>();
    auto done = std::make_shared<bool>(false);
    *take = [this, done] {
        if (*done) return;
        *done = true;
        Glib::signal_timeout().connect_once(
            sigc::track_obj(
                [this] {
                    if (!main_) return;
                    if (auto failure = WriteWindowPicture(*main_, options_.screenshot)) {
                        g_printerr("%s", Compose(_("quorvel: no picture of the main window was written to %1: %2\n"),
                                                 {options_.screenshot, *failure})
                                             .c_str());
                        exitStatus_ = kExitStartupFailed;
                    }
                    RequestExit();
                },
                *this),
            1000);
    };
    // The start page began loading under the splash and may be there already.
    if (startPageDone_) {
        (*take)();
        return;
    }
    screenshotLoaded_ = main_->signal_page_loaded().connect([take](const std::string&) { (*take)(); });
    Glib::signal_timeout().connect_once(sigc::track_obj([take] { (*take)(); }, *this), 20000);
}

void QuorvelApplication::FailStartup(const std::string& title, const Error& error) {
    if (splash_) SetCursor(splash_.get(), nullptr);
    if (splash_) splash_->hide();
    services_.dialogs.MsgBox(error.text(), MsgButtons::OK, MsgIcon::Exclamation, title);
    exitStatus_ = kExitStartupFailed;
    loadIdle_.disconnect();
    splashPainted_.disconnect();
    earlyMain_.disconnect();
    for (Gtk::Window* w : get_windows()) remove_window(*w);
    quit();
}

}  // namespace quorvel
