#pragma once

#include <glib.h>
#include <sigc++/sigc++.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/SaveDialogs.h"

namespace quorvel {

struct Download;
class WebBrowser;

// Every download of the program's web context: a link to a file, a response the browser cannot
// show, the page menu's download items. Each asks where to save with the save dialog, starting
// in the user's download folder with the name the site suggests, and reports its progress, its
// end and its failure to the window that started it (see WindowDownloads), where the user can
// cancel it. A download that fails or is cancelled leaves no partial file and the file it was to
// replace as it was. Nothing downloaded is ever opened or run.
//
// The program makes one before its first page and keeps it for the run; it serves the downloads
// from its making to its end, and its end cancels those still running.
class DownloadList : public sigc::trackable {
public:
    explicit DownloadList(SaveDialogs& dialogs);
    ~DownloadList();
    DownloadList(const DownloadList&) = delete;
    DownloadList& operator=(const DownloadList&) = delete;

    // Cancels the running download id (see DownloadReport) at the user's word: its partial file
    // goes and the file it was to replace stays as it was. False when it is not running (still
    // asking where to go, or ended).
    bool Cancel(std::uint64_t id);
    // Cancels every download still running and removes its partial file: the program is ending.
    void CancelAll();
    // Downloads started and not yet ended (asking, or receiving).
    [[nodiscard]] std::size_t Running() const { return list_.size(); }
    // Downloads receiving their data: those that ending the program now would lose.
    [[nodiscard]] std::size_t Receiving() const;

    // Where the downloads of a window that closes go on being shown: another open browser
    // window's browser, or nullptr when none is left (the program is ending).
    using WindowChooser = std::function<WebBrowser*(const WebBrowser& leaving)>;
    void SetWindowChooser(WindowChooser chooser) { chooser_ = std::move(chooser); }
    // The window of browser is closing: every download it shows moves, with its progress, its
    // Cancel button and its end to come, to the window the chooser names.
    void WindowClosing(const WebBrowser& browser);

private:
    struct Callbacks;
    Download* Find(void* download);
    void Forget(Download* record);

    SaveDialogs& dialogs_;
    WindowChooser chooser_;
    gulong started_ = 0;
    std::uint64_t lastId_ = 0;
    std::vector<std::unique_ptr<Download>> list_;
};

// Where the save dialog starts: the user's download folder, or the home folder without one.
[[nodiscard]] std::string DownloadFolder();

}  // namespace quorvel
