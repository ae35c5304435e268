#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

namespace quorvel {

// What a screen reader says for widget: its name and, when there is one, a longer description
// (usually the tool tip). An empty description leaves the one ATK finds by itself, the tool tip.
void SetAccessibleName(Gtk::Widget& widget, const std::string& name, const std::string& description = {});

// The role of a control that draws itself (a picture box standing for a button, a bar, a picture).
void SetAccessibleRole(Gtk::Widget& widget, AtkRole role);

// A tool button the keyboard reaches: Tab enters its tool bar, the arrow keys move between the
// bar's buttons (GTK's tool bar focus), Enter or the space bar presses it. Named after its label,
// or its tool tip when it shows only an icon; the tool tip is its description. Call once the
// button has its label and tool tip.
void MakeToolButtonReachable(Gtk::ToolButton& button);

// Draws a focus ring (two pixels, solid, in the control's text colour) round a self-drawn control
// while it has the focus. Connect after the control's own drawing.
void DrawFocus(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr);
// The same ring round widget, for a pane whose content has the focus.
void DrawFocusRing(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr);

// A scrolled window whose content takes the focus: named for a reader, which lists it as a pane,
// and no focusable pane of its own (GTK hands its focus on to the content anyway).
void NameScrollPane(Gtk::ScrolledWindow& pane, const std::string& name);

// Draws that focus ring round widget whenever it has the focus, after its own drawing:
// for controls that show none by themselves (a radio button without a caption, a picture box).
void ShowFocus(Gtk::Widget& widget);

// Tab and Shift+Tab go through stops in this order inside container, whatever their places
// (GTK orders a container's children by where they lie, not as they are read, and a tool bar
// keeps Tab for leaving it). A stop is a control, or a container whose controls take the focus in
// their own order; hidden and insensitive stops are passed over, and the controls of container
// that are no stop are left out of the Tab order (the mouse and their other keys still reach
// them). Set once, while the container is built.
void SetTabOrder(Gtk::Container& container, std::vector<Gtk::Widget*> stops);

// The panes of a window that F6 moves between (the address box, the tree, the page): area holds
// the focus while it is in the pane; focus puts it there.
struct FocusPane {
    Gtk::Widget* area;
    std::function<void()> focus;
};

// Moves the focus of window to the pane after the one holding it (before it, backwards), round
// from the last to the first; from outside every pane, to the first (the last). Panes not on
// view are passed over.
void FocusNextPane(Gtk::Window& window, const std::vector<FocusPane>& panes, bool forward);

// A self-drawn control that a screen reader can press, as Enter or a click does: it offers one
// action, "click", which runs activate from the main loop. The control must be one of the kinds
// below, whose accessible objects carry actions.
void SetAccessibleAction(Gtk::Widget& widget, std::function<void()> activate);

// A picture box standing for a button (the colour chooser's swatches) and a box standing for a
// link (About's mail links), whose accessible objects have the action above.
class ActionableDrawingArea : public Gtk::DrawingArea {
public:
    ActionableDrawingArea();
};
class ActionableEventBox : public Gtk::EventBox {
public:
    ActionableEventBox();
};

}  // namespace quorvel
