#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/SaveDialogs.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace quorvel {

// Every download of the program's web context: a link to a file, a response the browser cannot
// show, the page menu's download items. Each asks where to save with the save dialog, starting
// in the user's download folder with the name the site suggests, and reports its progress, its
// end and its failure to the window that started it (see WindowDownloads), where the user can
// cancel it. A download that fails or is cancelled leaves no partial file and the file it was to
// replace as it was. Nothing downloaded is ever opened or run.
class Downloads {
public:
    // Serves the context's downloads; called once when the context is made.
    static void Attach(WebKitWebContext* context);
    // The questions go to dialogs from now on (nullptr: GTK's save dialog). Not owned.
    static void SetSaveDialogs(SaveDialogs* dialogs);
    // Cancels the running download id (see DownloadReport) at the user's word: its partial file
    // goes and the file it was to replace stays as it was. False when it is not running (still
    // asking where to go, or ended).
    static bool Cancel(std::uint64_t id);
    // Cancels every download still running and removes its partial file: the program is ending.
    static void CancelAll();
    // Downloads started and not yet ended (asking, or receiving).
    [[nodiscard]] static std::size_t Running();
    // Where the save dialog starts: the user's download folder, or the home folder without one.
    [[nodiscard]] static std::string DownloadFolder();
};

}  // namespace quorvel
