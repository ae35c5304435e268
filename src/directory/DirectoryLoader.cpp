/*
 * Builds the directory tree from two scrambled files whose lines pair up by number: the first
 * gives a category name or a site address, the second the site's title. Both go into the tree's
 * one storage buffer, where lines are found, unscrambled in place and handed to the tree as
 * offsets. Offsets are kept rather than pointers because the buffer can move when converted text
 * is appended. Open or OpenFrom comes first, then Load in batches for as long as it answers More.
 */
#include "directory/DirectoryLoader.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "common/Compose.h"
#include "common/Cp1252.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"
#include "common/RegularFile.h"
#include "directory/Scramble.h"

namespace quorvel {

bool IsSiteAddress(std::string_view line) {
    // Most lines are sites, and their first letter tells which prefixes to try.
    if (line.empty()) return false;
    switch (line[0]) {
        case 'h': return line.starts_with("http");  // "https" starts so too
        case 'f': return line.starts_with("ftp") || line.starts_with("file:///");
        case 'm': return line.starts_with("mailto");
        case 't': return line.starts_with("telnet");
        case 'g': return line.starts_with("gopher");
        default: return false;
    }
}

// At the end of the data this gives an empty line, just as for a blank one, so the caller has to
// tell the two apart by other means.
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
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The table of names starts with 64 slots: NewCategoryName masks hashes with the size less one,
// which needs a power of two, and doubling keeps it one.
DirectoryLoader::DirectoryLoader(std::string folder) : folder_(std::move(folder)), names_(64) {}

// Enters a category in an open hash table with linear probing, or returns false if its name is
// already there. The node must be in the tree already, since names are compared through
// tree_.Text. Slots hold node numbers, and 0 marks a free one.
bool DirectoryLoader::NewCategoryName(std::uint32_t node) {
    // At most half the slots are ever taken, so the probing below always meets a free one. With 64
    // slots, the 33rd name makes it 128.
    if ((nameCount_ + 1) * 2 > names_.size()) {
        std::vector<NameSlot> grown(names_.size() * 2);
        const std::size_t mask = grown.size() - 1;
        for (const NameSlot& slot : names_) {
            if (slot.node == 0) continue;
            // The stored hash places the slot again without reading its text; the names already
            // differ, so none are compared.
            std::size_t i = slot.hash & mask;
            while (grown[i].node != 0) i = (i + 1) & mask;
            grown[i] = slot;
        }
        names_ = std::move(grown);
    }
    const std::string_view name = tree_.Text(node);
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>()(name));
    const std::size_t mask = names_.size() - 1;
    std::size_t i = hash & mask;
    for (; names_[i].node != 0; i = (i + 1) & mask) {
        if (names_[i].hash == hash && tree_.Text(names_[i].node) == name) return false;
    }
    names_[i] = NameSlot{node, hash};
    ++nameCount_;
    return true;
}

Status DirectoryLoader::Open() {
    const std::string path1 = folder_ + std::string(kLinks1);
    const std::string path2 = folder_ + std::string(kLinks2);
    // Room for both files and the conversion of what is not ASCII in them, so that the storage
    // is made once. The sizes are only a guess here: the reads find out what the files are.
    struct stat info1 {
    }, info2{};
    // A failed stat counts as size 0 and is no error yet: the read below reports what is wrong.
    const std::size_t size1 = stat(path1.c_str(), &info1) == 0 ? static_cast<std::size_t>(info1.st_size) : 0;
    const std::size_t size2 = stat(path2.c_str(), &info2) == 0 ? static_cast<std::size_t>(info2.st_size) : 0;
    ByteBuffer& storage = tree_.Storage();
    storage.Reserve(std::min(kRegularFileLimit, size1) + std::min(kRegularFileLimit, size2) + (size1 + size2) / 16 +
                    4096);
    if (auto read = AppendRegularFile(path1, storage); !read) return read.error();
    // Where the first file ends in the storage; it has to be taken between the two reads.
    const std::size_t read1 = storage.size();
    if (auto read = AppendRegularFile(path2, storage); !read) return read.error();
    Start(read1);
    return Ok();
}

void DirectoryLoader::OpenFrom(std::string links1, std::string links2) {
    ByteBuffer& storage = tree_.Storage();
    storage.Reserve(links1.size() + links2.size() + (links1.size() + links2.size()) / 16 + 4096);
    storage.Append(links1);
    storage.Append(links2);
    Start(links1.size());
}

void DirectoryLoader::Start(std::size_t links1Size) {
    // The files lie end to end with nothing between them, so these bounds alone keep a last line
    // without a newline from running into Links2.dat. They are fixed now because Text later
    // appends converted text behind them.
    links1_ = Lines{0, links1Size};
    links2_ = Lines{links1Size, tree_.Storage().size()};
    // Most lines are short: a rough count keeps the nodes from growing step by step.
    tree_.Reserve(links1Size / 24 + 1, 0);
}

// Unlike LineReader, this reports the end, so a final newline adds no empty line. For "ab\r\ncd"
// the first call gives offset 0, length 2 and moves next to 4.
bool DirectoryLoader::NextLine(Lines& lines, Span& line) {
    if (lines.next >= lines.end) return false;
    const char* data = tree_.Storage().data();
    const std::size_t start = lines.next;
    const void* newline = std::memchr(data + start, '\n', lines.end - start);
    std::size_t end = lines.end;
    if (newline) {
        end = static_cast<std::size_t>(static_cast<const char*>(newline) - data);
        lines.next = end + 1;
    } else {
        lines.next = lines.end;
    }
    // As LineReader: one CR before the line's end belongs to the ending.
    if (end > start && data[end - 1] == '\r') --end;
    // Through Open, two files of at most 256 MiB and their conversions at three bytes for one come
    // to 2 GiB at most, which 32 bits hold.
    line = Span{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)};
    return true;
}

// ASCII is the same in UTF-8 and stays where it is. Other text is converted to the end of the
// storage: ten bytes with one "é" extend it by 30, write 11 and give back 19. Pointers into the
// storage taken before the call may be stale after it.
DirectoryLoader::Span DirectoryLoader::Text(Span plain, bool ascii) {
    if (ascii) return plain;
    ByteBuffer& storage = tree_.Storage();
    const std::size_t at = storage.size();
    // Three bytes at most for each; the storage may move as it makes room.
    storage.Extend(3 * std::size_t{plain.length});
    const std::size_t written =
        cp1252::WriteUtf8(std::string_view(storage.data() + plain.offset, plain.length), storage.data() + at);
    storage.Resize(at + written);
    return Span{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(written)};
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
        Span line1, line2;
        if (!NextLine(links1_, line1)) return Progress::Done;
        // Each pair adds one node, so the count gives the line number, across batches too.
        const std::size_t entry = tree_.Count() + 1;
        if (!NextLine(links2_, line2)) {
            return Fail(Error{errors::kInputPastEnd, Compose(_("Input past end of file: %1 has no line %2"),
                                                             {kLinks2, std::to_string(entry)})});
        }
        // Scrambling keeps the length, and a Links2.dat line is shown only for a site. A line over
        // the bound never reaches the tree.
        if (line1.length > kMaxDirectoryLine) return TooLong(entry, kLinks1);
        char* data = tree_.Storage().data();
        bool ascii1 = true, ascii2 = true;
        // This must come before IsSiteAddress, which needs plain text. Both lines are already
        // split off, so no unscrambled byte can be taken for a line's end. A category's second
        // line is unused, yet a bad character in it still fails the load.
        if (!DecryptInPlace(data + line1.offset, data + line1.offset, line1.length, ascii1) ||
            !DecryptInPlace(data + line2.offset, data + line2.offset, line2.length, ascii2)) {
            return Fail(Error{errors::kInvalidArgument,
                              Compose(_("Invalid procedure call or argument (line %1)"), {std::to_string(entry)})});
        }
        const bool site = IsSiteAddress(std::string_view(data + line1.offset, line1.length));
        if (line2.length > kMaxDirectoryLine && site) return TooLong(entry, kLinks2);
        if (site) {
            if (tree_.Roots().empty()) {
                return Fail(Error{errors::kElementNotFound,
                                  Compose(_("Element not found (line %1 is a site before the first category)"),
                                          {std::to_string(entry)})});
            }
            // From here on data may point to storage that has moved.
            const Span title = Text(line2, ascii2);
            const Span address = Text(line1, ascii1);
            tree_.AddSiteAt(title.offset, title.length, address.offset, address.length);
        } else {
            const Span name = Text(line1, ascii1);
            tree_.AddCategoryAt(name.offset, name.length);
            // The count after adding is the new node's number, so numbers begin at 1 and leave 0
            // for free slots.
            const auto node = static_cast<std::uint32_t>(tree_.Count());
            if (!NewCategoryName(node)) {
                return Fail(Error{errors::kKeyNotUnique,
                                  Compose(_("Key is not unique in collection (category \"%1\" on line %2)"),
                                          {tree_.Text(node), std::to_string(entry)})});
            }
        }
    }
    // Says Done at once when the batch ended on the last line, without another call.
    return links1_.next >= links1_.end ? Progress::Done : Progress::More;
}

std::string_view DirectoryLoader::CurrentCategory() const {
    if (tree_.Roots().empty()) return {};
    return tree_.Text(tree_.Roots().back());
}

Result<DirectoryTree> LoadDirectory(const std::string& folder) {
    DirectoryLoader loader(folder);
    if (auto opened = loader.Open(); !opened) return opened.error();
    for (;;) {
        // For 200000 pairs this runs four times: three full batches make 196608, and the fourth
        // takes 3392. The break below leaves only the switch, so the loop goes on.
        switch (loader.Load(65536)) {
            case DirectoryLoader::Progress::More: break;
            case DirectoryLoader::Progress::Done: return loader.TakeTree();
            case DirectoryLoader::Progress::Failed: return loader.error();
        }
    }
}

}  // namespace quorvel
