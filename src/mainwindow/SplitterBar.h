#pragma once

#include <gtkmm.h>

#include <vector>

#include "mainwindow/MainLayout.h"
#include "mainwindow/PaneLayout.h"

namespace quorvel {

// How far the grab zone reaches past the bar on each side, in pixels: as far as GTK's own panes
// reach past their handles.
inline constexpr int kSplitterGrabMargin = 4;

// The splitter between the tree pane and the browser pane (picSplitter) and the shadow
// (picShadow) that follows a drag of it: the panes stay where they are while the mouse moves,
// and take their places at the shadow, kept within the pane area, once the button is let go.
class SplitterBar {
public:
    SplitterBar();
    ~SplitterBar();
    SplitterBar(const SplitterBar&) = delete;
    SplitterBar& operator=(const SplitterBar&) = delete;

    // Puts the bar, its grab zone and its shadow on panes, a pane area areaWidth x areaHeight
    // twips; heights in twips.
    void Place(PaneLayout& panes, int areaWidth, int areaHeight, int splitterHeight, int shadowHeight);
    // Shows or hides the bar with its grab zone (with the tree pane).
    void SetVisible(bool visible);
    // The bar's left edge in the pane area, in twips.
    [[nodiscard]] int Left() const { return left_; }

    // The drag, as the grab zone's mouse events drive it; x is in twips from the bar's left.
    void Pressed();
    void Moved(int xTwips);
    void Released();

    // F8: the bar takes the focus, and the arrows, Home and End move it until Enter keeps the
    // new place or Escape puts it back; either gives the focus back to where it was. False when
    // the bar is hidden.
    bool BeginKeyboardMove(Gtk::Window& window);
    [[nodiscard]] bool MovingByKeyboard() const { return keyboardMove_; }
    // A key while the bar moves: true when it was the bar's. The window hands its keys here
    // before anything else sees them (the page's Escape would stop a loading page instead).
    bool KeyPressed(const GdkEventKey& event);

    // The shadow has moved: the panes are to be laid out again.
    sigc::signal<void()>& signal_shadow_moved() { return shadowMoved_; }
    // The bar has been let go: where the panes go now.
    sigc::signal<void(const SplitterPlacement&)>& signal_released() { return released_; }

    Gtk::EventBox picSplitter;
    // Where the pointer takes hold of the bar: wider than it on either side, laid over the panes'
    // edges but drawing nothing, as a paned window's handle takes more than it draws. It takes the
    // input only, in a window kept above the panes beside it.
    Gtk::EventBox grabZone;
    Gtk::DrawingArea picShadow;

private:
    void RaiseGrabZone();
    void MoveTo(int left);
    void EndKeyboardMove(bool restoreFocus);

    int left_ = kSplitterInitialLeft;
    int shadowLeft_ = 3315;
    int areaWidth_ = 0;
    bool dragging_ = false;
    bool keyboardMove_ = false;
    int keyboardStart_ = 0;
    // Where the focus goes back to; cleared should that widget go first.
    GtkWidget* returnFocus_ = nullptr;
    std::vector<sigc::connection> connections_;
    sigc::signal<void()> shadowMoved_;
    sigc::signal<void(const SplitterPlacement&)> released_;
};

}  // namespace quorvel
