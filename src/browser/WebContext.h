#pragma once

namespace quorvel {

// Prepares WebKit's shared web context once, before the first view exists: the web process
// sandbox must be switched on before any web process starts. Every view is made after this.
void EnsureWebContext();

}  // namespace quorvel
