#include "platform/KeyFileSettings.h"

#include <gio/gio.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/GOwned.h"
#include "common/I18n.h"
#include "common/RegularFile.h"
#include "platform/AtomicFile.h"

namespace quorvel {
namespace {

using KeyFilePtr = GOwned<GKeyFile, g_key_file_free>;

// A settings file holds a few short values, but one padded with comments is still valid, and
// GKeyFile reads even this much in a few tens of milliseconds. Of a larger file only this much
// is read.
constexpr std::size_t kSettingsLimit = std::size_t{16} << 20;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The groups this program keeps, and the group of each of its keys.
constexpr std::array<const char*, 2> kKnownGroups{kSectionData, kSectionRegistration};
constexpr std::array<std::pair<const char*, const char*>, 4> kKnownKeys{{
    {kKeyPath, kSectionRegistration},
    {kKeyHWnd, kSectionData},
    {kKeyHP, kSectionData},
    {kKeyHPSet, kSectionData},
}};

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Whether GKeyFile takes this line on its own: a group header, or a key line inside a group.
bool LineParses(std::string_view line, bool header) {
    std::string probe = header ? "" : "[probe]\n";
    probe.append(line);
    probe.push_back('\n');
    g_autoptr(GKeyFile) scratch = g_key_file_new();
    return g_key_file_load_from_data(scratch, probe.data(), probe.size(), G_KEY_FILE_NONE, nullptr);
}

// The name a header line gives its group: what stands between its brackets, either of which
// may be missing.
std::string_view HeaderName(std::string_view line) {
    std::string_view name = Trim(line);
    if (name.starts_with('[')) name.remove_prefix(1);
    if (const std::size_t close = name.find(']'); close != std::string_view::npos) name = name.substr(0, close);
    return Trim(name);
}

const char* KnownGroup(std::string_view name) {
    for (const char* group : kKnownGroups)
        if (name == group) return group;
    return nullptr;
}

// The group the program keeps the key of this line in, if it is one of its own.
const char* GroupOfKey(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return nullptr;
    const std::string_view key = Trim(line.substr(0, equals));
    for (const auto& [known, group] : kKnownKeys)
        if (key == known) return group;
    return nullptr;
}

// GKeyFile refuses a whole file for one line it cannot parse. Such lines are left out, so every
// value that can be read is. A header that cannot be read loses no keys: the program knows its
// groups, so one that still names a group of the program stands for that group, and after one
// that names none (or before the first header) the program's own keys go to the group it keeps
// them in. Other keys there would land in a wrong group and are left out too.
std::string ReadableLines(std::string_view text) {
    std::string kept;
    std::string group;    // of the keys that follow; empty: not known
    std::string written;  // of the last header in kept
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::string_view content = Trim(line);
        if (content.empty() || content.front() == '#') {
            kept.append(line);
            kept.push_back('\n');
            continue;
        }
        // A key line always has an equals sign; a header line may have lost either bracket.
        const bool looksLikeHeader =
            content.front() == '[' || (content.back() == ']' && content.find('=') == std::string_view::npos);
        if (looksLikeHeader && LineParses(line, true)) {
            group = written = std::string(HeaderName(line));
            kept.append(line);
            kept.push_back('\n');
            continue;
        }
        if (looksLikeHeader || !LineParses(line, false)) {
            // A line that still names one of the program's groups stands for its header.
            if (const char* known = KnownGroup(HeaderName(content)))
                group = known;
            else if (looksLikeHeader)
                group.clear();
            continue;
        }
        const char* owner = GroupOfKey(content);
        const std::string target = group.empty() ? (owner ? owner : "") : group;
        if (target.empty()) continue;
        if (target != written) {
            kept += "[" + target + "]\n";
            written = target;
        }
        kept.append(line);
        kept.push_back('\n');
    }
    return kept;
}

// Old editors end lines with a lone CR, which GKeyFile takes for part of one long line: the
// header would swallow every key after it. Such a CR ends a line; a CR LF stays as it is.
std::string LoneCrAsLineEnd(std::string_view text) {
    std::string lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == '\r' && (i + 1 == lines.size() || lines[i + 1] != '\n')) lines[i] = '\n';
    return lines;
}

enum class Loaded { Missing, Whole, Repaired, Unreadable };

struct LoadedFile {
    KeyFilePtr keys{g_key_file_new()};
    Loaded state = Loaded::Missing;
    std::string bytes;  // what was read, for the backup of a repaired file
    bool cut = false;   // only the start of the file was read
};

LoadedFile Load(const std::string& path) {
    LoadedFile file;
    bool whole = true;
    auto read = ReadStartOfRegularFile(path, kSettingsLimit, whole);
    if (!read) {
        file.state = read.error().number == errors::kFileNotFound ? Loaded::Missing : Loaded::Unreadable;
        return file;
    }
    file.bytes = std::move(read).value();
    file.cut = !whole;
    std::string_view text = file.bytes;
    std::string lines;
    if (text.find('\r') != std::string_view::npos) {
        lines = LoneCrAsLineEnd(text);
        text = lines;
    }
    // The line the limit cut through is not read at all.
    if (file.cut) text = text.substr(0, text.rfind('\n') + 1);
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    // The comments of a file too large to be read whole are not written back (the backup keeps
    // them): written back, they would push what is written next beyond the limit again.
    const GKeyFileFlags flags = file.cut ? G_KEY_FILE_NONE : G_KEY_FILE_KEEP_COMMENTS;
    if (g_key_file_load_from_data(file.keys.get(), text.data(), text.size(), flags, nullptr)) {
        file.state = file.cut ? Loaded::Repaired : Loaded::Whole;
        return file;
    }
    // GKeyFile refused the file as it stands: it is damaged, and kept as it was when written again.
    const std::string readable = ReadableLines(text);
    file.keys.reset(g_key_file_new());
    if (!g_key_file_load_from_data(file.keys.get(), readable.data(), readable.size(), flags, nullptr)) {
        file.keys.reset(g_key_file_new());
        file.state = Loaded::Unreadable;
    } else {
        file.state = Loaded::Repaired;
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
    if (file.cut) {
        // Only its start was read: the backup is a copy of the whole file.
        g_autoptr(GFile) from = g_file_new_for_path(path.c_str());
        g_autoptr(GFile) to = g_file_new_for_path(backup.c_str());
        g_autoptr(GError) error = nullptr;
        if (g_file_copy(from, to, G_FILE_COPY_NONE, nullptr, nullptr, nullptr, &error)) return Ok();
        return Error{errors::kFileAccess, Compose(_("Path/File access error: cannot keep %1 as %2: %3"),
                                                  {path, backup, error ? error->message : ""})};
    }
    if (file.state == Loaded::Repaired || !file.bytes.empty()) return ReplaceFileAtomically(backup, file.bytes);
    // Nothing could be read (not a regular file, no permission): move it aside as it is.
    if (std::rename(path.c_str(), backup.c_str()) != 0) {
        return Error{errors::kFileAccess,
                     Compose(_("Path/File access error: cannot keep %1 as %2: %3"), {path, backup, g_strerror(errno)})};
    }
    return Ok();
}

}  // namespace

KeyFileSettings::KeyFileSettings(std::string configDir) : configDir_(std::move(configDir)) {
    if (configDir_.empty()) configDir_ = g_get_user_config_dir();
}

std::string KeyFileSettings::FileFor(const std::string& app) const {
    g_autofree gchar* path = g_build_filename(configDir_.c_str(), app.c_str(), "settings.ini", nullptr);
    return std::string(path);
}

std::string KeyFileSettings::GetSetting(const std::string& app, const std::string& section, const std::string& key,
                                        const std::string& defaultValue) {
    const LoadedFile file = Load(FileFor(app));
    g_autofree gchar* value = g_key_file_get_string(file.keys.get(), section.c_str(), key.c_str(), nullptr);
    return value ? std::string(value) : defaultValue;
}

Status KeyFileSettings::SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                                    const std::string& value) {
    const std::string path = FileFor(app);
    g_autofree gchar* dir = g_path_get_dirname(path.c_str());
    const int made = g_mkdir_with_parents(dir, 0700);
    const int madeErrno = errno;
    if (made != 0) {
        return Error{errors::kFileAccess, Compose(_("Path/File access error: cannot create the folder of %1: %2"),
                                                  {path, g_strerror(madeErrno)})};
    }

    LoadedFile file = Load(path);
    // A damaged file is written again with the values that could be read; what the user had is
    // kept beside it, never overwritten silently.
    if (file.state == Loaded::Repaired || file.state == Loaded::Unreadable) {
        if (Status kept = KeepBackup(path, file); !kept) return kept;
    }
    g_key_file_set_string(file.keys.get(), section.c_str(), key.c_str(), value.c_str());
    gsize length = 0;
    g_autofree gchar* data = g_key_file_to_data(file.keys.get(), &length, nullptr);
    Status written = ReplaceFileAtomically(path, std::string_view(data, length));
    if (!written)
        return Error{errors::kFileAccess, Compose(_("Path/File access error: %1"), {written.error().description})};
    return Ok();
}

}  // namespace quorvel
