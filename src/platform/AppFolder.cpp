#include "platform/AppFolder.h"

#include <filesystem>
#include <system_error>

namespace quorvel {

std::string ExecutablePath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string ApplicationFolder() {
    std::filesystem::path folder = std::filesystem::path(ExecutablePath()).parent_path();
    if (folder.empty()) {
        std::error_code ec;
        folder = std::filesystem::current_path(ec);
    }
    std::string text = folder.string();
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

}  // namespace quorvel
