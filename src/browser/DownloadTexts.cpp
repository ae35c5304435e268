#include "browser/DownloadTexts.h"

#include <glib.h>

#include <cmath>
#include <filesystem>
#include <string_view>

#include "browser/FileNames.h"
#include "common/Compose.h"
#include "common/I18n.h"
#include "common/Utf8.h"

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
    // A name longer than the file system takes could never be saved: it is cut to fit.
    return FitFileName(clean);
}

std::string DownloadTemporaryTemplate(const std::string& chosenPath) {
    constexpr std::string_view kSuffix = ".XXXXXX.part";
    // WebKit writes to its own working file, the name given with this added.
    constexpr std::size_t kEngineSuffix = std::string_view(".wkdownload").size();
    constexpr std::size_t kNameMax = 255;
    const std::filesystem::path chosen(chosenPath);
    const std::string whole = chosen.filename().string();
    const std::size_t room = kNameMax - kSuffix.size() - kEngineSuffix;
    const std::string name(utf8::CutAtCharacter(whole, room));
    return (chosen.parent_path() / (name + std::string(kSuffix))).string();
}

std::string DownloadProgressText(const std::string& name, double fraction, std::uint64_t received) {
    if (fraction >= 0) {
        const int percent = static_cast<int>(std::floor(std::min(fraction, 1.0) * 100));
        // Translators: %1 is the file's name, %2 the percentage done.
        return Compose(_("Downloading %1: %2%%"), {name, std::to_string(percent)});
    }
    g_autofree gchar* size = g_format_size(received);
    // Translators: %1 is the file's name, %2 the amount received so far, such as "1.2 MB".
    return Compose(_("Downloading %1: %2"), {name, size});
}

std::string DownloadAmountText(double fraction, std::uint64_t received) {
    if (fraction >= 0) {
        const int percent = static_cast<int>(std::floor(std::min(fraction, 1.0) * 100));
        // Translators: the percentage of a download done.
        return Compose(_("%1%%"), {std::to_string(percent)});
    }
    g_autofree gchar* size = g_format_size(received);
    return size;
}

std::string DownloadDoneText(const std::string& path) { return Compose(_("Download complete: %1"), {path}); }

std::string DownloadFailedText(const std::string& name, const std::string& reason) {
    return Compose(_("Download of %1 failed: %2"), {name, reason});
}

std::string DownloadCancelledText(const std::string& name) { return Compose(_("Download of %1 cancelled"), {name}); }

}  // namespace quorvel
