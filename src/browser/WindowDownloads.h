#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a browser window shows of the downloads started from it, without the toolkit: each running
// download with its progress and a way to cancel it, in the status bar; how each one ended, in
// status panel 1; and what Escape does.
namespace quorvel {

// A download moved on, as Downloads reports it to the window that started it.
struct DownloadReport {
    enum class State { Running, Complete, Failed, Cancelled };
    std::uint64_t id = 0;  // the download's own, for as long as the program runs
    std::string name;      // the file's name
    State state = State::Running;
    std::string text;     // what to show: the progress, or how it ended
    double percent = -1;  // running: the part received in per cent; negative when the size is unknown
    std::string amount;   // running: how far it has come, short ("42%", "1.2 MB")
};

// One running download as the status bar shows it.
struct ShownDownload {
    std::uint64_t id = 0;
    std::string name;
    std::string text;
    double percent = -1;
    std::string amount;
    bool operator==(const ShownDownload&) const = default;
};

class WindowDownloads {
public:
    // Applies a report. Returns the text for status panel 1 when the download has ended (each
    // ends on its own, the others go on); nothing while it runs, or for an end with nothing to say.
    std::optional<std::string> Apply(const DownloadReport& report);
    // The running downloads, in the order they started.
    [[nodiscard]] const std::vector<ShownDownload>& Shown() const { return shown_; }
    // The download Escape cancels: the one started last.
    [[nodiscard]] std::optional<std::uint64_t> Newest() const;

private:
    std::vector<ShownDownload> shown_;
};

// What Escape pressed in a browser window does.
enum class EscapeAction {
    PassOn,          // to the control with the focus, or the page
    StopLoading,     // the page that is loading
    CancelDownload,  // the download started last, still running
};
// focusInBar: the focus is in a bar over the page (the find bar), which closes on Escape.
[[nodiscard]] EscapeAction EscapeFor(bool focusInBar, bool pageLoading, bool downloadShown);

}  // namespace quorvel
