#include "platform/Translations.h"

#include <clocale>

#include "common/GOwned.h"
#include "common/I18n.h"

namespace quorvel {

std::string CatalogFolder(const std::string& programFolder, const std::string& fromProgramFolder) {
    std::string built = programFolder + "locale";
    if (g_file_test(built.c_str(), G_FILE_TEST_IS_DIR)) return built;
    g_autofree gchar* joined = g_build_filename(programFolder.c_str(), fromProgramFolder.c_str(), nullptr);
    g_autofree gchar* canonical = g_canonicalize_filename(joined, nullptr);
    return canonical;
}

void StartTranslations(const std::string& programFolder, const std::string& fromProgramFolder) {
    std::setlocale(LC_ALL, "");
    bindtextdomain(GETTEXT_PACKAGE, CatalogFolder(programFolder, fromProgramFolder).c_str());
    // The texts go to GTK and to the terminal as UTF-8 whatever the locale's character set is.
    bind_textdomain_codeset(GETTEXT_PACKAGE, "UTF-8");
}

}  // namespace quorvel
