#include "browser/WebContext.h"

#include <webkit2/webkit2.h>

namespace quorvel {

void EnsureWebContext() {
    static const bool done = [] {
        webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
        return true;
    }();
    (void)done;
}

}  // namespace quorvel
