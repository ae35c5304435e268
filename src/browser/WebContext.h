#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace quorvel {

// The program's one web context, made on first use: the web process sandbox on (before any web
// process starts), cookies kept in "cookies.sqlite" in the program's data folder
// ($XDG_DATA_HOME/quorvel/), WebKit's other website data there too and its cache in the
// program's cache folder ($XDG_CACHE_HOME/quorvel/), and every download served by Downloads.
// Every view is made in it.
WebKitWebContext* WebContext();
// Prepares the contexts before the first view exists: the program's, and WebKit's default one,
// with the web process sandbox on in both.
void EnsureWebContext();

}  // namespace quorvel
