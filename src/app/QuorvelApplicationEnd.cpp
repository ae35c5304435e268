#include "app/QuorvelApplication.h"

// The program's end: the downloads a quit would cancel, the main window's unload and what it
// takes with it, the session's end and the application's shut-down.
#include <string>
#include <utility>

#include "app/ProgramWindows.h"
#include "app/SecondaryWindowCommands.h"
#include "app/frmSplash.h"
#include "app/frmUnload.h"
#include "browser/DownloadList.h"
#include "browser/SecondaryWindows.h"
#include "common/Compose.h"
#include "common/I18n.h"
#include "history/frmHistory.h"
#include "mainwindow/frmMain.h"
#include "platform/WindowLifetime.h"
#include "search/frmSearch.h"
#include "uninstall/frmUninstall.h"

namespace quorvel {

WebBrowser* QuorvelApplication::WindowForDownloads(const WebBrowser& leaving) {
    if (main_ && main_->get_visible() && !main_->Unloading() && &main_->pane().browser() != &leaving)
        return &main_->pane().browser();
    if (frmBrows* front = FrontSecondaryWindow(); front && &front->browser() != &leaving) return &front->browser();
    // One not shown yet shows itself soon.
    frmBrows* newest = secondaryWindows_ ? secondaryWindows_->Newest() : nullptr;
    return newest && &newest->browser() != &leaving ? &newest->browser() : nullptr;
}

bool QuorvelApplication::MayEnd() {
    const std::size_t running = downloads_ ? downloads_->Receiving() : 0;
    if (running == 0) return true;
    const std::string text = Compose(g_dngettext(GETTEXT_PACKAGE, "%1 download is still running. Quit and cancel it?",
                                                 "%1 downloads are still running. Quit and cancel them?", running),
                                     {std::to_string(running)});
    // Cancel is the default: a key pressed in haste keeps the downloads.
    return services_.dialogs.MsgBox(text, MsgButtons::OKCancel, MsgIcon::Question, _("Quorvel"), 2) == MsgResult::OK;
}

void QuorvelApplication::Quit() {
    if (MayEnd()) EndSession();
}

bool QuorvelApplication::MayClose() {
    // The program goes on in its secondary windows, which then show the downloads.
    return (secondaryWindows_ && secondaryWindows_->Count() > 0) || MayEnd();
}

void QuorvelApplication::ShowUnloadNotice(std::function<void()> done) {
    unload_ = std::make_unique<frmUnload>();
    add_window(*unload_);
    main_->DetachTree();
    unload_->Run(main_->tree(), std::move(done));
}

void QuorvelApplication::UnloadOtherWindows() {
    // The main window's downloads go on in a secondary window, when one stays open.
    if (downloads_ && main_) downloads_->WindowClosing(main_->pane().browser());
    for (Gtk::Window* w : get_windows()) {
        if (w == main_.get() || (secondaryWindows_ && secondaryWindows_->IsOpen(w))) continue;
        w->hide();
        remove_window(*w);
    }
    if (windows_) windows_->Close();
    DestroyLater(std::move(windows_));
}

void QuorvelApplication::Unloaded() {
    if (unload_) remove_window(*unload_);
    if (main_) remove_window(*main_);
    closed_.emit();
    if (sessionEnding_) {
        CloseEveryWindow();
        quit();
    }
    // Not from inside their own handlers, nor while a nested loop (a print dialog, say) still
    // has the main window's code on its stack.
    WhenOutermost([this] {
        unload_.reset();
        main_.reset();
    });
}

void QuorvelApplication::Uninstall() {
    UninstallOptions uninstall;
    uninstall.endProcess = options_.endProcess;
    uninstall.packageManaged = options_.packageManaged;
    uninstall_ = std::make_unique<frmUninstall>(services_, std::move(uninstall));
    uninstall_->Load([this](std::function<void()> done) {
        // Yes: the main window's shut-down sequence runs, then the procedure goes on.
        closed_.connect(std::move(done));
        RequestExit();
    });
}

void QuorvelApplication::RequestExit() {
    // Inside a nested loop (a question box, Preferences, the print dialog) the code that opened
    // it is still on the stack and goes on once it is answered: closing windows now would pull
    // them from under it. Preferences and the print dialog are cancelled at once; a question
    // waits for its answer, unless the session is ending, which has cancelled every modal wait.
    // The close follows when the last nested loop has ended.
    if (NestedLoop::Running()) {
        if (windows_) windows_->CloseModalWindows();
        if (secondaryCommands_) secondaryCommands_->CloseModalWindows();
        if (!exitPending_) {
            exitPending_ = true;
            WhenOutermost([this] {
                exitPending_ = false;
                if (!shutDown_) RequestExit();
            });
        }
        return;
    }
    if (main_ && main_->get_visible()) {
        main_->Unload();
    } else if (!main_ || !main_->Unloading()) {
        // Still starting, with nothing to save yet; or the main window has gone, and the
        // session ends in its secondary windows.
        splashTimer_.disconnect();
        splashPainted_.disconnect();
        earlyMain_.disconnect();
        loadIdle_.disconnect();
        afterSandbox_.clear();  // a trial that answers now makes no window
        CloseEveryWindow();
        quit();
    }
}

void QuorvelApplication::EndSession() {
    sessionEnding_ = true;
    CancelModalLoops();
    RequestExit();
}

void QuorvelApplication::CloseEveryWindow() {
    search_->Unload();
    historyWindow_->Unload();
    if (secondaryWindows_) secondaryWindows_->CloseAll();
    for (Gtk::Window* w : get_windows()) {
        w->hide();
        remove_window(*w);
    }
}

void QuorvelApplication::OnShutdown() {
    shutDown_ = true;
    // A start ended under the splash (SIGTERM) still leaves its first start's desktop entry.
    WriteStartupFiles();
    startPageLoaded_.disconnect();
    // A download still running would leave its partial file behind.
    if (downloads_) downloads_->CancelAll();
    // The History window, which reads the history and the icons, goes before them.
    historyWindow_->Unload();
    // Work still waiting for the main loop would otherwise run in a later one, after this object.
    RunDeferredNow();
    screenshotLoaded_.disconnect();
    splashTimer_.disconnect();
    splashPainted_.disconnect();
    earlyMain_.disconnect();
    loadIdle_.disconnect();
    unload_.reset();
    windows_.reset();
    main_.reset();
    splash_.reset();
    // The run is over; a later one in this process shows its boxes again.
    AllowModalLoops();
}

}  // namespace quorvel
