#pragma once

#include <gtkmm.h>

#include <deque>

typedef struct _WebKitWebView WebKitWebView;

namespace quorvel {

// WebKit (GTK 3) asks the page about each key and, when the page leaves it, hands the key back
// to the window a moment later, marking the view to pass on the next key it is given. If the
// focus has left the view meanwhile (Ctrl+L: the page was still looking at the Control key when
// the address box took the focus), the key goes to another control (a letter would type into the
// address box) and the mark stays: the next key the page should have is passed on instead, and
// is lost. This tells such a key when the window gets it and hands it back to the view, which
// passes it on and clears its mark. Destroy it before the last reference to the view.
class StrandedKeys {
public:
    explicit StrandedKeys(WebKitWebView* view);
    ~StrandedKeys();
    StrandedKeys(const StrandedKeys&) = delete;
    StrandedKeys& operator=(const StrandedKeys&) = delete;

    // A key press the view's window is given, before anything handles it: true when it was a key
    // the page left, come back after the focus moved away from the view; the view has then
    // taken it, and nothing else must.
    bool HandBack(GdkEventKey* event);

private:
    struct Key {
        guint32 time;
        guint keyval;
        guint16 keycode;
    };
    static bool Same(const Key& key, const GdkEventKey* event);
    static gboolean ViewKeyPress(GtkWidget* view, GdkEventKey* event, gpointer self);

    WebKitWebView* view_;
    gulong handler_ = 0;
    // Keys the view has handed to the page and not seen again, the newest last.
    std::deque<Key> asked_;
};

}  // namespace quorvel
