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
#include "browser/ExternalAddresses.h"
#include "browser/FrameTracker.h"
#include "browser/FullScreenNotice.h"
#include "browser/LoadState.h"
#include "browser/OwnPage.h"
#include "browser/PageAnswering.h"
#include "browser/PageOnView.h"
#include "browser/PagePermissions.h"
#include "browser/PageWindowGeometry.h"
#include "browser/WindowDownloads.h"
#include "common/GOwned.h"
#include "common/SignalHandlers.h"

typedef struct _WebKitBackForwardList WebKitBackForwardList;
typedef struct _WebKitContextMenu WebKitContextMenu;
typedef struct _WebKitBackForwardListItem WebKitBackForwardListItem;
typedef struct _WebKitHitTestResult WebKitHitTestResult;
typedef struct _WebKitNavigationAction WebKitNavigationAction;
typedef struct _WebKitNavigationPolicyDecision WebKitNavigationPolicyDecision;
typedef struct _WebKitPermissionRequest WebKitPermissionRequest;
typedef struct _WebKitPrintOperation WebKitPrintOperation;
typedef struct _WebKitResponsePolicyDecision WebKitResponsePolicyDecision;
typedef struct _WebKitScriptDialog WebKitScriptDialog;
typedef struct _WebKitWebView WebKitWebView;

namespace quorvel {

class Dialogs;
class KeyBindingsChild;
class StrandedKeys;

// ExecWB command and option numbers.
enum class OLECMDID { Print = 6, Cut = 11, Copy = 12, Paste = 13, SelectAll = 17 };
enum class OLECMDEXECOPT { PromptUser = 1, DontPromptUser = 2 };

// The embedded browser control over one WebKitWebView: the operations and events the program
// speaks of, and nothing of WebKit beyond this class and the parts it is made of (LoadState,
// FrameTracker, PageOnView, OwnPage, PageAnswering, PageWindowGeometry, ExternalAddresses).
class WebBrowser : public BrowserControl, public sigc::trackable {
public:
    // A view for a page's new window must share its opener's web process (WebKit aborts
    // otherwise): build the browser that serves NewWindow2 with RelatedTo{opener}.
    struct RelatedTo {
        WebBrowser& opener;
    };

    // The user's own start page (home.htm), which this view and those related to it show without
    // its empty link slots: a reader and the Tab key pass them over, as the eye does.
    struct OwnStartPage {
        std::string file;
    };

    WebBrowser();
    explicit WebBrowser(RelatedTo related);
    explicit WebBrowser(const OwnStartPage& start);
    ~WebBrowser() override;
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    // The browser showing view, or nullptr.
    [[nodiscard]] static WebBrowser* FromView(WebKitWebView* view);

    // The view itself (focus, popovers).
    Gtk::Widget& widget() { return *widget_; }
    // What a window packs: the view, with the bar that offers to stop a page that has stopped
    // answering above it. Made on first use; a view packed on its own has no such bar.
    Gtk::Widget& area() { return answering_.Area(fullScreenNotice_.Wrap(*widget_)); }
    WebKitWebView* view() { return view_.get(); }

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
    [[nodiscard]] bool Answering() const { return answering_.Answering(); }
    // This page, or one sharing its process, waits for the user's answer.
    [[nodiscard]] bool WaitingForUser() const { return answering_.WaitingForUser(); }
    // The bar that offers to stop the page is on view.
    [[nodiscard]] bool NotAnsweringShown() const { return answering_.BarShown(); }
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
    // The site's icon for the page on view, size pixels square; null while it has none.
    [[nodiscard]] Glib::RefPtr<Gdk::Pixbuf> SiteIcon(int size) const;
    [[nodiscard]] bool Busy() const;
    // The zoom of this view's pages; 1.0 is their own size.
    [[nodiscard]] double ZoomLevel() const;
    void SetZoomLevel(double level);

    // Whether the page has taken the whole screen (a video's full-screen button, a script's
    // requestFullscreen), and leaving that: the page's own exit, as Escape does.
    [[nodiscard]] bool PageFullScreen() const { return pageFullScreen_; }
    void LeavePageFullScreen();
    // The notice over the page while it has the whole screen (shown for a few seconds).
    [[nodiscard]] const FullScreenNotice& fullScreenNotice() const { return fullScreenNotice_; }

    // The source of the page on view, read from what the engine received for it: done gets the
    // page's address and its text (nullopt when there is no page or the engine kept nothing),
    // later, from the main loop; not once this browser has gone.
    using SourceRead = std::function<void(const std::string& address, std::optional<std::string> text)>;
    void ReadPageSource(SourceRead done);
    // Opens the engine's inspector on the page ("Inspect Element" of the page's menu opens it on
    // the element under the pointer).
    void ShowInspector();
    [[nodiscard]] bool InspectorShown() const;

    // The browser whose page opened this one's window, while that browser is still there.
    [[nodiscard]] WebBrowser* Opener() const;
    // Whether a page has been shown here yet: false until the first load commits.
    [[nodiscard]] bool HasShownAPage() const { return page_.HasShownAPage(); }

    // The engine's record of the place and size of the page's window, in pixels: what the page
    // last asked for (window.open features, resizeTo, moveTo) or what ResyncWindowGeometry read;
    // absent while it holds no size.
    using Geometry = PageWindowGeometry::Geometry;
    [[nodiscard]] std::optional<Geometry> RequestedGeometry() const { return geometry_.Requested(); }
    // Has the engine read the window's own place and size again into its record of the
    // geometry, as a page's moveBy(0, 0) does; done runs once every report it caused has been
    // raised (not after the browser is gone).
    void ResyncWindowGeometry(std::function<void()> done) { geometry_.Resync(std::move(done)); }

    // Hands an address the browser does not show ("mailto:", "tel:", ...) to another program: the
    // window that owns the browser sets the program's launcher here (nothing is started until it
    // does). A browser made for a page's new window takes its opener's. When no program takes an
    // address the user asked for, the status line says so and the page stays.
    using ExternalLauncher = ExternalAddresses::Launcher;
    void SetExternalLauncher(ExternalLauncher launcher) { external_.SetLauncher(std::move(launcher)); }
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
    // The user opened a link of the page in a new window (the middle button, or Control or Shift
    // with the first; see WhereLinkOpens): the page stays, and the link's address is raised,
    // after the engine's signal has returned.
    sigc::signal<void(const std::string&)>& signal_open_in_new_window() { return openInNewWindow_; }
    // The page takes the whole screen (true) or gives it back (false). The engine makes the
    // window full screen and back itself; the window hides and shows its bars.
    sigc::signal<void(bool)>& signal_page_full_screen() { return pageFullScreenChanged_; }
    // OnQuit: the page closed its window (window.close() in a script-opened window).
    sigc::signal<void()>& signal_on_quit() { return onQuit_; }

    // WebKit extras the control did not have.
    // A page opened by NewWindow2 is ready to be shown (its requested geometry is known). May
    // be raised twice; show the window once.
    sigc::signal<void()>& signal_ready_to_show() { return readyToShow_; }
    // The engine's record of the window geometry changed (see RequestedGeometry; a side may be
    // 0). windowFeatures: while the engine made this browser for a page's new window, where it
    // reports the size and place the page's request named.
    sigc::signal<void(const Geometry&, bool)>& signal_window_geometry() { return geometry_.signal_changed(); }
    // The engine committed to showing a new page in the view (not a frame's): its address, and
    // whether it is our own page (an error, a refused certificate, a page whose process ended)
    // shown under that address.
    sigc::signal<void(const std::string&, bool)>& signal_page_committed() { return pageCommitted_; }
    // The page's title changed (WebKit may report it after the load has finished).
    sigc::signal<void()>& signal_title_changed() { return titleChanged_; }
    // The site's icon of the page on view came, changed or went (SiteIcon).
    sigc::signal<void()>& signal_site_icon_changed() { return siteIconChanged_; }
    // A frame's document has loaded (its URL). WebKit reports no load events for frames; the
    // control raised NavigateComplete2 and DocumentComplete for each. DocumentComplete above
    // stays the main document's alone, which is what callers waiting for a page rely on.
    sigc::signal<void(const std::string&)>& signal_frame_complete() { return frames_.signal_frame_complete(); }
    // A download this page started (or one that a window opened for it handed on) moved on.
    sigc::signal<void(const DownloadReport&)>& signal_download_progress() { return downloadProgress_; }
    // The first page of a browser made for a new window turned out to be a download (a link with a
    // new-window target to a file): there is nothing to show, and the download reports to the
    // opener from then on.
    sigc::signal<void()>& signal_first_load_downloaded() { return firstLoadDownloaded_; }

private:
    // The engine's signals whose arguments are WebKit's enumerations, which this header leaves
    // out: each hands its event to a handler below.
    struct EngineSignals;

    void Connect();
    // Every navigation the program asks for: a page that does not answer is ended first, since
    // it would never take the navigation; the new page comes in a new process.
    void NoteNavigationAsked();
    void EndPageNotAnswering();
    // NavigateComplete2, noting the address it reported.
    void ReportNavigateComplete(const std::string& uri);
    // Our own page in place of one that could not be loaded.
    void ShowErrorPage(const std::string& address, const std::string& html, const std::string& status);
    // The status line at the end of a load: our page's, a refused request's, or "Done".
    void EmitFinishedStatus();
    // Print with the dialog, Print to File proposing the user's folder for documents.
    void RunPrintDialog(WebKitPrintOperation* operation);

    // The engine's events, and those of the parts.
    bool DecideResponse(WebKitResponsePolicyDecision* decision);
    bool DecideNavigation(WebKitNavigationPolicyDecision* decision);
    bool DecideNewWindow(WebKitNavigationPolicyDecision* decision);
    // An address for another program was turned away: it goes there when the user asked.
    void HandToOtherProgram(const std::string& uri, bool userGesture);
    void OpenInNewWindowLater(const std::string& uri);
    void OnLoadStarted();
    void OnLoadCommitted();
    void OnLoadFinished();
    bool OnLoadFailed(const std::string& uri, GError* error);
    gboolean OnTlsFailed(WebKitWebView* view, const gchar* uri, GTlsCertificate* certificate,
                         GTlsCertificateFlags flags);
    void OnProgress(WebKitWebView* view, GParamSpec* property);
    void OnMouseTarget(WebKitWebView* view, WebKitHitTestResult* hit, guint modifiers);
    void OnHistoryChanged(WebKitBackForwardList* list, WebKitBackForwardListItem* added, gpointer removed);
    GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action);
    void OnReadyToShow(WebKitWebView* view);
    void OnClose(WebKitWebView* view);
    void OnTitle(WebKitWebView* view, GParamSpec* property);
    gboolean OnEnterFullScreen(WebKitWebView* view);
    gboolean OnContextMenu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent* event, WebKitHitTestResult* hit);
    gboolean OnLeaveFullScreen(WebKitWebView* view);
    void OnSiteIcon(WebKitWebView* view, GParamSpec* property);
    // The page on view moved to uri without a load: the events of a navigation that ends there.
    void OnJumpedWithinPage(const std::string& uri);
    // The page the user stayed on is reported again, as at the end of a load.
    void OnStayedOnPage();
    // A page that ends, waits for the user or asks for a permission (WebBrowserSurvival.cpp).
    enum class ProcessEnd { Crashed, MemoryLimit, Ended };
    void OnProcessEnded(ProcessEnd end);
    gboolean OnScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog);
    gboolean OnPrint(WebKitWebView* view, WebKitPrintOperation* operation);
    gboolean OnPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request);

    // Members are destroyed last first: the handlers go first, then the parts, which watch the
    // view, then the events the parts may still raise as they go, and the view last.
    GObjectRef<WebKitWebView> view_;
    Gtk::Widget* widget_ = nullptr;  // its wrapper, managed by the window that packs it
    WebBrowser* opener_ = nullptr;
    GWeak<WebKitWebView> openerView_;  // the opener's view, which may go first
    Dialogs* dialogs_ = nullptr;
    std::unique_ptr<KeyBindingsChild> keyBindings_;
    std::unique_ptr<StrandedKeys> strandedKeys_;

    sigc::signal<void(const std::string&)> statusTextChange_;
    sigc::signal<void(std::int32_t, std::int32_t)> progressChange_;
    sigc::signal<void(int, bool)> commandStateChange_;
    sigc::signal<void(const std::string&)> beforeNavigate2_;
    sigc::signal<void(const std::string&)> navigateComplete2_;
    sigc::signal<void(const std::string&)> documentComplete_;
    sigc::signal<WebBrowser*(WebBrowser&)> newWindow2_;
    sigc::signal<void()> onQuit_;
    sigc::signal<void(const std::string&)> openInNewWindow_;
    sigc::signal<void(bool)> pageFullScreenChanged_;
    sigc::signal<void()> readyToShow_;
    sigc::signal<void(const std::string&, bool)> pageCommitted_;
    sigc::signal<void()> titleChanged_;
    sigc::signal<void()> siteIconChanged_;
    sigc::signal<void(const DownloadReport&)> downloadProgress_;
    sigc::signal<void()> firstLoadDownloaded_;

    LoadState load_;
    FrameTracker frames_;
    PageOnView page_;
    OwnPage ownPage_;
    PageWindowGeometry geometry_;
    ExternalAddresses external_;
    PageAnswering answering_;
    FullScreenNotice fullScreenNotice_;
    bool pageFullScreen_ = false;
    // The page's source still to come; cancelled when the browser goes.
    GObjectRef<GCancellable> sourceReads_{g_cancellable_new()};

    // The link under the pointer the status line last told; only a change of link is news.
    std::string lastStatus_;
    // Permission requests refused on the page on view, and the status line that tells so.
    BlockedRequests blocked_;
    std::string blockedStatus_;
    bool endingQuietly_ = false;  // the process is ended to go on to another page
    sigc::connection endedIdle_;
    sigc::connection heldStop_;
    std::vector<std::string> newWindowLinks_;
    sigc::connection newWindowIdle_;
    SignalHandlers handlers_;
};

}  // namespace quorvel
