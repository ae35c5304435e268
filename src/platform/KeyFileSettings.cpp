#include "platform/KeyFileSettings.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cstdio>
#include <memory>

#include "common/ErrorCodes.h"
#include "common/RegularFile.h"
#include "platform/AtomicFile.h"

namespace quorvel {
namespace {

struct KeyFileDeleter {
    void operator()(GKeyFile* k) const { g_key_file_free(k); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileDeleter>;

// A settings file holds a few short values; anything near this size is not one.
constexpr std::size_t kSettingsLimit = std::size_t{1} << 20;

// Whether GKeyFile takes this line on its own: a group header, or a key line inside a group.
bool LineParses(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    std::string probe = first != std::string_view::npos && line[first] == '[' ? "" : "[probe]\n";
    probe.append(line);
    probe.push_back('\n');
    KeyFilePtr scratch(g_key_file_new());
    return g_key_file_load_from_data(scratch.get(), probe.data(), probe.size(), G_KEY_FILE_NONE, nullptr);
}

// GKeyFile refuses a whole file for one line it cannot parse. Such lines are left out, so every
// value that can be read is.
std::string ReadableLines(std::string_view text, bool& dropped) {
    std::string kept;
    dropped = false;
    bool inGroup = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t first = line.find_first_not_of(" \t\r");
        const bool blankOrComment = first == std::string_view::npos || line[first] == '#';
        const bool header = !blankOrComment && line[first] == '[';
        // A key outside a readable group would land in the wrong one: it goes too.
        if (!blankOrComment && (!LineParses(line) || (!header && !inGroup))) {
            if (header) inGroup = false;
            dropped = true;
            continue;
        }
        inGroup = inGroup || header;
        kept.append(line);
        kept.push_back('\n');
    }
    return kept;
}

enum class Loaded { Missing, Whole, Repaired, Unreadable };

struct LoadedFile {
    KeyFilePtr keys{g_key_file_new()};
    Loaded state = Loaded::Missing;
    std::string bytes;  // what was read, for the backup of a repaired file
};

LoadedFile Load(const std::string& path) {
    LoadedFile file;
    auto read = ReadRegularFile(path, kSettingsLimit);
    if (!read) {
        file.state = read.error().number == errors::kFileNotFound ? Loaded::Missing : Loaded::Unreadable;
        return file;
    }
    file.bytes = std::move(read).value();
    bool dropped = false;
    const std::string readable = ReadableLines(file.bytes, dropped);
    if (!g_key_file_load_from_data(file.keys.get(), readable.data(), readable.size(), G_KEY_FILE_KEEP_COMMENTS,
                                   nullptr)) {
        file.keys.reset(g_key_file_new());
        file.state = Loaded::Unreadable;
    } else {
        file.state = dropped ? Loaded::Repaired : Loaded::Whole;
    }
    return file;
}

// The first of "settings.ini.bak", "settings.ini.bak2", ... that does not exist yet, so an
// earlier backup is never overwritten.
std::string FreeBackupName(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string candidate = path + ".bak" + (n == 1 ? std::string() : std::to_string(n));
        if (!g_file_test(candidate.c_str(), G_FILE_TEST_EXISTS) &&
            !g_file_test(candidate.c_str(), G_FILE_TEST_IS_SYMLINK)) {
            return candidate;
        }
    }
}

// Keeps the file as the user last had it beside the one about to replace it.
Status KeepBackup(const std::string& path, const LoadedFile& file) {
    const std::string backup = FreeBackupName(path);
    if (file.state == Loaded::Repaired || !file.bytes.empty()) return ReplaceFileAtomically(backup, file.bytes);
    // Nothing could be read (not a regular file, no permission): move it aside as it is.
    if (std::rename(path.c_str(), backup.c_str()) != 0) {
        return Error{errors::kFileAccess,
                     "Path/File access error: cannot keep " + path + " as " + backup + ": " + g_strerror(errno)};
    }
    return Ok();
}

}  // namespace

KeyFileSettings::KeyFileSettings(std::string configDir) : configDir_(std::move(configDir)) {
    if (configDir_.empty()) configDir_ = g_get_user_config_dir();
}

std::string KeyFileSettings::FileFor(const std::string& app) const {
    gchar* path = g_build_filename(configDir_.c_str(), app.c_str(), "settings.ini", nullptr);
    std::string result(path);
    g_free(path);
    return result;
}

std::string KeyFileSettings::GetSetting(const std::string& app, const std::string& section, const std::string& key,
                                        const std::string& defaultValue) {
    const LoadedFile file = Load(FileFor(app));
    gchar* value = g_key_file_get_string(file.keys.get(), section.c_str(), key.c_str(), nullptr);
    if (!value) return defaultValue;
    std::string result(value);
    g_free(value);
    return result;
}

Status KeyFileSettings::SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                                    const std::string& value) {
    const std::string path = FileFor(app);
    gchar* dir = g_path_get_dirname(path.c_str());
    const int made = g_mkdir_with_parents(dir, 0700);
    const int madeErrno = errno;
    g_free(dir);
    if (made != 0) {
        return Error{errors::kFileAccess,
                     "Path/File access error: cannot create the folder of " + path + ": " + g_strerror(madeErrno)};
    }

    LoadedFile file = Load(path);
    // A damaged file is written again with the values that could be read; what the user had is
    // kept beside it, never overwritten silently.
    if (file.state == Loaded::Repaired || file.state == Loaded::Unreadable) {
        if (Status kept = KeepBackup(path, file); !kept) return kept;
    }
    g_key_file_set_string(file.keys.get(), section.c_str(), key.c_str(), value.c_str());
    gsize length = 0;
    gchar* data = g_key_file_to_data(file.keys.get(), &length, nullptr);
    Status written = ReplaceFileAtomically(path, std::string_view(data, length));
    g_free(data);
    if (!written) return Error{errors::kFileAccess, "Path/File access error: " + written.error().description};
    return Ok();
}

}  // namespace quorvel
