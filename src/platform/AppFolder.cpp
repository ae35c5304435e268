#include "platform/AppFolder.h"

#include <filesystem>
#include <system_error>

namespace quorvel {

std::string FolderOf(std::string_view executablePath) {
    const auto slash = executablePath.rfind('/');
    if (slash == std::string_view::npos) return "./";
    return std::string(executablePath.substr(0, slash + 1));
}

std::string ApplicationFolder() {
    // /proc/self/exe has no length limit and follows the real file, not a symlink to it.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return FolderOf(std::filesystem::current_path().string() + "/quorvel");
    return FolderOf(exe.string());
}

}  // namespace quorvel
