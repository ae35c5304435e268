#include "mainwindow/SplitterBar.h"

#include <algorithm>

#include "platform/Twips.h"

namespace quorvel {
namespace {

constexpr int kSplitterTopOffset = 840 - kPaneTop;
constexpr int kShadowTopOffset = 825 - kPaneTop;

Gdk::Rectangle Pixels(int left, int top, int width, int height) {
    return Gdk::Rectangle(TwipsToPixels(left), TwipsToPixels(top), std::max(TwipsToPixels(width), 1),
                          std::max(TwipsToPixels(height), 1));
}

}  // namespace

SplitterBar::SplitterBar() {
    picSplitter.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK);
    picSplitter.set_size_request(TwipsToPixels(kSplitterWidth), -1);
    connections_.push_back(picSplitter.signal_realize().connect([this] {
        picSplitter.get_window()->set_cursor(Gdk::Cursor::create(picSplitter.get_display(), "col-resize"));
    }));
    connections_.push_back(picSplitter.signal_button_press_event().connect([this](GdkEventButton* event) {
        if (event->button == 1 && event->type == GDK_BUTTON_PRESS) Pressed();
        return true;
    }));
    connections_.push_back(picSplitter.signal_motion_notify_event().connect([this](GdkEventMotion* event) {
        Moved(static_cast<int>(PixelsToTwips(static_cast<int>(event->x))));
        return true;
    }));
    connections_.push_back(picSplitter.signal_button_release_event().connect([this](GdkEventButton* event) {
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
        return true;
    }));

    // The drag shadow in the desktop's "application workspace" grey.
    connections_.push_back(picShadow.signal_draw().connect([](const Cairo::RefPtr<Cairo::Context>& cr) {
        cr->set_source_rgb(0.5, 0.5, 0.5);
        cr->paint();
        return true;
    }));
    picShadow.set_no_show_all(true);
}

SplitterBar::~SplitterBar() {
    for (auto& c : connections_) c.disconnect();
}

void SplitterBar::Place(PaneLayout& panes, int areaWidth, int splitterHeight, int shadowHeight) {
    areaWidth_ = areaWidth;
    panes.SetRect(picSplitter, Pixels(left_, kSplitterTopOffset, kSplitterWidth, splitterHeight));
    panes.SetRect(picShadow, Pixels(shadowLeft_, kShadowTopOffset, kShadowWidth, shadowHeight));
}

void SplitterBar::Pressed() { dragging_ = true; }

void SplitterBar::Moved(int xTwips) {
    if (!dragging_) return;
    if (!picShadow.get_visible()) {
        picShadow.show();
        if (auto window = picShadow.get_window()) window->raise();
    }
    shadowLeft_ = left_ + xTwips;
    if (onShadowMoved) onShadowMoved();
}

void SplitterBar::Released() {
    // A release without a drag still applies the shadow's last position.
    dragging_ = false;
    picShadow.hide();
    shadowLeft_ = ClampSplitter(shadowLeft_, areaWidth_);
    const SplitterPlacement placed = PlaceSplitter(shadowLeft_, kSplitterWidth, areaWidth_ + kBrowserRightMargin);
    left_ = placed.splitterLeft;
    if (onReleased) onReleased(placed);
}

}  // namespace quorvel
