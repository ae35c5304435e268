#include "common/UriScheme.h"

#include <glib.h>

namespace quorvel {

std::string UriScheme(std::string_view address) {
    const std::string text(address);
    // Lower case and interned: nothing to free.
    const char* scheme = g_uri_peek_scheme(text.c_str());
    return scheme ? std::string(scheme) : std::string();
}

}  // namespace quorvel
