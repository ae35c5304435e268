#include "browser/WindowDownloads.h"

#include <algorithm>

namespace quorvel {

std::optional<std::string> WindowDownloads::Apply(const DownloadReport& report) {
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](const ShownDownload& d) { return d.id == report.id; });
    if (report.state == DownloadReport::State::Running) {
        if (it == shown_.end()) {
            shown_.push_back({report.id, report.name, report.text, report.percent, report.amount});
        } else {
            it->text = report.text;
            it->percent = report.percent;
            it->amount = report.amount;
        }
        return std::nullopt;
    }
    if (it != shown_.end()) shown_.erase(it);
    // One that ended before it ran (no room for its file) is told all the same.
    if (report.text.empty()) return std::nullopt;
    return report.text;
}

std::optional<std::uint64_t> WindowDownloads::Newest() const {
    if (shown_.empty()) return std::nullopt;
    return shown_.back().id;
}

EscapeAction EscapeFor(bool focusInBar, bool pageLoading, bool downloadShown) {
    if (focusInBar) return EscapeAction::PassOn;
    // The page first: the key has always stopped a load, and a second press reaches the download.
    if (pageLoading) return EscapeAction::StopLoading;
    if (downloadShown) return EscapeAction::CancelDownload;
    return EscapeAction::PassOn;
}

}  // namespace quorvel
