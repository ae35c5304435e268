#pragma once

namespace quorvel {

// Switches WebKit's web process sandbox on in the default web context, once, before the first
// view of the program exists. Every code path that creates a web view calls this first; it is
// safe to call again, and leaves a context alone whose sandbox someone already switched on.
void EnsureHomePageWebContext();

}  // namespace quorvel
