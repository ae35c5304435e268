#include "platform/WindowPicture.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>

#include "common/I18n.h"
#include "platform/AtomicFile.h"

namespace quorvel {
namespace {

// The smallest rectangle holding every opaque pixel: the window without the shadow GTK draws
// round a title bar of its own, which is only partly opaque.
Gdk::Rectangle OpaquePart(const Cairo::RefPtr<Cairo::ImageSurface>& image) {
    const int width = image->get_width(), height = image->get_height(), stride = image->get_stride();
    const unsigned char* data = image->get_data();
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            if ((row[x] >> 24) != 0xFF) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

WindowPicture DrawWindowPicture(Gtk::Window& window) {
    if (!window.get_mapped()) return {{}, _("the window is not shown")};
    // Drawn as laid out now: a size change still waiting for the next frame is made first.
    GtkWidget* widget = GTK_WIDGET(window.gobj());
    gtk_container_check_resize(GTK_CONTAINER(widget));
    const int width = window.get_allocated_width(), height = window.get_allocated_height();
    if (width <= 0 || height <= 0) return {{}, _("the window has no size")};
    // A window that has asked the display for a size and not yet heard back keeps its layout
    // pending, and GTK refuses to draw it then (a just-shown window on a busy machine): it is
    // laid out at the size it has, as it is on screen; the answer lays it out again.
    GtkAllocation current;
    gtk_widget_get_allocation(widget, &current);
    gtk_widget_size_allocate(widget, &current);
    auto whole = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    if (cairo_surface_status(whole->cobj()) != CAIRO_STATUS_SUCCESS)
        return {{}, cairo_status_to_string(cairo_surface_status(whole->cobj()))};
    {
        auto cr = Cairo::Context::create(whole);
        gtk_widget_draw(widget, cr->cobj());
    }
    whole->flush();
    const Gdk::Rectangle part = OpaquePart(whole);
    if (part.get_width() == 0) return {{}, _("nothing of the window was drawn")};
    if (part.get_width() == width && part.get_height() == height) return {whole, {}};
    auto cut = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, part.get_width(), part.get_height());
    auto cr = Cairo::Context::create(cut);
    cr->set_source(whole, -part.get_x(), -part.get_y());
    cr->set_operator(Cairo::OPERATOR_SOURCE);
    cr->paint();
    cut->flush();
    return {cut, {}};
}

std::optional<std::string> WriteWindowPicture(Gtk::Window& window, const std::string& path) {
    WindowPicture picture = DrawWindowPicture(window);
    if (!picture.image) return picture.failure;
    std::string png;
    const cairo_status_t encoded = cairo_surface_write_to_png_stream(picture.image->cobj(), &AppendBytes, &png);
    if (encoded != CAIRO_STATUS_SUCCESS) return std::string(cairo_status_to_string(encoded));
    if (Status written = ReplaceFileAtomically(path, png); !written) return written.error().description;
    return std::nullopt;
}

}  // namespace quorvel
