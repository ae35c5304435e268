/*
 * Turns a page's raw bytes into UTF-8 for display by trying one reading after another, and builds
 * the window's caption.
 */
#include "browser/PageSource.h"

#include <glib.h>

#include "common/Compose.h"
#include "common/Cp1252.h"
#include "common/I18n.h"

namespace quorvel {

std::string PageSourceText(std::string_view bytes, std::string_view charset) {
    // A declared character set comes first: Latin-1 bytes may happen to be valid UTF-8.
    const std::string declared(charset);
    const bool utf8 = declared.empty() || g_ascii_strcasecmp(declared.c_str(), "utf-8") == 0 ||
                      g_ascii_strcasecmp(declared.c_str(), "utf8") == 0;
    // An unknown character set or bytes that do not fit it make g_convert return null, and the
    // guesses below take over.
    if (!utf8) {
        gsize written = 0;
        g_autofree gchar* converted = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8",
                                                declared.c_str(), nullptr, &written, nullptr);
        if (converted) return std::string(converted, written);
    }
    // Bytes holding a NUL fail this test and are read as Windows-1252.
    if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) return std::string(bytes);
    return cp1252::ToUtf8(bytes);
}

std::string PageSourceCaption(std::string_view address) { return Compose(_("Source of %1"), {address}); }

}  // namespace quorvel
