/*
 * Works out the name and folder for printing to a file. PrintFileBaseName cleans a page's title
 * and passes it to FitFileName, which shortens the stem and puts back the extension that
 * ExtensionStart finds. Lengths are in bytes, not characters.
 */
#include "browser/FileNames.h"

#include <glib.h>

#include <array>
#include <string_view>

#include "common/I18n.h"
#include "common/Utf8.h"

namespace quorvel {

namespace {

// An extension kept whole when a name is cut; a longer "extension" is only the name's last part.
constexpr std::size_t kExtensionMaxBytes = 16;
// The longest extension the print dialog adds (".pdf", ".svg").
constexpr std::size_t kPrintExtensionBytes = 4;

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Where the extension of name begins, or npos.
std::size_t ExtensionStart(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // A dot at the very start begins a hidden file's name, not an extension. The size compared
    // includes the dot, so at most 15 bytes may follow it.
    if (dot == std::string::npos || dot == 0 || name.size() - dot > kExtensionMaxBytes) return std::string::npos;
    static constexpr std::array<std::string_view, 4> kCompressors{".gz", ".bz2", ".xz", ".zst"};
    const std::string_view stem(name.data(), dot);
    for (std::string_view compressor : kCompressors) {
        // "a.tar.gz" has its last dot at 5 and gives 1; a bare ".tar.gz" gives 4, since nothing
        // would be left before ".tar".
        if (std::string_view(name).substr(dot) == compressor && EndsWith(stem, ".tar") && stem.size() > 4)
            return dot - 4;
    }
    return dot;
}

}  // namespace

std::string FitFileName(const std::string& name, std::size_t maxBytes) {
    if (name.size() <= maxBytes) return name;
    const std::size_t start = ExtensionStart(name);
    const std::string extension = start == std::string::npos ? std::string() : name.substr(start);
    // Without room for any stem the extension is given up; this also keeps the subtraction below
    // from wrapping around.
    if (extension.size() >= maxBytes) return std::string(utf8::CutAtCharacter(name, maxBytes));
    const std::string_view stem = std::string_view(name).substr(0, name.size() - extension.size());
    return std::string(utf8::CutAtCharacter(stem, maxBytes - extension.size())) + extension;
}

std::string PrintFileBaseName(const std::string& title) {
    g_autofree gchar* valid = g_utf8_make_valid(title.c_str(), static_cast<gssize>(title.size()));
    std::string name;
    for (const char* p = valid; *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (c == '/' || c == '\\') {
            name += '-';
        } else if (!g_unichar_iscntrl(c)) {
            name.append(p, g_utf8_next_char(p) - p);
        }
    }
    // A leading dot would hide the file.
    const std::size_t start = name.find_first_not_of(". ");
    name = start == std::string::npos ? std::string() : name.substr(start);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) name = _("Untitled");
    // 255 - 4 leaves 251 bytes, so the name still fits once the dialog adds its extension.
    return FitFileName(name, kFileNameMaxBytes - kPrintExtensionBytes);
}

std::string PrintFolder() {
    const gchar* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    if (folder && g_file_test(folder, G_FILE_TEST_IS_DIR)) return folder;
    return g_get_home_dir();
}

}  // namespace quorvel
