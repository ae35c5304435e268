/*
 * Builds directory trees for the search tests by packing source text and loading the packed data
 * through DirectoryLoader. If packing or loading fails, the test is marked as failed and gets an
 * empty tree.
 */
#include "SearchFixture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "directory/DirectoryLoader.h"
#include "directory/DirectorySource.h"

namespace quorvel::test {

DirectoryTree LoadFixture(const std::string& source) {
    auto packed = PackSource(source);
    if (!packed) {
        ADD_FAILURE() << packed.error().text();
        return {};
    }
    DirectoryLoader loader("/nonexistent/");
    loader.OpenFrom(packed.value().links1, packed.value().links2);
    // The largest possible limit lets one call finish the load, so anything but Done counts as a
    // failure.
    if (loader.Load(SIZE_MAX) != DirectoryLoader::Progress::Done) {
        ADD_FAILURE() << loader.error().text();
        return {};
    }
    return loader.TakeTree();
}

std::string ManySitesSource(std::size_t sites) {
    std::string source = "[Many]\n";
    char line[96];
    for (std::size_t i = 1; i <= sites; ++i) {
        // The five-digit padding makes text order equal number order up to 99999 sites.
        std::snprintf(line, sizeof line, "https://many.example/%zu | Site %05zu\n", i, i);
        source += line;
    }
    return source;
}

}  // namespace quorvel::test
