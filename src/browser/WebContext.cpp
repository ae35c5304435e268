#include "browser/WebContext.h"

#include <webkit2/webkit2.h>

namespace quorvel {

void EnsureWebContext() {
    static const bool done = [] {
        WebKitWebContext* context = webkit_web_context_get_default();
        // Changing the setting once a web process exists aborts the program, even to the same value.
        if (!webkit_web_context_get_sandbox_enabled(context)) webkit_web_context_set_sandbox_enabled(context, TRUE);
        return true;
    }();
    (void)done;
}

}  // namespace quorvel
