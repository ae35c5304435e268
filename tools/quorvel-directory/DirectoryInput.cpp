/*
 * Turns a path into a loaded directory, whether it names a packed folder or a source file. Both
 * ways end in the same loader, driven in steps by LoadAll, and differ in where its data comes from
 * and in whether source lines are known. Failures come back as errors with a finished message, so
 * callers print the description as it is.
 */
#include "DirectoryInput.h"

#include <filesystem>

#include "common/RegularFile.h"
#include "directory/DirectoryLoader.h"
#include "directory/DirectorySource.h"

namespace quorvel {
namespace {

Result<DirectoryTree> LoadAll(DirectoryLoader& loader) {
    for (;;) {
        switch (loader.Load(65536)) {
            // This break leaves the switch only; the loop then asks for the next step.
            case DirectoryLoader::Progress::More: break;
            case DirectoryLoader::Progress::Done: return loader.TakeTree();
            case DirectoryLoader::Progress::Failed: return loader.error();
        }
    }
}

Error TreeLoadError(const Error& error) { return Error{error.number, "QVL: TreeLoad Error: " + error.text()}; }

}  // namespace

std::string LoadedDirectory::Where(std::size_t entry) const {
    // Entries count from 1 and the vector from 0. An entry outside it is named by its number.
    if (entry >= 1 && entry <= sourceLines.size()) return "line " + std::to_string(sourceLines[entry - 1]);
    return "entry " + std::to_string(entry);
}

std::string_view LoadedDirectory::CategoryOf(std::size_t entry) const {
    return tree.IsCategory(entry) ? tree.Text(entry) : tree.Text(tree.Parent(entry));
}

std::string LoadedDirectory::Name(std::size_t entry) const {
    if (tree.IsCategory(entry)) return std::string(tree.Text(entry));
    std::string name(CategoryOf(entry));
    name += " / ";
    name += tree.Text(entry);
    return name;
}

Result<LoadedDirectory> LoadDirectoryOrSource(const std::string& path) {
    std::error_code ignored;
    // With the error code this does not throw. A missing path counts as no folder, and reading it
    // as a file then reports the error.
    if (std::filesystem::is_directory(path, ignored)) {
        std::string folder = path;
        if (folder.back() != '/') folder += '/';
        DirectoryLoader loader(folder);
        if (Status opened = loader.Open(); !opened) return TreeLoadError(opened.error());
        auto tree = LoadAll(loader);
        if (!tree) return TreeLoadError(tree.error());
        return LoadedDirectory{std::move(tree).value(), {}};
    }
    auto source = ReadRegularFile(path);
    if (!source) return Error{source.error().number, "quorvel-directory: " + source.error().description};
    auto packed = PackSource(source.value());
    if (!packed) return Error{packed.error().number, "quorvel-directory: " + path + ": " + packed.error().description};
    // What pack writes is what Quorvel loads, so the source goes through the same loader.
    DirectoryLoader loader("");
    loader.OpenFrom(std::move(packed.value().links1), std::move(packed.value().links2));
    auto tree = LoadAll(loader);
    if (!tree) return TreeLoadError(tree.error());
    // Only the two link tables were moved out above, so sourceLines is still whole here.
    return LoadedDirectory{std::move(tree).value(), std::move(packed.value().sourceLines)};
}

}  // namespace quorvel
