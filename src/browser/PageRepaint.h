#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace quorvel {

// Has a part of view that was uncovered (a window or a tool tip over it has gone) painted whole.
// The engine paints such a part again from its last picture of the page; with a picture handed
// over in shared memory (as without a GPU) it fills the part mirrored top to bottom instead, and
// the part keeps what covered it until the whole view is painted. For the view's life.
void RepaintUncoveredParts(WebKitWebView* view);

}  // namespace quorvel
