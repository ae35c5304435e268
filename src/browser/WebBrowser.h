#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "browser/BrowserControl.h"
#include "browser/NavigableURI.h"
#include "browser/PagePermissions.h"
#include "browser/WindowDownloads.h"
#include "common/GOwned.h"
#include "common/I18n.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebResource WebKitWebResource;
typedef struct _WebKitPrintOperation WebKitPrintOperation;

namespace quorvel {

class Dialogs;
class KeyBindingsChild;
class StrandedKeys;

// ExecWB command and option numbers.
enum class OLECMDID { Print = 6, Cut = 11, Copy = 12, Paste = 13, SelectAll = 17 };
enum class OLECMDEXECOPT { PromptUser = 1, DontPromptUser = 2 };

// The embedded browser control over one WebKitWebView: the operations and events the program
// speaks of, and nothing of WebKit beyond this class.
class WebBrowser : public BrowserControl {
public:
    // A view for a page's new window must share its opener's web process (WebKit aborts
    // otherwise): build the browser that serves NewWindow2 with RelatedTo{opener}.
    struct RelatedTo {
        WebBrowser& opener;
    };

    WebBrowser();
    explicit WebBrowser(RelatedTo related);
    ~WebBrowser() override;
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    // The browser showing view, or nullptr.
    [[nodiscard]] static WebBrowser* FromView(WebKitWebView* view);

    // The view itself (focus, popovers).
    Gtk::Widget& widget() { return *widget_; }
    // What a window packs: the view, with the bar that offers to stop a page that has stopped
    // answering above it. Made on first use; a view packed on its own has no such bar.
    Gtk::Widget& area();
    WebKitWebView* view() { return view_; }

    // --- operations ---
    void Navigate(const std::string& text) override;
    void GoBack() override;
    void GoForward() override;
    // Cancels the loading. Right after a Navigate it acts once the load has started, since
    // WebKit ignores an earlier stop and stays busy.
    void Stop() override;
    void Refresh() override;
    // Reloads the page and everything in it from the network, past the cache (Ctrl+Shift+R).
    void RefreshBypassingCache();
    // Ends the page's web process; the window then shows that the page was ended, with Reload.
    // Another window's page in the same process ends with it.
    void EndPage();
    // False while the page's web process does not answer (a script in an endless loop). A
    // navigation asked for meanwhile ends that process first, so the window can leave the page.
    // A page that waits for the user (its leave question, a script's alert, confirm or prompt,
    // its print dialog), or that shares its process with one that does, is answering.
    [[nodiscard]] bool Answering() const;
    // This page, or one sharing its process, waits for the user's answer.
    [[nodiscard]] bool WaitingForUser() const;
    // The bar that offers to stop the page is on view.
    [[nodiscard]] bool NotAnsweringShown() const;
    // Print (prompting or not), Cut, Copy, Paste, Select All.
    void ExecWB(OLECMDID command, OLECMDEXECOPT option = OLECMDEXECOPT::DontPromptUser);
    // Closes the print dialog that a prompting Print of this browser has open, as its Cancel
    // button does; the Print then returns. Nothing happens when none is open.
    void ClosePrintDialog();
    // Puts the keyboard focus into the page.
    void GrabFocus();
    // A key press the window that holds the view is given, before anything handles it: true when
    // it was a key the page left, come back after the focus left the view, and the view has taken
    // it (see StrandedKeys.h). Nothing else must handle it then.
    bool TakeBackStrandedKey(GdkEventKey* event);

    [[nodiscard]] std::string LocationURL() const override;
    [[nodiscard]] std::string LocationName() const override;
    [[nodiscard]] std::string DocumentTitle() const override;
    [[nodiscard]] bool Busy() const;
    // The zoom of this view's pages; 1.0 is their own size.
    [[nodiscard]] double ZoomLevel() const;
    void SetZoomLevel(double level);

    // The browser whose page opened this one's window, while that browser is still there.
    [[nodiscard]] WebBrowser* Opener() const;
    // Whether a page has been shown here yet: false until the first load commits.
    [[nodiscard]] bool HasShownAPage() const { return shownAPage_; }

    // The engine's record of the place and size of the page's window, in pixels: what the page
    // last asked for (window.open features, resizeTo, moveTo) or what ResyncWindowGeometry read;
    // absent while it holds no size.
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    [[nodiscard]] std::optional<Geometry> RequestedGeometry() const;
    // Has the engine read the window's own place and size again into its record of the
    // geometry, as a page's moveBy(0, 0) does; done runs once every report it caused has been
    // raised (not after the browser is gone).
    void ResyncWindowGeometry(std::function<void()> done);

    // Hands an address the browser does not show ("mailto:") to another program: the window that
    // owns the browser sets the program's launcher here (nothing is started until it does). A
    // browser made for a page's new window takes its opener's.
    using ExternalLauncher = std::function<void(const std::string&)>;
    void SetExternalLauncher(ExternalLauncher launcher) { externalLauncher_ = std::move(launcher); }
    // Where a page's question whether to let the user leave it is asked (a browser made for a
    // page's new window takes its opener's). Unset, the engine asks in the page itself.
    void SetDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }

    // --- events ---
    sigc::signal<void(const std::string&)>& signal_status_text_change() { return statusTextChange_; }
    sigc::signal<void(std::int32_t, std::int32_t)>& signal_progress_change() { return progressChange_; }
    sigc::signal<void(int, bool)>& signal_command_state_change() { return commandStateChange_; }
    // URL of the page or of a frame about to be loaded; never cancels.
    sigc::signal<void(const std::string&)>& signal_before_navigate2() { return beforeNavigate2_; }
    sigc::signal<void(const std::string&)>& signal_navigate_complete2() { return navigateComplete2_; }
    // DocumentComplete: the main frame finished loading (also after a failed load).
    sigc::signal<void(const std::string&)>& signal_document_complete() { return documentComplete_; }
    // NewWindow2: the handler returns the browser that shows the new window's page (built with
    // RelatedTo{*this}, see above), or nullptr to refuse the request. Connect one handler.
    sigc::signal<WebBrowser*(WebBrowser&)>& signal_new_window2() { return newWindow2_; }
    // OnQuit: the page closed its window (window.close() in a script-opened window).
    sigc::signal<void()>& signal_on_quit() { return onQuit_; }

    // WebKit extras the control did not have.
    // A page opened by NewWindow2 is ready to be shown (its requested geometry is known). May
    // be raised twice; show the window once.
    sigc::signal<void()>& signal_ready_to_show() { return readyToShow_; }
    // The engine's record of the window geometry changed (see RequestedGeometry; a side may be
    // 0). windowFeatures: while the engine made this browser for a page's new window, where it
    // reports the size and place the page's request named.
    sigc::signal<void(const Geometry&, bool)>& signal_window_geometry() { return windowGeometry_; }
    // The page's title changed (WebKit may report it after the load has finished).
    sigc::signal<void()>& signal_title_changed() { return titleChanged_; }
    // A frame's document has loaded (its URL). WebKit reports no load events for frames; the
    // control raised NavigateComplete2 and DocumentComplete for each. DocumentComplete above
    // stays the main document's alone, which is what callers waiting for a page rely on.
    sigc::signal<void(const std::string&)>& signal_frame_complete() { return frameComplete_; }
    // A download this page started (or one that a window opened for it handed on) moved on.
    sigc::signal<void(const DownloadReport&)>& signal_download_progress() { return downloadProgress_; }
    // The first page of a browser made for a new window turned out to be a download (a link with a
    // new-window target to a file): there is nothing to show, and the download reports to the
    // opener from then on.
    sigc::signal<void()>& signal_first_load_downloaded() { return firstLoadDownloaded_; }

private:
    void Connect();
    void NoteLoadStarted();
    // NavigateComplete2, noting the address it reported.
    void ReportNavigateComplete(const std::string& uri);
    // The page on view moved to uri without a load: the events of a navigation that ends there.
    void JumpedWithinPage(const std::string& uri);
    // The engine's record of the window geometry, sides of 0 included.
    [[nodiscard]] std::optional<Geometry> CurrentGeometry() const;

    WebKitWebView* view_ = nullptr;
    WebBrowser* opener_ = nullptr;
    GWeakRef openerView_;  // the opener's view, which may go first
    bool shownAPage_ = false;
    Gtk::Widget* widget_ = nullptr;
    std::string lastStatus_;
    bool started_ = true;       // the last load has reached STARTED
    bool stopPending_ = false;  // Stop asked for before that
    bool committed_ = false;    // the last load has reached COMMITTED
    std::string committedURI_;  // the address the load in progress committed, if it has
    // Navigations asked for (by the program or from the page), and their count when the load
    // in progress started: a load cancelled after a newer request was superseded, not stopped.
    unsigned navigationSerial_ = 0;
    unsigned loadSerial_ = 0;
    bool supersededFinish_ = false;  // swallow the FINISHED that ends a superseded load
    sigc::connection deferredStop_;
    ExternalLauncher externalLauncher_;
    std::vector<std::string> pendingMail_;  // handed to the launcher once WebKit's signal has returned
    sigc::connection mailIdle_;
    std::string requested_;  // the address of the last Navigate, until it is decided

    // C handlers on the view and its back-forward list, disconnected in the destructor.
    struct Handler {
        gpointer instance;
        gulong id;
    };
    std::vector<Handler> handlers_;
    // Addresses of navigations that may be a frame's, until their load shows which they are.
    std::vector<std::string> frameCandidates_;
    // The address of the last navigation decided, until its page commits or the address
    // changes to it without a load (a jump within the page).
    std::string lastDecided_;
    // The address the last NavigateComplete2 reported: the address box's since then.
    std::string reportedURI_;
    // Whether a load has started since WebKit last became busy: a busy spell without one was a
    // jump within the page.
    bool episodeLoaded_ = false;
    sigc::connection jumpIdle_;
    // Frame documents being loaded, with their "finished" and "failed" handlers.
    struct FrameLoad {
        GObjectRef<WebKitWebResource> resource;
        std::string url;
        gulong finished;
        gulong failed;
    };
    std::vector<FrameLoad> frameLoads_;
    void FrameLoadEnded(gpointer resource, bool report);

    sigc::signal<void(const std::string&)> statusTextChange_;
    sigc::signal<void(std::int32_t, std::int32_t)> progressChange_;
    sigc::signal<void(int, bool)> commandStateChange_;
    sigc::signal<void(const std::string&)> beforeNavigate2_;
    sigc::signal<void(const std::string&)> navigateComplete2_;
    sigc::signal<void(const std::string&)> documentComplete_;
    sigc::signal<WebBrowser*(WebBrowser&)> newWindow2_;
    sigc::signal<void()> onQuit_;
    sigc::signal<void()> readyToShow_;
    sigc::signal<void(const Geometry&, bool)> windowGeometry_;
    // Until the engine has applied the page's window features to this browser made for it.
    bool creating_ = false;
    sigc::connection created_;
    Glib::RefPtr<Gio::Cancellable> resync_;
    std::unique_ptr<KeyBindingsChild> keyBindings_;
    std::unique_ptr<StrandedKeys> strandedKeys_;
    sigc::signal<void()> titleChanged_;
    sigc::signal<void(const std::string&)> frameComplete_;
    sigc::signal<void(const DownloadReport&)> downloadProgress_;
    sigc::signal<void()> firstLoadDownloaded_;

    // The browsers whose pages may share a web process: one made for a page's new window joins
    // its opener's group.
    struct PageGroup {
        std::vector<WebBrowser*> members;
    };
    std::shared_ptr<PageGroup> group_;
    // The others of the group whose process does not answer: those that share this one's.
    [[nodiscard]] std::size_t OthersNotAnswering() const;

    // Its handlers for a page that ends, stops answering, asks the user or asks for a permission.
    void ConnectPageSurvival();
    void EndPageNotAnswering();
    void ShowNotAnswering(bool show);
    // A wait for the user began or ended here (leave question, print dialog; the engine's own
    // dialogs in the page are seen as they are shown).
    void UserWaitBegins();
    void UserWaitEnded();
    // After a wait for the user, a page still not answering is offered to be stopped.
    void RecheckAnswering();
    [[nodiscard]] bool ShowsScriptDialog() const;
    // The user stayed on the page when it asked whether to leave it: the navigation that asked
    // is given up, and the page on view is reported again.
    void StayedOnPage();
    // Print with the dialog, Print to File proposing the user's folder for documents.
    void RunPrintDialog(WebKitPrintOperation* operation);
    Dialogs* dialogs_ = nullptr;
    int userWaits_ = 0;
    sigc::connection answerCheck_;
    // The address of the page on view, which the engine no longer reports once the user has
    // stayed on it; and whether that is so (until the next navigation).
    std::string pageURI_;
    bool stayed_ = false;
    sigc::connection stayedIdle_;
    // When its process ended, for the others that ended with it.
    gint64 endedAt_ = 0;
    Gtk::Label* barText_ = nullptr;
    Gtk::Box* area_ = nullptr;
    gulong areaDestroyed_ = 0;
    Gtk::InfoBar* bar_ = nullptr;
    Gtk::Button* stopButton_ = nullptr;
    std::vector<sigc::connection> barConnections_;
    bool endingQuietly_ = false;     // the process is ended to go on to another page
    bool endedPageLoading_ = false;  // our page for an ended process is loading
    sigc::connection endedIdle_;
    // Permission requests refused on the page on view, and the status line that tells so.
    BlockedRequests blocked_;
    std::string blockedStatus_;

    // Our own page in place of one that failed, and the status line it keeps while on view.
    void ShowErrorPage(const std::string& address, const std::string& html, const std::string& status);
    std::string errorAddress_;
    std::string errorStatus_;
    bool errorPageStarting_ = false;  // our page's load has not reached STARTED yet
    bool ownPage_ = false;            // the page on view (or loading) is our own
    sigc::connection reloadIdle_;
    // The status line at the end of a load: the error page's, a refused request's, or "Done".
    void EmitFinishedStatus();

    friend struct WebBrowserCallbacks;
    friend struct WebBrowserPageCallbacks;
    friend struct DownloadsCallbacks;
};

}  // namespace quorvel
