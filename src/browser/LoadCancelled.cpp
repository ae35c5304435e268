/*
 * Matches the cancelled code of WebKit's network errors or of GIO's; null gives false.
 */
#include "browser/LoadCancelled.h"

#include <webkit2/webkit2.h>

namespace quorvel {

bool LoadCancelled(const GError* error) {
    return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

}  // namespace quorvel
