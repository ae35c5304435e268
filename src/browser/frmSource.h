#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvel {

// The window that shows a page's source: its text read-only in a monospace font, the page's
// address in the caption. The text can be selected and copied, by mouse and keyboard; Ctrl+W
// closes it.
class frmSource : public Gtk::Window {
public:
    frmSource(const std::string& address, const std::string& text);

    // Raised when the user closes it; its owner destroys it later.
    sigc::signal<void()>& signal_closed() { return closed_; }

    struct Parts {
        Gtk::TextView& txtSource;
    };
    Parts parts() { return {txtSource}; }

protected:
    bool on_delete_event(GdkEventAny* event) override;
    bool on_key_press_event(GdkEventKey* event) override;

private:
    Gtk::ScrolledWindow scroller_;
    Gtk::TextView txtSource;
    sigc::signal<void()> closed_;
};

// The source windows a browser window has opened; they go with it.
class SourceWindows {
public:
    SourceWindows() = default;
    ~SourceWindows();
    SourceWindows(const SourceWindows&) = delete;
    SourceWindows& operator=(const SourceWindows&) = delete;

    frmSource& Open(const std::string& address, const std::string& text);
    [[nodiscard]] std::size_t Count() const { return open_.size(); }
    [[nodiscard]] frmSource* Newest() const { return open_.empty() ? nullptr : open_.back().get(); }

private:
    std::vector<std::unique_ptr<frmSource>> open_;
};

}  // namespace quorvel
