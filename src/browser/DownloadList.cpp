#include "browser/DownloadList.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "browser/DownloadTexts.h"
#include "browser/WebBrowser.h"
#include "browser/WebContext.h"
#include "common/I18n.h"

namespace quorvel {

// One download, from its start to its end.
struct Download {
    std::uint64_t id = 0;
    WebKitDownload* download = nullptr;
    std::string name;         // as proposed to the user
    std::string destination;  // the path chosen, once chosen
    std::string temporary;    // where the data goes until it is complete, beside destination
    bool failed = false;
    bool cancelled = false;  // asked of WebKit once: a second cancel crashes it
    int lastPercent = -1;
    // What its window shows of it while it runs, for a window that takes it over.
    std::string runningText;
    double runningPercent = -1;
    std::string runningAmount;
    std::vector<gulong> handlers;
    GWeakRef view;  // the page whose window shows the download
};

namespace {

// The files of a download that did not complete: ours, and WebKit's working file beside it.
// The name is kept: WebKit may still move its working file there if the end was on its way.
void RemovePartialFile(const Download& record) {
    if (record.temporary.empty()) return;
    g_unlink(record.temporary.c_str());
    g_unlink((record.temporary + ".wkdownload").c_str());
}

// A file of a unique name for the download to be written to, made (empty, private) now so that
// nothing else takes the name; empty with errno set when the folder does not allow it.
std::string MakeTemporaryFile(const std::string& destination) {
    std::string path = DownloadTemporaryTemplate(destination);
    const int fd = g_mkstemp_full(path.data(), O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return "";
    close(fd);
    return path;
}

}  // namespace

// WebKit's signals of the context and of each download; each carries the list as its data.
struct DownloadList::Callbacks {
    // The browser whose window shows record, if it is still there.
    static WebBrowser* BrowserOf(Download& record) {
        g_autoptr(WebKitWebView) view = static_cast<WebKitWebView*>(g_weak_ref_get(&record.view));
        return view ? WebBrowser::FromView(view) : nullptr;
    }

    static void Report(Download& record, DownloadReport::State state, const std::string& text, double percent = -1,
                       const std::string& amount = {}) {
        if (state == DownloadReport::State::Running) {
            record.runningText = text;
            record.runningPercent = percent;
            record.runningAmount = amount;
        }
        if (WebBrowser* browser = BrowserOf(record))
            browser->signal_download_progress().emit({record.id, record.name, state, text, percent, amount});
    }

    static void Started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
        auto* list = static_cast<DownloadList*>(data);
        auto record = std::make_unique<Download>();
        record->id = ++list->lastId_;
        record->download = WEBKIT_DOWNLOAD(g_object_ref(download));
        WebKitWebView* view = webkit_download_get_web_view(download);
        WebBrowser* browser = WebBrowser::FromView(view);
        // A window opened for a link that turned out to be a file has nothing to show: its
        // opener shows the download instead, and the window may close.
        WebBrowser* opener = browser && !browser->HasShownAPage() ? browser->Opener() : nullptr;
        g_weak_ref_init(&record->view, opener ? opener->view() : view);
        auto add = [&](const char* signal, GCallback callback) {
            record->handlers.push_back(g_signal_connect(download, signal, callback, list));
        };
        add("decide-destination", G_CALLBACK(&DecideDestination));
        add("notify::estimated-progress", G_CALLBACK(&Progress));
        add("failed", G_CALLBACK(&Failed));
        add("finished", G_CALLBACK(&Finished));
        list->list_.push_back(std::move(record));
        if (opener) browser->signal_first_load_downloaded().emit();
    }

    static gboolean DecideDestination(WebKitDownload* download, const gchar* suggested, gpointer data) {
        auto* list = static_cast<DownloadList*>(data);
        Download* record = list->Find(download);
        if (!record) return FALSE;
        record->name = SafeDownloadName(suggested ? suggested : "");
        // The download waits until it has a destination or is cancelled (WebKit 2.40 and later).
        // The question is asked from the main loop (unless the list has gone by then): WebKit
        // does not take a cancel from inside this signal.
        std::shared_ptr<WebKitDownload> held(WEBKIT_DOWNLOAD(g_object_ref(download)), g_object_unref);
        Glib::signal_idle().connect_once(sigc::track_obj([list, held] { Ask(*list, held.get()); }, *list));
        return TRUE;
    }

    static void Ask(DownloadList& list, WebKitDownload* download) {
        Download* record = list.Find(download);
        if (!record) return;
        Gtk::Window* parent = nullptr;
        if (WebBrowser* browser = BrowserOf(*record)) {
            GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(browser->view()));
            if (GTK_IS_WINDOW(top) && gtk_widget_get_visible(top)) parent = Glib::wrap(GTK_WINDOW(top));
        }
        g_object_ref(download);
        list.dialogs_.AskSaveFile(parent, DownloadFolder(), record->name,
                                  [&list, download](std::optional<std::string> path) {
                                      Answered(list, download, path);
                                      g_object_unref(download);
                                  });
    }

    static void Answered(DownloadList& list, WebKitDownload* download, const std::optional<std::string>& path) {
        Download* record = list.Find(download);
        if (!record) return;  // ended while the question was open
        if (!path) {
            record->cancelled = true;
            webkit_download_cancel(download);
            return;
        }
        record->destination = *path;
        // The chosen file stays as it is until the whole download has arrived: WebKit empties
        // its destination at the start (and writes through a link), so it is given a file of
        // our own beside the chosen one, which then takes the chosen name.
        record->temporary = MakeTemporaryFile(*path);
        if (record->temporary.empty()) {
            const std::string reason = g_strerror(errno);
            record->failed = true;
            record->cancelled = true;
            webkit_download_cancel(download);
            Report(*record, DownloadReport::State::Failed, DownloadFailedText(record->name, reason));
            return;
        }
        // Our own empty file is the one replaced.
        webkit_download_set_allow_overwrite(download, TRUE);
        g_autofree gchar* uri = g_filename_to_uri(record->temporary.c_str(), nullptr, nullptr);
        webkit_download_set_destination(download, uri ? uri : record->temporary.c_str());
        Report(*record, DownloadReport::State::Running, DownloadProgressText(record->name, 0, 0), 0,
               DownloadAmountText(0, 0));
    }

    static void Progress(WebKitDownload* download, GParamSpec*, gpointer data) {
        Download* record = static_cast<DownloadList*>(data)->Find(download);
        if (!record || record->destination.empty() || record->failed || record->cancelled) return;
        WebKitURIResponse* response = webkit_download_get_response(download);
        const bool sized = response && webkit_uri_response_get_content_length(response) > 0;
        const double fraction = webkit_download_get_estimated_progress(download);
        const int percent = static_cast<int>(fraction * 100);
        // Progress comes with every piece of data; the status changes with the per cent.
        if (sized && percent == record->lastPercent) return;
        record->lastPercent = percent;
        const guint64 received = webkit_download_get_received_data_length(download);
        Report(*record, DownloadReport::State::Running,
               DownloadProgressText(record->name, sized ? fraction : -1, received), sized ? fraction * 100 : -1,
               DownloadAmountText(sized ? fraction : -1, received));
    }

    static void Failed(WebKitDownload* download, GError* error, gpointer data) {
        Download* record = static_cast<DownloadList*>(data)->Find(download);
        if (!record) return;
        record->failed = true;
        RemovePartialFile(*record);
        // Cancelled here (in the save dialog, from the status bar, for want of room): said already.
        if (record->cancelled) return;
        if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
            Report(*record, DownloadReport::State::Cancelled, DownloadCancelledText(record->name));
            return;
        }
        Report(*record, DownloadReport::State::Failed,
               DownloadFailedText(record->name, error ? error->message : _("unknown error")));
    }

    static void Finished(WebKitDownload* download, gpointer data) {
        auto* list = static_cast<DownloadList*>(data);
        Download* record = list->Find(download);
        if (!record) return;
        if (!record->failed && !record->cancelled && Truncated(download)) {
            // WebKit ends a transfer that broke off as if it were complete: the file is not.
            RemovePartialFile(*record);
            Report(*record, DownloadReport::State::Failed,
                   DownloadFailedText(record->name, _("the connection closed before the whole file arrived")));
        } else if (!record->failed && !record->cancelled) {
            // The chosen name itself is replaced, a link by the file: what a link points to is
            // never written.
            if (g_rename(record->temporary.c_str(), record->destination.c_str()) == 0) {
                record->temporary.clear();
                Report(*record, DownloadReport::State::Complete, DownloadDoneText(record->destination), 100);
            } else {
                const std::string reason = g_strerror(errno);
                RemovePartialFile(*record);
                Report(*record, DownloadReport::State::Failed, DownloadFailedText(record->name, reason));
            }
        } else {
            // A late end of a download already given up: whatever WebKit left goes.
            RemovePartialFile(*record);
        }
        list->Forget(record);
    }

    static bool Truncated(WebKitDownload* download) {
        WebKitURIResponse* response = webkit_download_get_response(download);
        const guint64 announced = response ? webkit_uri_response_get_content_length(response) : 0;
        // Received data is counted after decoding, so only a shortfall tells.
        return announced > 0 && webkit_download_get_received_data_length(download) < announced;
    }
};

DownloadList::DownloadList(SaveDialogs& dialogs) : dialogs_(dialogs) {
    started_ = g_signal_connect(WebContext(), "download-started", G_CALLBACK(&Callbacks::Started), this);
}

DownloadList::~DownloadList() {
    g_signal_handler_disconnect(WebContext(), started_);
    CancelAll();
}

Download* DownloadList::Find(void* download) {
    for (auto& d : list_) {
        if (d->download == download) return d.get();
    }
    return nullptr;
}

void DownloadList::Forget(Download* record) {
    auto it = std::find_if(list_.begin(), list_.end(), [record](const auto& d) { return d.get() == record; });
    if (it == list_.end()) return;
    for (gulong id : record->handlers) g_signal_handler_disconnect(record->download, id);
    g_object_unref(record->download);
    g_weak_ref_clear(&record->view);
    list_.erase(it);
}

bool DownloadList::Cancel(std::uint64_t id) {
    auto it = std::find_if(list_.begin(), list_.end(), [id](const auto& d) { return d->id == id; });
    // Only one that is receiving: the save question has its own Cancel.
    if (it == list_.end()) return false;
    Download& record = **it;
    if (record.destination.empty() || record.failed || record.cancelled) return false;
    record.cancelled = true;
    webkit_download_cancel(record.download);
    // At once, not when WebKit reports the end: the old file was never touched, and no
    // partial file is left even if the end never comes.
    RemovePartialFile(record);
    Callbacks::Report(record, DownloadReport::State::Cancelled, DownloadCancelledText(record.name));
    return true;
}

void DownloadList::CancelAll() {
    // WebKit ends a cancelled download later, from the network process, which may itself be
    // gone by then: the partial file is removed here, now.
    while (!list_.empty()) {
        Download* record = list_.front().get();
        for (gulong id : record->handlers) g_signal_handler_disconnect(record->download, id);
        record->handlers.clear();
        if (!record->cancelled) webkit_download_cancel(record->download);
        RemovePartialFile(*record);
        Forget(record);
    }
}

std::size_t DownloadList::Receiving() const {
    return static_cast<std::size_t>(std::count_if(list_.begin(), list_.end(), [](const auto& d) {
        return !d->destination.empty() && !d->failed && !d->cancelled;
    }));
}

void DownloadList::WindowClosing(const WebBrowser& browser) {
    for (auto& record : list_) {
        if (Callbacks::BrowserOf(*record) != &browser) continue;
        WebBrowser* next = chooser_ ? chooser_(browser) : nullptr;
        if (!next || next == &browser) continue;
        g_weak_ref_set(&record->view, next->view());
        // Still asking where to go: its first report goes to the new window as it comes.
        if (record->destination.empty() || record->failed || record->cancelled) continue;
        Callbacks::Report(*record, DownloadReport::State::Running, record->runningText, record->runningPercent,
                          record->runningAmount);
    }
}

std::string DownloadFolder() {
    const gchar* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (folder && g_file_test(folder, G_FILE_TEST_IS_DIR)) return folder;
    return g_get_home_dir();
}

}  // namespace quorvel
