#include "browser/DownloadTexts.h"

#include <glib.h>

#include <cmath>

namespace quorvel {

std::string SafeDownloadName(const std::string& suggested) {
    // Both separators: a name made for another system must not name a folder here either.
    std::string name = suggested;
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    std::string clean;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) continue;
        clean += static_cast<char>(c);
    }
    const auto start = clean.find_first_not_of(". ");
    clean = start == std::string::npos ? std::string() : clean.substr(start);
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    if (clean.empty() || !g_utf8_validate(clean.c_str(), -1, nullptr)) return "download";
    return clean;
}

std::string DownloadProgressText(const std::string& name, double fraction, std::uint64_t received) {
    if (fraction >= 0) {
        const int percent = static_cast<int>(std::floor(std::min(fraction, 1.0) * 100));
        return "Downloading " + name + ": " + std::to_string(percent) + "%";
    }
    gchar* size = g_format_size(received);
    std::string text = "Downloading " + name + ": " + size;
    g_free(size);
    return text;
}

std::string DownloadDoneText(const std::string& path) { return "Download complete: " + path; }

std::string DownloadFailedText(const std::string& name, const std::string& reason) {
    return "Download of " + name + " failed: " + reason;
}

}  // namespace quorvel
