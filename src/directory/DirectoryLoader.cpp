/*
 * Turns two scrambled line files into a tree, pairing them by line number: line n of Links1.dat
 * holds a category name or a site address, and line n of Links2.dat the title when it is a site.
 * Open or OpenFrom fills the buffers and sets a reader on each; Load then moves both readers on
 * together, unscrambles each pair and adds it to the tree. Progress lives in the readers, keys_
 * and tree_, so a load may be cut into steps of any size. LoadDirectory runs the whole sequence.
 */
#include "directory/DirectoryLoader.h"

#include <array>

#include "common/Compose.h"
#include "common/Cp1252.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"
#include "common/RegularFile.h"
#include "directory/Scramble.h"

namespace quorvel {

bool IsSiteAddress(std::string_view line) {
    // A plain prefix test, with no look at what follows: "ftp servers" counts as an address too.
    // The order does not matter, as any match gives the same answer.
    static constexpr std::array<std::string_view, 7> kPrefixes = {"file:///", "https", "mailto", "telnet",
                                                                  "gopher",   "ftp",   "http"};
    for (std::string_view prefix : kPrefixes) {
        if (line.starts_with(prefix)) return true;
    }
    return false;
}

std::string_view LineReader::Next() {
    const std::size_t start = pos_;
    std::size_t end = data_.find('\n', start);
    if (end == std::string_view::npos) {
        end = data_.size();
        pos_ = end;
    } else {
        pos_ = end + 1;
    }
    std::string_view line = data_.substr(start, end - start);
    // With "a\r\r\n" the line is "a\r": just one CR goes with the LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

DirectoryLoader::DirectoryLoader(std::string folder) : folder_(std::move(folder)) {}

Status DirectoryLoader::Open() {
    auto one = ReadRegularFile(folder_ + std::string(kLinks1));
    if (!one) return one.error();
    auto two = ReadRegularFile(folder_ + std::string(kLinks2));
    if (!two) return two.error();
    OpenFrom(std::move(one).value(), std::move(two).value());
    return Ok();
}

void DirectoryLoader::OpenFrom(std::string links1, std::string links2) {
    links1_ = std::move(links1);
    links2_ = std::move(links2);
    // The readers hold views into links1_ and links2_, so the strings are in place first and must
    // stay unchanged until the load ends.
    reader1_ = LineReader(links1_);
    reader2_ = LineReader(links2_);
    // Most lines are short: a rough size keeps the arena from growing step by step.
    tree_.Reserve(links1_.size() / 24 + 1, links1_.size() + links2_.size());
}

DirectoryLoader::Progress DirectoryLoader::Fail(Error error) {
    error_ = std::move(error);
    return Progress::Failed;
}

DirectoryLoader::Progress DirectoryLoader::TooLong(std::size_t entry, std::string_view file) {
    return Fail(
        Error{errors::kOutOfStringSpace, Compose(_("Out of string space (line %1 of %2 is longer than %3 characters)"),
                                                 {std::to_string(entry), file, std::to_string(kMaxDirectoryLine)})});
}

DirectoryLoader::Progress DirectoryLoader::Load(std::size_t maxEntries) {
    for (std::size_t i = 0; i < maxEntries; ++i) {
        // Links1.dat sets the number of entries; further lines in Links2.dat are not read.
        if (reader1_.AtEnd()) return Progress::Done;
        const std::size_t entry = tree_.Count() + 1;
        const std::string_view line1 = reader1_.Next();
        if (reader2_.AtEnd()) {
            return Fail(Error{errors::kInputPastEnd, Compose(_("Input past end of file: %1 has no line %2"),
                                                             {kLinks2, std::to_string(entry)})});
        }
        const std::string_view line2 = reader2_.Next();
        // Scrambling keeps the length, and a Links2.dat line is shown only for a site. A line over
        // the bound never reaches the tree.
        if (line1.size() > kMaxDirectoryLine) return TooLong(entry, kLinks1);
        // Both lines must unscramble, even the Links2.dat line of a category, whose text is not
        // used afterwards.
        if (!DecryptInto(line1, plain1_) || !DecryptInto(line2, plain2_)) {
            return Fail(Error{errors::kInvalidArgument,
                              Compose(_("Invalid procedure call or argument (line %1)"), {std::to_string(entry)})});
        }
        if (line2.size() > kMaxDirectoryLine && IsSiteAddress(plain1_)) return TooLong(entry, kLinks2);
        if (IsSiteAddress(plain1_)) {
            if (tree_.Roots().empty()) {
                return Fail(Error{errors::kElementNotFound,
                                  Compose(_("Element not found (line %1 is a site before the first category)"),
                                          {std::to_string(entry)})});
            }
            // Title first, then address: the reverse of the file order.
            tree_.AddSiteCp1252(plain2_, plain1_);
        } else {
            // Compared as unscrambled bytes, so "Games" and "games" are two names.
            if (!keys_.insert(plain1_).second) {
                return Fail(Error{errors::kKeyNotUnique,
                                  Compose(_("Key is not unique in collection (category \"%1\" on line %2)"),
                                          {cp1252::ToUtf8(plain1_), std::to_string(entry)})});
            }
            tree_.AddCategoryCp1252(plain1_);
        }
    }
    // When the step's last entry was also the file's last, this gives Done at once and spares an
    // empty step.
    return reader1_.AtEnd() ? Progress::Done : Progress::More;
}

std::string_view DirectoryLoader::CurrentCategory() const {
    if (tree_.Roots().empty()) return {};
    return tree_.Text(tree_.Roots().back());
}

Result<DirectoryTree> LoadDirectory(const std::string& folder) {
    DirectoryLoader loader(folder);
    if (auto opened = loader.Open(); !opened) return opened.error();
    for (;;) {
        switch (loader.Load(65536)) {
            // Leaves the switch only; the loop goes on with the next step.
            case DirectoryLoader::Progress::More: break;
            case DirectoryLoader::Progress::Done: return loader.TakeTree();
            case DirectoryLoader::Progress::Failed: return loader.error();
        }
    }
}

}  // namespace quorvel
