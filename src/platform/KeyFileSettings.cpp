#include "platform/KeyFileSettings.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <memory>

#include "common/ErrorCodes.h"

namespace quorvel {
namespace {

struct KeyFileDeleter {
    void operator()(GKeyFile* k) const { g_key_file_free(k); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileDeleter>;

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
    KeyFilePtr file(g_key_file_new());
    if (!g_key_file_load_from_file(file.get(), FileFor(app).c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr)) {
        return defaultValue;
    }
    gchar* value = g_key_file_get_string(file.get(), section.c_str(), key.c_str(), nullptr);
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
    g_free(dir);
    if (made != 0) return Error{errors::kFileAccess, "Path/File access error: cannot create the folder of " + path};

    KeyFilePtr file(g_key_file_new());
    GError* error = nullptr;
    // A missing file is a first write; an unreadable one is replaced rather than kept broken.
    g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
    g_key_file_set_string(file.get(), section.c_str(), key.c_str(), value.c_str());
    // g_key_file_save_to_file writes a temporary file and renames it over the old one.
    if (!g_key_file_save_to_file(file.get(), path.c_str(), &error)) {
        std::string why = error ? error->message : "unknown error";
        g_clear_error(&error);
        return Error{errors::kFileAccess, "Path/File access error: " + why};
    }
    return Ok();
}

}  // namespace quorvel
