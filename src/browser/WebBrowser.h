#pragma once

#include <gtkmm.h>

#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace quorvel {

// The embedded browser control over one WebKitWebView: the operations and events the program
// speaks of, and nothing of WebKit beyond this class.
class WebBrowser {
public:
    WebBrowser();
    ~WebBrowser();
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    // The view, for packing into a container.
    Gtk::Widget& widget() { return *widget_; }
    WebKitWebView* view() { return view_; }

    // Any text is accepted: a web address, an absolute file path or a "mailto:" address.
    void Navigate(const std::string& text);
    [[nodiscard]] std::string LocationURL() const;

    // DocumentComplete: the main frame finished loading (also after a failed load).
    sigc::signal<void(const std::string&)>& signal_document_complete() { return documentComplete_; }

private:
    static void OnLoadChanged(WebKitWebView* view, int event, gpointer self);

    WebKitWebView* view_ = nullptr;
    Gtk::Widget* widget_ = nullptr;
    gulong loadChangedId_ = 0;
    sigc::signal<void(const std::string&)> documentComplete_;
};

// The address WebKit should load for text given to Navigate: absolute file paths become file
// URIs (the view itself does no such fix-up); everything else is passed on unchanged.
[[nodiscard]] std::string NavigableURI(const std::string& text);

}  // namespace quorvel
