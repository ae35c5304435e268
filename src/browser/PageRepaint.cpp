/*
 * Watches each draw of a page's view and, when the clip leaves out some of the view, queues
 * another draw of all of it.
 */
#include "browser/PageRepaint.h"

#include <webkit2/webkit2.h>

namespace quorvel {

namespace {
gboolean Draw(GtkWidget* view, cairo_t* cr, gpointer) {
    GdkRectangle clip{};
    // Painted whole, a moment later.
    if (gdk_cairo_get_clip_rectangle(cr, &clip) &&
        (clip.x > 0 || clip.y > 0 || clip.x + clip.width < gtk_widget_get_allocated_width(view) ||
         clip.y + clip.height < gtk_widget_get_allocated_height(view)))
        gtk_widget_queue_draw(view);
    // FALSE lets the view's own drawing go on.
    return FALSE;
}
}  // namespace

void RepaintUncoveredParts(WebKitWebView* view) { g_signal_connect(view, "draw", G_CALLBACK(&Draw), nullptr); }

}  // namespace quorvel
