#pragma once

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWidget GtkWidget;

namespace quorvel {

// WebKit (GTK 3) keeps a text view as an internal child of each web view, to translate key
// bindings into editing commands. When the view goes, WebKit drops its own reference to it but
// never the one that parenting took, so every view destroyed leaves that text view behind, with
// its styles, layouts and handlers (some 20 KB). This finds it when the view is made and takes
// it back when this goes: destroy this before the last reference to the view. WebKit's own
// reference keeps the text view for the view's remaining life.
class KeyBindingsChild {
public:
    explicit KeyBindingsChild(WebKitWebView* view);
    ~KeyBindingsChild();
    KeyBindingsChild(const KeyBindingsChild&) = delete;
    KeyBindingsChild& operator=(const KeyBindingsChild&) = delete;

    // The text view, or nullptr when the view has none (or it has gone).
    [[nodiscard]] GtkWidget* widget() const { return child_; }

private:
    WebKitWebView* view_;
    GtkWidget* child_ = nullptr;  // cleared by GLib when the text view goes
};

}  // namespace quorvel
