#include "homepage/HomePageWebContext.h"

#include <webkit2/webkit2.h>

#include <mutex>

namespace quorvel {

void EnsureHomePageWebContext() {
    static std::once_flag once;
    std::call_once(once, [] {
        WebKitWebContext* context = webkit_web_context_get_default();
        // WebKit aborts when the sandbox setting changes after a web process exists, so only a
        // context that has not been switched on yet (by the browser's own set-up) is touched.
        if (!webkit_web_context_get_sandbox_enabled(context)) webkit_web_context_set_sandbox_enabled(context, TRUE);
    });
}

}  // namespace quorvel
