#pragma once

#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace quorvel {

// What the program's web context is made with.
struct WebContextOptions {
    // The memory one page's web process may use, in megabytes, before it is ended; 0: a share of
    // the machine's memory (WebProcessMemory.h).
    unsigned memoryLimitMB = 0;
    // Whether the engine keeps the icons of the sites shown (in SiteIconsFolder()). Off for a
    // context that shows no page (the command that clears the website data, which would make
    // the icons' database anew as it removes it).
    bool siteIcons = true;
};

// The program's one web context, made by the first call with that call's options (later calls
// get the context made): the web process sandbox on (before any web process starts), cookies
// kept in "cookies.sqlite" in the program's data folder ($XDG_DATA_HOME/quorvel/), WebKit's other
// website data there too and its cache in the program's cache folder ($XDG_CACHE_HOME/quorvel/),
// and its web processes held to a memory limit. Every view is made in it, and the first view
// makes it with the defaults; a program that must keep its pages smaller makes it first. A
// DownloadList serves its downloads.
// Sites' icons are kept in SiteIconsFolder().
WebKitWebContext* WebContext(const WebContextOptions& options = {});
// Where the engine keeps the icons of the sites shown: $XDG_CACHE_HOME/quorvel/icons.
[[nodiscard]] std::string SiteIconsFolder();
// Whether the program itself ended a web process for its memory a moment ago: the engine reports
// such an end as a crash. The engine's own memory limit comes first; the program's look at the
// processes (WebProcessMemory.h) catches a page that allocates faster than the engine looks.
[[nodiscard]] bool WebProcessEndedForMemoryLately();

}  // namespace quorvel
