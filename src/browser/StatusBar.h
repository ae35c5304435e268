#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "browser/WindowDownloads.h"

namespace quorvel {

// The status bar of both kinds of browser window (sbMain): panel 1 the text, panel 2 under the
// progress bar, panel 3 the clock. The progress bar stays hidden until the window shows it.
class StatusBar : public Gtk::Box {
public:
    // Sizes in twips; a progress bar height of 0 leaves the bar its natural height.
    struct Twips {
        int panel2Width;
        int panel3Width;
        int height;
        int progressInset;  // how far the bar sits inside panel 2
        int progressHeight;
    };

    explicit StatusBar(const Twips& sizes);
    ~StatusBar() override;

    // A window that is closing stops the clock before it is destroyed.
    void StopClock();

    // Status panel 1's text; cut to the panel's width, it is shown whole as the panel's tip.
    void SetStatusText(const std::string& text);

    // The downloads running from this window, after panel 1: each its progress and a Cancel
    // button, in the order they started.
    void ShowDownloads(const std::vector<ShownDownload>& downloads);
    // A download's Cancel button was pressed.
    sigc::signal<void(std::uint64_t)>& signal_cancel_download() { return cancelDownload_; }

    Gtk::Label sbPanel1, sbPanel3;
    Gtk::Box sbPanel2{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::ProgressBar pBar;

    // One running download as shown: its file's name (cut in the middle when the bar is short
    // of room), how far it has come, its progress bar and its Cancel button; the whole progress
    // text is the tip of all but the button, whose tip and name say what it cancels.
    struct DownloadItem {
        std::uint64_t id = 0;
        Gtk::Box box{Gtk::ORIENTATION_HORIZONTAL, 2};
        Gtk::Label label;
        Gtk::Label amount;
        Gtk::ProgressBar progress;
        Gtk::Button cmdCancel;
    };
    [[nodiscard]] const std::vector<std::unique_ptr<DownloadItem>>& DownloadItems() const { return downloadItems_; }

private:
    void UpdateClock();
    DownloadItem& AddDownloadItem(std::uint64_t id);

    sigc::connection clock_;
    Gtk::Box downloads_{Gtk::ORIENTATION_HORIZONTAL, 6};
    std::vector<std::unique_ptr<DownloadItem>> downloadItems_;
    Glib::RefPtr<Gtk::CssProvider> compact_;
    sigc::signal<void(std::uint64_t)> cancelDownload_;
};

}  // namespace quorvel
