#pragma once

#include <string>

// Where a program's texts in the user's language come from.
namespace quorvel {

// The folder of the compiled catalogs for a program in programFolder (ending with '/'): the build
// tree keeps them in the application folder's "locale"; an installation under the prefix's
// share/locale, fromProgramFolder away (relative), so a moved installation still finds them.
[[nodiscard]] std::string CatalogFolder(const std::string& programFolder, const std::string& fromProgramFolder);

// Takes the user's locale from the environment and reads the texts from the catalogs in
// CatalogFolder. Called first thing in main, before any text is looked up.
void StartTranslations(const std::string& programFolder, const std::string& fromProgramFolder);

}  // namespace quorvel
