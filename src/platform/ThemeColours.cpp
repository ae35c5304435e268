/*
 * Reads colours out of GTK style contexts and hands them back as plain Colour values without
 * alpha. For a background it tries the text node of a text view first, then the widget itself and
 * its ancestors, and stops at the first opaque one.
 */
#include "platform/ThemeColours.h"

namespace quorvel {
namespace {

Colour ToColour(const GdkRGBA& rgba) { return {rgba.red, rgba.green, rgba.blue}; }

// The background colour the style gives, if it paints one that hides what is below.
bool OpaqueBackground(GtkStyleContext* context, GdkRGBA& colour) {
    // GTK hands back a copy here, which has to be freed on the opaque and the see-through path
    // alike; colour is written only when the result is true.
    GdkRGBA* background = nullptr;
    gtk_style_context_get(context, gtk_style_context_get_state(context), GTK_STYLE_PROPERTY_BACKGROUND_COLOR,
                          &background, nullptr);
    const bool opaque = background && background->alpha > 0.99;
    if (opaque) colour = *background;
    if (background) gdk_rgba_free(background);
    return opaque;
}

// A text view paints its text's background (the "text" node inside it), not its own.
bool TextBackground(Gtk::Widget& widget, GdkRGBA& colour) {
    if (!GTK_IS_TEXT_VIEW(widget.gobj())) return false;
    GtkStyleContext* view = widget.get_style_context()->gobj();
    GtkWidgetPath* path = gtk_widget_path_copy(gtk_style_context_get_path(view));
    // The text node has a name but no widget type, so an untyped element is appended and then
    // named; index -1 addresses that last element.
    gtk_widget_path_append_type(path, G_TYPE_NONE);
    gtk_widget_path_iter_set_object_name(path, -1, "text");
    GtkStyleContext* text = gtk_style_context_new();
    gtk_style_context_set_path(text, path);
    gtk_style_context_set_parent(text, view);
    gtk_style_context_set_screen(text, gtk_style_context_get_screen(view));
    gtk_style_context_set_state(text, gtk_style_context_get_state(view));
    const bool opaque = OpaqueBackground(text, colour);
    g_object_unref(text);
    gtk_widget_path_unref(path);
    return opaque;
}

}  // namespace

Colour ThemeBackground(Gtk::Widget& widget) {
    // White is the answer when nothing opaque is found, since failed tries leave colour untouched.
    GdkRGBA colour{1, 1, 1, 1};
    if (TextBackground(widget, colour)) return ToColour(colour);
    for (Gtk::Widget* at = &widget; at; at = at->get_parent())
        if (OpaqueBackground(at->get_style_context()->gobj(), colour)) return ToColour(colour);
    return ToColour(colour);
}

Colour ThemeLinkColour(Gtk::Widget& widget) {
    GdkRGBA colour{};
    // Asks for the link state alone, so the widget's current state plays no part.
    gtk_style_context_get_color(widget.get_style_context()->gobj(), GTK_STATE_FLAG_LINK, &colour);
    return ToColour(colour);
}

Colour ThemeTextColour(Gtk::Widget& widget) {
    GdkRGBA colour{};
    GtkStyleContext* context = widget.get_style_context()->gobj();
    gtk_style_context_get_color(context, gtk_style_context_get_state(context), &colour);
    return ToColour(colour);
}

}  // namespace quorvel
