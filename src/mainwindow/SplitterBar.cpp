#include "mainwindow/SplitterBar.h"

#include <algorithm>

#include "common/I18n.h"
#include "platform/Accessible.h"
#include "platform/Twips.h"

namespace quorvel {
namespace {

// Both tops are turned into offsets from the top of the pane area: 20 twips for the bar and 5 for
// the shadow.
constexpr int kSplitterTopOffset = 840 - kPaneTop;
constexpr int kShadowTopOffset = 825 - kPaneTop;

// The window an event box without a window of its own to draw in takes its input with.
GdkWindow* InputWindow(Gtk::EventBox& box) {
    GdkWindow* drawnIn = box.get_realized() ? gtk_widget_get_window(GTK_WIDGET(box.gobj())) : nullptr;
    if (!drawnIn) return nullptr;
    for (GList* child = gdk_window_peek_children(drawnIn); child; child = child->next) {
        gpointer owner = nullptr;
        gdk_window_get_user_data(GDK_WINDOW(child->data), &owner);
        if (owner == box.gobj()) return GDK_WINDOW(child->data);
    }
    return nullptr;
}

// Sizes are held to at least one pixel, so a thin bar or a negative height in a small window still
// gives a usable rectangle.
Gdk::Rectangle Pixels(int left, int top, int width, int height) {
    return Gdk::Rectangle(TwipsToPixels(left), TwipsToPixels(top), std::max(TwipsToPixels(width), 1),
                          std::max(TwipsToPixels(height), 1));
}

}  // namespace

SplitterBar::SplitterBar() {
    picSplitter.set_size_request(TwipsToPixels(kSplitterWidth), -1);
    grabZone.set_visible_window(false);
    grabZone.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK);
    connections_.push_back(grabZone.signal_realize().connect([this] {
        if (GdkWindow* input = InputWindow(grabZone))
            gdk_window_set_cursor(input, Gdk::Cursor::create(grabZone.get_display(), "col-resize")->gobj());
    }));
    // A pane shown again, or made after it, comes above it; the panes are laid out again then.
    connections_.push_back(grabZone.signal_size_allocate().connect([this](Gtk::Allocation&) { RaiseGrabZone(); }));
    connections_.push_back(grabZone.signal_button_press_event().connect([this](GdkEventButton* event) {
        if (event->button == 1 && event->type == GDK_BUTTON_PRESS) Pressed();
        return true;
    }));
    connections_.push_back(grabZone.signal_motion_notify_event().connect([this](GdkEventMotion* event) {
        // The zone begins before the bar.
        Moved(static_cast<int>(PixelsToTwips(static_cast<int>(event->x) - kSplitterGrabMargin)));
        return true;
    }));
    connections_.push_back(grabZone.signal_button_release_event().connect([this](GdkEventButton* event) {
        if (event->button == 1) Released();
        return true;
    }));
    // The splitter bar drawn as the theme draws a paned window's handle.
    picSplitter.set_visible_window(true);
    picSplitter.get_style_context()->add_class("pane-separator");
    connections_.push_back(picSplitter.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
        auto style = picSplitter.get_style_context();
        const int width = picSplitter.get_allocated_width();
        const int height = picSplitter.get_allocated_height();
        style->render_background(cr, 0, 0, width, height);
        style->render_handle(cr, 0, 0, width, height);
        DrawFocus(picSplitter, cr);
        return true;
    }));

    picSplitter.add_events(Gdk::KEY_PRESS_MASK | Gdk::FOCUS_CHANGE_MASK);
    connections_.push_back(picSplitter.signal_focus_out_event().connect([this](GdkEventFocus*) {
        if (keyboardMove_) EndKeyboardMove(false);
        return false;
    }));
    SetAccessibleRole(picSplitter, ATK_ROLE_SPLIT_PANE);
    SetAccessibleName(picSplitter, _("Divider between the sites and the page"),
                      _("Press F8, then the arrow keys to move it, Enter to keep or Escape to undo."));

    // The drag shadow in the desktop's "application workspace" grey.
    connections_.push_back(picShadow.signal_draw().connect([](const Cairo::RefPtr<Cairo::Context>& cr) {
        cr->set_source_rgb(0.5, 0.5, 0.5);
        cr->paint();
        return true;
    }));
    picShadow.set_no_show_all(true);
}

SplitterBar::~SplitterBar() {
    // The handlers capture this, and destroying a sigc::connection does not disconnect it, so they
    // are cut here while the object is still whole.
    for (auto& c : connections_) c.disconnect();
    // GLib holds the address of returnFocus_ and would write null into freed memory if that widget
    // died after this object.
    if (returnFocus_) g_object_remove_weak_pointer(G_OBJECT(returnFocus_), reinterpret_cast<gpointer*>(&returnFocus_));
}

void SplitterBar::Place(PaneLayout& panes, int areaWidth, int areaHeight, int splitterHeight, int shadowHeight) {
    areaWidth_ = areaWidth;
    // The bar starts a little below the panes' top and is as high as the browser pane: it ends
    // at the area's bottom edge rather than past it.
    Gdk::Rectangle bar = Pixels(left_, kSplitterTopOffset, kSplitterWidth, splitterHeight);
    bar.set_height(std::max(std::min(bar.get_height(), TwipsToPixels(areaHeight) - bar.get_y()), 1));
    panes.SetRect(picSplitter, bar);
    panes.SetRect(grabZone, Gdk::Rectangle(bar.get_x() - kSplitterGrabMargin, bar.get_y(),
                                           bar.get_width() + 2 * kSplitterGrabMargin, bar.get_height()));
    panes.SetRect(picShadow, Pixels(shadowLeft_, kShadowTopOffset, kShadowWidth, shadowHeight));
}

void SplitterBar::RaiseGrabZone() {
    if (GdkWindow* input = InputWindow(grabZone)) gdk_window_raise(input);
}

void SplitterBar::SetVisible(bool visible) {
    picSplitter.set_visible(visible);
    grabZone.set_visible(visible);
}

void SplitterBar::Pressed() { dragging_ = true; }

void SplitterBar::Moved(int xTwips) {
    if (!dragging_) return;
    if (!picShadow.get_visible()) {
        picShadow.show();
        if (auto window = picShadow.get_window()) window->raise();
    }
    shadowLeft_ = left_ + xTwips;
    shadowMoved_.emit();
}

void SplitterBar::Released() {
    // A release without a drag still applies the shadow's last position.
    dragging_ = false;
    picShadow.hide();
    shadowLeft_ = ClampSplitter(shadowLeft_, areaWidth_);
    const SplitterPlacement placed = PlaceSplitter(shadowLeft_, kSplitterWidth, areaWidth_ + kBrowserRightMargin);
    left_ = placed.splitterLeft;
    released_.emit(placed);
}

bool SplitterBar::BeginKeyboardMove(Gtk::Window& window) {
    // A second call during a move is refused too, which keeps the starting place and the
    // remembered focus intact.
    if (!picSplitter.get_visible() || keyboardMove_) return false;
    keyboardMove_ = true;
    keyboardStart_ = left_;
    if (Gtk::Widget* focus = window.get_focus(); focus && focus != &picSplitter) {
        returnFocus_ = focus->gobj();
        g_object_add_weak_pointer(G_OBJECT(returnFocus_), reinterpret_cast<gpointer*>(&returnFocus_));
    }
    // Focusable only while it moves, so that Tab never stops on the bar.
    picSplitter.set_can_focus(true);
    // This has to follow set_can_focus, since GTK gives no focus to a widget that cannot take it.
    picSplitter.grab_focus();
    picSplitter.queue_draw();
    return true;
}

bool SplitterBar::KeyPressed(const GdkEventKey& event) {
    if (!keyboardMove_) return false;
    // The focus has gone elsewhere (a click, the pane hidden): the move is over.
    if (!picSplitter.is_focus() || !picSplitter.is_visible()) {
        EndKeyboardMove(false);
        return false;
    }
    switch (event.keyval) {
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left: MoveTo(MoveSplitterByKey(left_, SplitterKey::Left, areaWidth_)); return true;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right: MoveTo(MoveSplitterByKey(left_, SplitterKey::Right, areaWidth_)); return true;
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home: MoveTo(MoveSplitterByKey(left_, SplitterKey::Home, areaWidth_)); return true;
        case GDK_KEY_End:
        case GDK_KEY_KP_End: MoveTo(MoveSplitterByKey(left_, SplitterKey::End, areaWidth_)); return true;
        case GDK_KEY_Escape:
            // The starting place passes through the clamps again, so it can differ if the area has
            // shrunk. Otherwise Right takes 3125 to 3275 and Escape returns it to 3125.
            MoveTo(keyboardStart_);
            EndKeyboardMove(true);
            return true;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
        // There is nothing left to apply here, because each arrow key has already moved the panes.
        case GDK_KEY_F8: EndKeyboardMove(true); return true;
        default: return false;
    }
}

void SplitterBar::MoveTo(int left) {
    // As a release of a drag at that place: the same clamps, the same placing of the panes.
    dragging_ = false;
    shadowLeft_ = left;
    Released();
}

void SplitterBar::EndKeyboardMove(bool restoreFocus) {
    // This is cleared before the focus moves: handing the focus back fires the bar's focus-out
    // handler, which would otherwise call this method again.
    keyboardMove_ = false;
    GtkWidget* back = returnFocus_;
    // The weak pointer is removed while returnFocus_ still names the widget it was registered on;
    // back keeps the target for the line below.
    if (returnFocus_) g_object_remove_weak_pointer(G_OBJECT(returnFocus_), reinterpret_cast<gpointer*>(&returnFocus_));
    returnFocus_ = nullptr;
    if (restoreFocus && back && gtk_widget_get_visible(back)) gtk_widget_grab_focus(back);
    picSplitter.set_can_focus(false);
    picSplitter.queue_draw();
}

}  // namespace quorvel
