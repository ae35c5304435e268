#include "platform/DesktopEntry.h"

#include <glib.h>
#include <glib/gstdio.h>

#include "common/ErrorCodes.h"

namespace quorvel {

std::string DesktopFolder() {
    std::string folder;
    if (const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP)) {
        folder = desktop;
    } else {
        folder = std::string(g_get_home_dir()) + "/Desktop";
    }
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string ResolveShortcutFolder(const std::string& folder) {
    std::string resolved = folder.find('/') == std::string::npos ? DesktopFolder() : folder;
    if (resolved.empty() || resolved.back() != '/') resolved += '/';
    return resolved;
}

std::string QuoteExecArgument(const std::string& argument) {
    static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string quoted;
    const bool needsQuotes = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
    if (needsQuotes) quoted += '"';
    for (char ch : argument) {
        if (needsQuotes && (ch == '"' || ch == '`' || ch == '$' || ch == '\\')) quoted += '\\';
        if (ch == '%') quoted += '%';
        quoted += ch;
    }
    if (needsQuotes) quoted += '"';
    // The key file's own escape rules apply on top of the Exec quoting.
    std::string value;
    for (char ch : quoted) {
        if (ch == '\\') value += '\\';
        value += ch;
    }
    return value;
}

Status MakeShortcut(const std::string& target, const std::string& folder, const std::string& name,
                    const std::string& icon) {
    const std::string dir = ResolveShortcutFolder(folder);
    if (g_mkdir_with_parents(dir.c_str(), 0755) != 0) {
        return Error{errors::kFileAccess, "Path/File access error: " + dir};
    }
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + name +
                       "\nComment=Browse the web through a curated directory of sites\nExec=" +
                       QuoteExecArgument(target) + "\nTerminal=false\nCategories=Network;WebBrowser;\n";
    if (!icon.empty()) text += "Icon=" + icon + "\n";
    const std::string path = dir + name + ".desktop";
    GError* error = nullptr;
    if (!g_file_set_contents(path.c_str(), text.c_str(), static_cast<gssize>(text.size()), &error)) {
        std::string why = error ? error->message : "unknown error";
        g_clear_error(&error);
        return Error{errors::kFileAccess, "Path/File access error: " + why};
    }
    // Desktops launch entries on the desktop only when they are executable.
    g_chmod(path.c_str(), 0755);
    return Ok();
}

}  // namespace quorvel
