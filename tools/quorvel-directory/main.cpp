// quorvel-directory: the curators' tool. It shares the program's own scrambling and loading
// code, so what it checks is exactly what the program will load.
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "AddressWarnings.h"
#include "DirectoryInput.h"
#include "ToolCommands.h"
#include "ToolText.h"
#include "common/ErrorCodes.h"
#include "common/RegularFile.h"
#include "common/Result.h"
#include "directory/DirectoryLoader.h"
#include "directory/DirectorySource.h"
#include "directory/Scramble.h"
#include "platform/AtomicFile.h"

namespace {

using namespace quorvel;

// Goes to standard error with exit status 2 when no command is given or when nothing accepts the
// command with its number of arguments. The commands in this file return 1 when they were
// understood but failed, so a script can tell the two apart.
constexpr const char* kUsage =
    "Usage:\n"
    "  quorvel-directory pack SOURCE DIR      write DIR/Links1.dat and DIR/Links2.dat from a source file\n"
    "  quorvel-directory unpack DIR           print the source form of a directory\n"
    "  quorvel-directory check DIR|SOURCE     load a directory as Quorvel does, and warn about addresses\n"
    "                                         that Quorvel cannot open\n"
    "  quorvel-directory dump DIR             print every tree node: index, kind, text, tag\n"
    "  quorvel-directory scramble             scramble each line of standard input\n"
    "  quorvel-directory unscramble           unscramble each line of standard input\n"
    "  quorvel-directory search DIR TEXT [--preferred] [--sponsored]\n"
    "  quorvel-directory verify DIR|SOURCE [--all] [--format table|json|csv] [--json] [--jobs N]\n"
    "                                         [--per-host N] [--host-delay MS] [--timeout SECONDS]\n"
    "                                         [--cert-days N] [--fail-on errors|warnings]\n"
    "                                         [--ignore REGEX]... [--json-lines FILE] [--resume FILE]\n"
    "                                         [--rewrite-moved SOURCE OUT]\n"
    "                                         check every site address on the network\n"
    "  quorvel-directory diff OLD NEW         list what changed between two directories\n";

// File names are appended straight to the result, so "data" and "data/" both give "data/". An
// empty string gives "/".
std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// Returns 1 so that a command can report and leave in one statement. Printing does not end the
// command by itself: Pack also calls this for an extra message and goes on.
int Fail(const std::string& message) {
    std::cerr << "quorvel-directory: " << message << "\n";
    return 1;
}

int Pack(const std::string& sourcePath, const std::string& dir) {
    // The whole source is read and packed in memory before the folder is made or a file is
    // written, so a source with an error leaves DIR as it was.
    auto source = ReadRegularFile(sourcePath);
    if (!source) return Fail(source.error().description);
    auto packed = PackSource(source.value());
    if (!packed) return Fail(sourcePath + ": " + packed.error().description);
    // A curator's first pack goes into a folder that does not exist yet.
    std::error_code made;
    // The return value is false for a folder that is already there, so success is judged by the
    // error code alone.
    std::filesystem::create_directories(dir, made);
    if (made) return Fail("cannot create the folder " + dir + ": " + made.message());
    // The two files are only good as a pair: a new Links1.dat beside an old Links2.dat loads
    // with other sites' titles. When Links2.dat cannot be written, Links1.dat goes back to what
    // it was (or away, when there was none).
    const std::string links1 = WithSlash(dir) + std::string(kLinks1);
    const std::string links2 = WithSlash(dir) + std::string(kLinks2);
    // Must be read before the first replacement, as it is the copy the undo writes back. noLinks1
    // tells a missing file from one that could not be read: only when there was none may the undo
    // delete Links1.dat.
    const auto previous = ReadRegularFile(links1);
    const bool noLinks1 = !previous && previous.error().number == errors::kFileNotFound;
    // Links2.dat has not been touched at this point, so a failure needs no undo.
    if (Status written = ReplaceFileAtomically(links1, packed.value().links1); !written) {
        return Fail(written.error().description);
    }
    if (Status written = ReplaceFileAtomically(links2, packed.value().links2); !written) {
        std::string undone;
        if (previous) {
            if (Status restored = ReplaceFileAtomically(links1, previous.value()); !restored) {
                undone = restored.error().description;
            }
        } else if (std::error_code removed; noLinks1 && !std::filesystem::remove(links1, removed) && removed) {
            // remove also returns false when the file is already gone, but then the error code
            // stays clear. Only a real failure to delete counts as an undo that did not work.
            undone = removed.message();
        }
        // This status is dropped on purpose: the message comes in addition to the one below, which
        // names the original cause and sets the exit status.
        if (!undone.empty()) Fail("the new " + links1 + " stays without its partner: " + undone);
        return Fail(written.error().description);
    }
    return 0;
}

// Nothing reaches standard output until both files are read and unpacked, so a failed run never
// leaves half a source in a redirected file.
int Unpack(const std::string& dir) {
    auto one = ReadRegularFile(WithSlash(dir) + std::string(kLinks1));
    if (!one) return Fail(one.error().text());
    auto two = ReadRegularFile(WithSlash(dir) + std::string(kLinks2));
    if (!two) return Fail(two.error().text());
    auto source = UnpackToSource(one.value(), two.value());
    if (!source) return Fail(source.error().text());
    std::cout << source.value();
    return 0;
}

int Check(const std::string& path) {
    auto loaded = LoadDirectoryOrSource(path);
    if (!loaded) {
        std::cerr << loaded.error().description << "\n";
        return 1;
    }
    const DirectoryTree& tree = loaded.value().tree;
    // Warnings leave the exit status alone: the directory loads, and the program shows these
    // sites; only opening them fails.
    std::string warnings;
    // Entries are numbered from 1, so Count() itself is a valid index. Categories are skipped
    // because only a site's tag is checked as an address.
    for (std::size_t i = 1; i <= tree.Count(); ++i) {
        if (tree.IsCategory(i)) continue;
        for (const std::string& warning : AddressWarnings(tree.Tag(i))) {
            warnings += "quorvel-directory: warning: " + loaded.value().Where(i) + " (" +
                        Printable(loaded.value().Name(i)) + "): " + warning + " " + Printable(tree.Tag(i)) + "\n";
        }
    }
    // Warnings go to standard error and the counts to standard output, so redirected output holds
    // just the counts line.
    std::cerr << warnings;
    // Each root counts as a category and everything else as a site: 12 entries with 3 roots print
    // as 3 categories and 9 sites.
    const std::size_t categories = tree.Roots().size();
    std::cout << tree.Count() << " entries: " << categories << " categories, " << tree.Count() - categories
              << " sites\n";
    return 0;
}

// Prints one line per entry with tabs between the fields. Text and tag are written as the tree
// returns them, without the Printable that Check applies. LoadForTool has already reported a
// failed load, so only the status is left to return.
int Dump(const std::string& dir) {
    auto tree = LoadForTool(dir);
    if (!tree) return 1;
    const DirectoryTree& t = *tree;
    std::string out;
    for (std::size_t i = 1; i <= t.Count(); ++i) {
        out += std::to_string(i);
        out += t.IsCategory(i) ? "\tcategory\t" : "\tsite\t";
        out += t.Text(i);
        out += '\t';
        out += t.Tag(i);
        out += '\n';
    }
    std::cout << out;
    return 0;
}

int ScrambleStream(bool scramble) {
    std::ostringstream buffer;
    buffer << std::cin.rdbuf();
    const std::string input = buffer.str();
    LineReader reader(input);
    std::string out;
    std::size_t lineNo = 0;
    while (!reader.AtEnd()) {
        ++lineNo;
        // Only the chosen branch is evaluated, so each pass takes exactly one line from the reader
        // and lineNo stays in step with it.
        auto result = scramble ? Encrypt(reader.Next()) : Decrypt(reader.Next());
        if (!result) {
            // Flushed so that the finished lines come out before the error message on the other
            // stream.
            std::cout << out << std::flush;
            return Fail("line " + std::to_string(lineNo) + ": " + result.error().text());
        }
        // A scrambled line can be refused even though Encrypt succeeded. Unscrambled text has no
        // such test, so that direction always yields nullopt here.
        if (auto unfit = scramble ? UnfitScrambledLine(result.value()) : std::nullopt) {
            std::cout << out << std::flush;
            return Fail("line " + std::to_string(lineNo) + ": " + *unfit);
        }
        out += result.value();
        out += "\r\n";
    }
    std::cout << out;
    return 0;
}

}  // namespace

// An empty result means the error is already printed, so callers should not report it again.
std::optional<DirectoryTree> quorvel::LoadForTool(const std::string& dir) {
    auto tree = LoadDirectory(WithSlash(dir));
    if (!tree) {
        std::cerr << "QVL: TreeLoad Error: " << tree.error().text() << "\n";
        return std::nullopt;
    }
    // value() names an object that lives on in tree, so without the move the return would ask for
    // a copy of the whole directory.
    return std::move(tree.value());
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    // Refers to the first element, so it has to come after the test for empty args.
    const std::string& command = args[0];
    // The sizes include the command itself: "pack SOURCE DIR" makes 3. A wrong count is not
    // reported here but falls through to the handlers below and, if they decline too, to the usage
    // text.
    if (command == "pack" && args.size() == 3) return Pack(args[1], args[2]);
    if (command == "unpack" && args.size() == 2) return Unpack(args[1]);
    if (command == "check" && args.size() == 2) return Check(args[1]);
    if (command == "dump" && args.size() == 2) return Dump(args[1]);
    if (command == "scramble" && args.size() == 1) return ScrambleStream(true);
    if (command == "unscramble" && args.size() == 1) return ScrambleStream(false);
    // A negative result means the handler does not take this command; zero or more is the exit
    // status to return. The second handler is asked only when the first declines.
    if (const int handled = quorvel::RunExtraToolCommand(args); handled >= 0) return handled;
    if (const int handled = quorvel::RunCuratorCommand(args); handled >= 0) return handled;
    std::cerr << kUsage;
    return 2;
}
