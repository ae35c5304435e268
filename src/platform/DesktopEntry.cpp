#include "platform/DesktopEntry.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <vector>

#include "QuorvelConfig.h"
#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"
#include "platform/AtomicFile.h"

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
    return quoted;
}

std::string ExecLine(const std::string& program) {
    const std::string quoted = QuoteExecArgument(program);
    return program.find('%') == std::string::npos ? quoted : "env " + quoted;
}

namespace {

// The words of an Exec value, unquoted by the desktop entry rules (the key file's own escapes
// already undone); empty when it cannot be read.
std::vector<std::string> ExecWords(const char* exec) {
    g_auto(GStrv) words = nullptr;
    if (!exec || !g_shell_parse_argv(exec, nullptr, &words, nullptr)) return {};
    return std::vector<std::string>(words, words + g_strv_length(words));
}

// The Exec value that starts target with the arguments that exec gives the program it names
// (after "env" and the program, as ExecLine writes a path that holds a '%'). Field codes ("%U")
// stay as they are.
std::string ExecFor(const std::string& target, const char* exec) {
    std::vector<std::string> words = ExecWords(exec);
    const std::size_t program = !words.empty() && words[0] == "env" ? 1 : 0;
    std::string line = ExecLine(target);
    for (std::size_t i = program + 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool fieldCode = word.size() == 2 && word[0] == '%';
        line += ' ';
        line += fieldCode ? word : QuoteExecArgument(word);
    }
    return line;
}

// Sets Exec in group: the key file's string escapes come on top of the Exec quoting (a backslash
// doubles, a line break in the folder's name becomes "\\n" instead of ending the line). GKeyFile
// escapes a tab only at the start of a value; the desktop entry rules allow no control character
// anywhere, and "\\t" is their escape for it.
void SetExec(GKeyFile* entry, const char* group, const std::string& exec) {
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_EXEC, exec.c_str());
    g_autofree gchar* value = g_key_file_get_value(entry, group, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    std::string escaped;
    for (const char* c = value; c && *c; ++c) escaped += *c == '\t' ? std::string("\\t") : std::string(1, *c);
    g_key_file_set_value(entry, group, G_KEY_FILE_DESKTOP_KEY_EXEC, escaped.c_str());
}

}  // namespace

std::string InstalledDesktopEntry(const std::string& appFolder) {
    const std::string name = std::string(config::kAppId) + ".desktop";
    const std::string built = appFolder + "applications/" + name;
    if (g_file_test(built.c_str(), G_FILE_TEST_IS_REGULAR)) return built;
    g_autofree gchar* joined =
        g_build_filename(appFolder.c_str(), config::kApplicationsFromAppFolder, name.c_str(), nullptr);
    g_autofree gchar* installed = g_canonicalize_filename(joined, nullptr);
    return g_file_test(installed, G_FILE_TEST_IS_REGULAR) ? std::string(installed) : std::string();
}

Status MakeShortcut(const std::string& target, const std::string& folder, const std::string& name,
                    const std::string& model) {
    const std::string dir = ResolveShortcutFolder(folder);
    if (g_mkdir_with_parents(dir.c_str(), 0755) != 0) {
        return Error{errors::kFileAccess,
                     Compose(_("Path/File access error: cannot create %1: %2"), {dir, g_strerror(errno)})};
    }
    g_autoptr(GKeyFile) entry = g_key_file_new();
    const bool copied =
        !model.empty() &&
        g_key_file_load_from_file(entry, model.c_str(),
                                  GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS), nullptr) &&
        g_key_file_has_group(entry, G_KEY_FILE_DESKTOP_GROUP);
    if (copied) {
        // The entry's own Exec and those of its actions, each now starting target.
        gsize count = 0;
        g_auto(GStrv) groups = g_key_file_get_groups(entry, &count);
        for (gsize i = 0; i < count; ++i) {
            g_autofree gchar* exec = g_key_file_get_string(entry, groups[i], G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
            if (exec) SetExec(entry, groups[i], ExecFor(target, exec));
        }
    } else {
        g_key_file_unref(entry);
        entry = g_key_file_new();
        const auto set = [&entry](const char* key, const std::string& value) {
            g_key_file_set_string(entry, G_KEY_FILE_DESKTOP_GROUP, key, value.c_str());
        };
        set(G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
        set(G_KEY_FILE_DESKTOP_KEY_VERSION, "1.0");
        set(G_KEY_FILE_DESKTOP_KEY_NAME, name);
        SetExec(entry, G_KEY_FILE_DESKTOP_GROUP, ExecLine(target));
        set(G_KEY_FILE_DESKTOP_KEY_TERMINAL, "false");
    }
    gsize length = 0;
    g_autofree gchar* text = g_key_file_to_data(entry, &length, nullptr);
    const std::string path = dir + name + ".desktop";
    const Status written = ReplaceFileAtomically(path, std::string_view(text, length));
    if (!written)
        return Error{errors::kFileAccess, Compose(_("Path/File access error: %1"), {written.error().description})};
    // Desktops launch entries on the desktop only when they are executable.
    g_chmod(path.c_str(), 0755);
    return Ok();
}

std::string ShortcutProgram(const std::string& path) {
    g_autoptr(GKeyFile) entry = g_key_file_new();
    if (!g_key_file_load_from_file(entry, path.c_str(), G_KEY_FILE_NONE, nullptr)) return {};
    // The key file's escapes are undone here; what is left is quoted by the desktop entry rules,
    // whose double quotes and backslashes are the shell's. (GDesktopAppInfo reads the line too,
    // but tells only the first word, which for our own entries may be "env".)
    g_autofree gchar* exec =
        g_key_file_get_string(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    g_auto(GStrv) words = nullptr;
    if (!exec || !g_shell_parse_argv(exec, nullptr, &words, nullptr)) return {};
    const char* program = words[0];
    if (program && std::string(program) == "env") program = words[1];
    if (!program) return {};
    std::string unescaped;
    for (const char* c = program; *c; ++c) {
        unescaped += *c;
        if (c[0] == '%' && c[1] == '%') ++c;
    }
    return unescaped;
}

}  // namespace quorvel
