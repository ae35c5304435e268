#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/GOwned.h"
#include "directory/DirectoryLoader.h"
#include "mainwindow/MainWindowHost.h"
#include "platform/SaveDialogs.h"
#include "platform/Services.h"

namespace quorvel {

class DownloadList;
class frmBrows;
class frmMain;
class frmSplash;
class frmUnload;
class frmUninstall;
class History;
class HistoryWindowSlot;
class SiteIcons;
class ProgramWindows;
class SearchWindowSlot;
class SecondaryWindowCommands;
class SecondaryWindows;
class WebBrowser;

// The program's life cycle: one running copy, the splash window while the directory loads, the
// main window, and the orderly close through the shut-down notice.
class QuorvelApplication : public Gtk::Application, private MainWindowHost {
public:
    struct Options {
        std::string appId;
        bool unique = true;      // false: no single-instance test (a --screenshot run, tests)
        std::string screenshot;  // write a picture of the main window, then close
        // What the start's command line asks for (CommandLine.h): an address to open (as
        // CommandLineAddress gives it), or a desktop action (kSearchAction, kEditHomePageAction),
        // in the running copy when there is one. Neither: the running copy comes to the front.
        std::string address;
        std::string windowAction;
        // How the start registers this copy (the single-instance test): -1 when it goes on, else
        // the status the start ends with. Empty: GApplication's own registration.
        std::function<int()> registerCopy;
        std::function<void()> endProcess;    // how the uninstaller ends the process; empty: at once
        bool packageManaged = false;         // a package build: the uninstaller leaves the files alone
        SaveDialogs* saveDialogs = nullptr;  // where a download asks to go; null: GTK's save dialog
    };

    static Glib::RefPtr<QuorvelApplication> create(Services& services, Options options);
    ~QuorvelApplication() override;

    frmMain* mainWindow() { return main_.get(); }
    frmSplash* splash() { return splash_.get(); }
    // What the program holds for the whole run, from the main window's making on: the secondary
    // browser windows and the downloads (null before); and the search window's slot.
    SecondaryWindows* secondaryWindows() { return secondaryWindows_.get(); }
    SearchWindowSlot& searchWindow() { return *search_; }
    // The history of visited pages, from the main window's making on (null before), and the
    // History window's slot.
    History* history() { return history_.get(); }
    HistoryWindowSlot& historyWindow() { return *historyWindow_; }
    DownloadList* downloads() { return downloads_.get(); }

    // Closes the program exactly as the Exit command does, once no nested loop is running.
    void RequestExit();
    // The session is ending (SIGTERM, SIGHUP, SIGINT): every box and modal window closes as its
    // Cancel or No, the main window's shut-down sequence runs, then every window that Exit
    // leaves open closes, and the program ends with status 0. Downloads still running are
    // cancelled without a question.
    void EndSession();
    // Ctrl+Q ("app.quit", in every window): the session's end at the user's word, once the user
    // has agreed to cancel the downloads still running (MayEnd).
    void Quit();
    // Whether the program may end now: true when no download is receiving, else the user's
    // answer to whether to cancel them.
    [[nodiscard]] bool MayEnd();

    // Raised once the main window is visible, and when the close has finished.
    sigc::signal<void()>& signal_main_window_shown() { return mainShown_; }
    sigc::signal<void()>& signal_closed() { return closed_; }

    // Start-up failures end the program with this exit status.
    static constexpr int kExitStartupFailed = 1;
    [[nodiscard]] int exitStatus() const { return exitStatus_; }

protected:
    QuorvelApplication(Services& services, Options options);
    void on_activate() override;
    // The address of this start's command line, or of a later start's, handed to this copy.
    void on_open(const type_vec_files& files, const Glib::ustring& hint) override;

private:
    // Registers this copy and hands the start's address or desktop action to the running copy,
    // which may be this one.
    int OnLocalOptions(const Glib::RefPtr<Glib::VariantDict>& options);
    void OnShutdown();
    void Main();
    // The user's start page and, on the first start of an installation, the desktop entry:
    // written once the splash is up, or at the end of a start ended before that.
    void WriteStartupFiles();
    // Runs step once the web sandbox has been found to start (at once when it has been), never
    // when it cannot: nothing that makes a web view runs before.
    void AfterSandboxTrial(std::function<void()> step);
    void SandboxTried(const Status& sandbox);
    void CreateMainWindow();
    bool LoadStep();
    void FinishLoad();
    void ScheduleScreenshot();
    void FailStartup(const std::string& title, const Error& error);
    // The main window's close (MainWindowHost).
    bool MayClose() override;
    void UnloadOtherWindows() override;
    void ShowUnloadNotice(std::function<void()> done) override;
    void Unloaded() override;
    void CloseEveryWindow();
    void Uninstall();
    void OpenAddress(const std::string& address);
    // The application actions kSearchAction and kEditHomePageAction (app/CommandLine.h).
    void OpenFromDesktop(const std::string& action);
    frmBrows* FrontSecondaryWindow();
    // The History window over from (null: the main window); a page opened there goes to from
    // while it is open, else to the main window, else to the front secondary window.
    void ShowHistory(frmBrows* from);
    void OpenFromHistory(const std::string& address);
    // Tells the user once of a history that could not be read (set aside) or cannot be kept.
    void TellHistoryOpening(const std::string& message);
    WebBrowser* WindowForDownloads(const WebBrowser& leaving);

    Services& services_;
    Options options_;
    GtkSaveDialogs saveDialogs_;
    // Before every window that records in it or shows it, which go first.
    std::unique_ptr<History> history_;
    std::unique_ptr<SiteIcons> siteIcons_;
    std::unique_ptr<HistoryWindowSlot> historyWindow_;
    // The secondary window the History window was last shown from; weak, so that a window opened
    // later in the same memory is never taken for it.
    GWeak<GtkWindow> historyFrom_;
    std::vector<std::string> historyMessages_;  // told, or waiting for the main window
    std::size_t historyMessagesTold_ = 0;
    // Held for the run (see secondaryWindows()); the windows below use them, so they go after.
    std::unique_ptr<DownloadList> downloads_;
    std::unique_ptr<SearchWindowSlot> search_;
    std::unique_ptr<SecondaryWindowCommands> secondaryCommands_;
    std::unique_ptr<SecondaryWindows> secondaryWindows_;
    std::unique_ptr<frmSplash> splash_;
    std::unique_ptr<frmMain> main_;
    std::unique_ptr<frmUnload> unload_;
    std::unique_ptr<frmUninstall> uninstall_;
    std::unique_ptr<ProgramWindows> windows_;
    std::unique_ptr<DirectoryLoader> loader_;
    sigc::connection splashTimer_;
    sigc::connection loadIdle_;
    sigc::connection splashPainted_;
    sigc::connection earlyMain_;
    sigc::connection screenshotLoaded_;
    bool exitPending_ = false;  // a close waits for the end of a nested loop
    bool sessionEnding_ = false;
    bool shutDown_ = false;
    sigc::connection startPageLoaded_;
    bool startPageDone_ = false;
    bool started_ = false;
    bool firstStart_ = false;
    bool startupFilesDue_ = false;
    std::string pendingAddress_;  // from the command line, opened once the main window has loaded
    std::string pendingAction_;   // a desktop action asked for while starting
    // Why the user's start page could not be made from the default; told once the window is up.
    std::optional<Error> homePageNotMade_;
    int exitStatus_ = 0;
    enum class SandboxTrial { Running, Passed, Failed } sandbox_ = SandboxTrial::Running;
    std::vector<std::function<void()>> afterSandbox_;
    sigc::signal<void()> mainShown_;
    sigc::signal<void()> closed_;
};

}  // namespace quorvel
