/*
 * Converts a directory between its editable text form and the pair of scrambled files, and
 * replaces site addresses in that text. Packing parses the whole source into pairs of plain
 * Windows-1252 lines, scrambles them, joins them with the chosen line ending and reads the result
 * back by the loader's line rule. Unpacking works out the ending style of both files, then
 * unscrambles them in step, since line n of one belongs to line n of the other. Replacement packs
 * the text before and after the edit, so what it returns is known to pack.
 */
#include "directory/DirectorySource.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "common/Cp1252.h"
#include "common/ErrorCodes.h"
#include "common/Hex.h"
#include "common/Utf8.h"
#include "directory/DirectoryLoader.h"
#include "directory/Scramble.h"

namespace quorvel {
namespace {

// A line of the source as both readers take it: without the byte-order mark that may open the
// file and the blanks the line is indented by; empty for a blank line or a comment. The result
// lies within line.
std::string_view SourceLine(std::string_view line, std::size_t lineNo) {
    // Line numbers count from 1; a byte-order mark on a later line stays part of that line.
    if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // The empty view made for a comment does not point into the source, so a caller must test for
    // empty before it works out an offset from the result.
    return !line.empty() && line.front() == '#' ? std::string_view() : line;
}

Error LineError(std::size_t line, const std::string& what) {
    return Error{errors::kInvalidArgument, "line " + std::to_string(line) + ": " + what};
}

// Turns an escaped UTF-8 field into Windows-1252 bytes.
Result<std::string> DecodeField(std::string_view field, std::size_t line) {
    std::string bytes;
    std::size_t pos = 0;
    while (pos < field.size()) {
        // A backslash that ends the field has nothing to escape and is taken as an ordinary
        // character further down.
        if (field[pos] == '\\' && pos + 1 < field.size()) {
            const char next = field[pos + 1];
            if (next == '\\' || next == '|' || next == ']') {
                bytes.push_back(next);
                pos += 2;
                continue;
            }
            // Both hex digits must lie inside the field: in "\x41" the last digit is at pos + 3.
            // When the two characters are not hex, control falls through to the unknown-escape
            // error.
            if (next == 'x' && pos + 3 < field.size()) {
                if (const auto byte = HexByte(field.substr(pos + 2, 2))) {
                    bytes.push_back(static_cast<char>(*byte));
                    pos += 4;
                    continue;
                }
            }
            return LineError(line, "unknown escape \"\\" + std::string(1, next) + "\"");
        }
        const std::size_t at = pos;
        const char32_t cp = utf8::NextCodePoint(field, pos);
        const auto byte = cp1252::ByteFor(cp);
        // Damaged UTF-8 decodes as U+FFFD, so this refuses it with its line number.
        if (!byte || cp == 0xFFFD) {
            return LineError(line, "the character \"" + std::string(field.substr(at, pos - at)) +
                                       "\" cannot be stored (the directory files hold Windows-1252 text)");
        }
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

// Escapes Windows-1252 bytes as a UTF-8 field; `special` lists the characters needing "\".
std::string EncodeField(std::string_view bytes, std::string_view special) {
    std::string out;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // The backslash is escaped whatever special holds, because DecodeField reads it as the
        // start of an escape.
        if (ch == '\\' || special.find(ch) != std::string_view::npos) {
            out.push_back('\\');
            out.push_back(ch);
        } else if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            // Control bytes and the five codes that Windows-1252 leaves undefined are written as
            // "\xHH", so a CR or LF in a text cannot split the source line. The longest result is
            // four characters and the terminator.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            cp1252::AppendUtf8(std::string_view(&ch, 1), out);
        }
    }
    return out;
}

// Finds the first " | " not preceded by an escaping backslash.
std::size_t FindSeparator(std::string_view text, std::size_t from = 0) {
    for (std::size_t i = from; i + 3 <= text.size(); ++i) {
        // Skips the escaped character too, so an address holding " | ", which is written as " \|
        // ", does not end early. The first plain separator counts; a title may hold further ones
        // unescaped.
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        if (text.compare(i, 3, " | ") == 0) return i;
    }
    return std::string_view::npos;
}

// The test for a line feed has to come after scrambling: the shift can produce one, and a "\x0A"
// in an even place (2nd, 4th and so on) passes through unchanged.
Result<std::string> ScrambleLine(std::string_view plain, std::size_t line) {
    auto scrambled = Encrypt(plain);
    if (!scrambled) return LineError(line, "a character code leaves the range 0-255 when scrambled");
    if (auto unfit = UnfitScrambledLine(scrambled.value())) return LineError(line, *unfit);
    return scrambled;
}

// One file's lines, scrambled, with the source line each came from.
struct FileLines {
    std::vector<std::pair<std::string, std::size_t>> lines;
    bool finalCr = false;  // the last line is followed by a lone CR, not by a line ending
    std::size_t finalCrLine = 0;
};

// Joins the lines, then reads them back by the loader's own line rule: a CR the loader would
// take as part of a line ending (the last byte of a line, or before the end of the file) is
// refused here instead of being lost silently.
Result<std::string> JoinLines(const FileLines& file, std::string_view ending, bool finalNewline) {
    std::string out;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        out += file.lines[i].first;
        const bool last = i + 1 == file.lines.size();
        // The lone CR stands in place of the last line's ending, so finalNewline has no effect on
        // this file.
        if (last && file.finalCr) {
            out += '\r';
        } else if (!last || finalNewline) {
            out += ending;
        }
    }
    // A lone CR reads back as one empty line that no entry accounts for, so the check after the
    // loop refuses it.
    if (file.lines.empty() && file.finalCr) out += '\r';
    LineReader reader(out);
    for (const auto& [line, sourceLine] : file.lines) {
        // With LF endings a line "ab" CR reads back as "ab" and is refused; with CR LF it passes,
        // as just one of the two CRs is taken. AtEnd catches an empty last line written without an
        // ending, which leaves no bytes to read.
        if (reader.AtEnd() || reader.Next() != line) {
            return LineError(sourceLine, "the scrambled text would end in a CR, which the line ending would take");
        }
    }
    if (!reader.AtEnd()) return LineError(file.finalCrLine, "%final-cr needs a line before it");
    return out;
}

// The plain Windows-1252 lines for both files: a category's name and its companion text, or a
// site's address and its title.
struct Entry {
    std::string line1;
    std::string line2;
    std::size_t sourceLine;
};

}  // namespace

// A CR is not refused here, since whether it survives depends on the line ending; JoinLines tests
// that.
std::optional<std::string> UnfitScrambledLine(std::string_view scrambled) {
    if (scrambled.find('\n') != std::string_view::npos) return "the scrambled text would contain a line break";
    return std::nullopt;
}

// Nothing is scrambled until the whole source is parsed, because a directive applies to the whole
// output wherever it stands, and a later %endings or %final-newline overrides an earlier one.
Result<PackedDirectory> PackSource(std::string_view source) {
    std::vector<Entry> entries;
    std::vector<std::pair<std::string, std::size_t>> extras;
    std::string ending = "\r\n";
    bool finalNewline = true;
    FileLines files[2];

    LineReader reader(source);
    std::size_t lineNo = 0;
    while (!reader.AtEnd()) {
        ++lineNo;
        const std::string_view line = SourceLine(reader.Next(), lineNo);
        if (line.empty()) continue;

        if (line.front() == '%') {
            // Directives are compared as whole lines, so a trailing blank makes one unknown.
            if (line == "%endings LF") {
                ending = "\n";
            } else if (line == "%endings CRLF") {
                ending = "\r\n";
            } else if (line == "%final-newline no") {
                finalNewline = false;
            } else if (line == "%final-newline yes") {
                finalNewline = true;
            } else if (line == "%final-cr Links1.dat") {
                files[0].finalCr = true;
                files[0].finalCrLine = lineNo;
            } else if (line == "%final-cr Links2.dat") {
                files[1].finalCr = true;
                files[1].finalCrLine = lineNo;
            } else if (line.starts_with("%links2-extra | ")) {
                // 16 is the length of "%links2-extra | ", including its last blank.
                auto text = DecodeField(line.substr(16), lineNo);
                if (!text) return text.error();
                extras.emplace_back(std::move(text).value(), lineNo);
            } else {
                return LineError(lineNo, "unknown directive \"" + std::string(line) + "\"");
            }
            continue;
        }

        if (line.front() == '[') {
            std::size_t close = std::string_view::npos;
            for (std::size_t i = 1; i < line.size(); ++i) {
                // Steps over the escaped character: in "[a\]b]" the bracket at 3 is skipped and
                // close becomes 5, which gives the name "a]b".
                if (line[i] == '\\') {
                    ++i;
                } else if (line[i] == ']') {
                    close = i;
                    break;
                }
            }
            if (close == std::string_view::npos) return LineError(lineNo, "a category needs a closing \"]\"");
            auto name = DecodeField(line.substr(1, close - 1), lineNo);
            if (!name) return name.error();
            // The packed files carry no mark for the kind of a line; the address prefix alone
            // tells a site from a category. A name such as "http basics" would come back as a
            // site. The test uses the decoded name, so an escape cannot hide a prefix.
            if (IsSiteAddress(name.value())) {
                return LineError(lineNo, "a category name cannot start with a site address prefix");
            }
            std::string companion;
            std::string_view rest = line.substr(close + 1);
            if (rest.starts_with(" | ")) {
                auto text = DecodeField(rest.substr(3), lineNo);
                if (!text) return text.error();
                companion = std::move(text).value();
            } else if (rest.find_first_not_of(" \t") != std::string_view::npos) {
                return LineError(lineNo, "unexpected text after the category name");
            }
            entries.push_back(Entry{std::move(name).value(), std::move(companion), lineNo});
            continue;
        }

        const std::size_t separator = FindSeparator(line);
        if (separator == std::string_view::npos) {
            return LineError(lineNo, "expected \"[Category]\" or \"address | title\"");
        }
        auto address = DecodeField(line.substr(0, separator), lineNo);
        if (!address) return address.error();
        // The reverse of the category test: without a known prefix this line would be read back as
        // a category.
        if (!IsSiteAddress(address.value())) {
            return LineError(lineNo,
                             "a site address must start with http, https, ftp, mailto, telnet, gopher or file:///");
        }
        auto title = DecodeField(line.substr(separator + 3), lineNo);
        if (!title) return title.error();
        entries.push_back(Entry{std::move(address).value(), std::move(title).value(), lineNo});
    }

    for (Entry& entry : entries) {
        // The loader refuses such a line; the curator hears it here, with the line.
        const bool site = IsSiteAddress(entry.line1);
        const char* tooLong = nullptr;
        // Lengths are counted in decoded bytes, which scrambling does not change. Exactly 65536
        // passes and 65537 is refused. A category's companion text is not measured.
        if (entry.line1.size() > kMaxDirectoryLine) {
            tooLong = site ? "the address" : "the category name";
        } else if (site && entry.line2.size() > kMaxDirectoryLine) {
            tooLong = "the title";
        }
        if (tooLong) {
            return LineError(entry.sourceLine, std::string(tooLong) + " is longer than " +
                                                   std::to_string(kMaxDirectoryLine) +
                                                   " characters, more than Quorvel loads");
        }
        // Both files get a line for every entry, even an empty one for a category without
        // companion text; otherwise the later lines would lose their partners.
        for (int f = 0; f < 2; ++f) {
            auto scrambled = ScrambleLine(f == 0 ? entry.line1 : entry.line2, entry.sourceLine);
            if (!scrambled) return scrambled.error();
            files[f].lines.emplace_back(std::move(scrambled).value(), entry.sourceLine);
        }
    }
    // Extras go after all entries, wherever they stood in the source, so they do not shift the
    // pairing.
    for (const auto& [text, at] : extras) {
        auto scrambled = ScrambleLine(text, at);
        if (!scrambled) return scrambled.error();
        files[1].lines.emplace_back(std::move(scrambled).value(), at);
    }
    PackedDirectory packed;
    packed.sourceLines.reserve(entries.size());
    for (const Entry& entry : entries) packed.sourceLines.push_back(entry.sourceLine);
    auto one = JoinLines(files[0], ending, finalNewline);
    if (!one) return one.error();
    auto two = JoinLines(files[1], ending, finalNewline);
    if (!two) return two.error();
    packed.links1 = std::move(one).value();
    packed.links2 = std::move(two).value();
    return packed;
}

Result<std::string> UnpackToSource(std::string_view links1, std::string_view links2) {
    // Work out the line-ending style from the files, and refuse what the source cannot say. A
    // file may end in a lone CR after its last line: the loader takes it as that line's ending.
    enum class Final { Empty, Newline, None, Cr };
    bool crlf = false, lf = false;
    auto style = [&](std::string_view data) {
        for (std::size_t i = 0; i < data.size(); ++i) {
            // Sets one of two flags shared by both files, chosen by the byte before the LF. "a" CR
            // LF "b" LF sets both and is refused as mixed.
            if (data[i] == '\n') (i > 0 && data[i - 1] == '\r' ? crlf : lf) = true;
        }
        if (data.empty()) return Final::Empty;
        if (data.back() == '\n') return Final::Newline;
        return data.back() == '\r' ? Final::Cr : Final::None;
    };
    const Final final1 = style(links1);
    const Final final2 = style(links2);
    if (crlf && lf) return Error{errors::kInvalidArgument, "the files mix CR LF and LF line endings"};
    // An empty file or one ending in a lone CR takes no side here: the first has no last line, and
    // the second gets its own directive.
    const auto plain = [](Final f) { return f == Final::Newline || f == Final::None; };
    // One %final-newline directive governs both files, so the source cannot express a difference
    // between them.
    if (plain(final1) && plain(final2) && final1 != final2) {
        return Error{errors::kInvalidArgument, "one file ends with a line ending and the other does not"};
    }
    const bool finalNewline = final1 != Final::None && final2 != Final::None;

    std::string out = "# Quorvel directory source\n";
    if (lf) out += "%endings LF\n";
    if (!finalNewline) out += "%final-newline no\n";
    if (final1 == Final::Cr) out += "%final-cr Links1.dat\n";
    if (final2 == Final::Cr) out += "%final-cr Links2.dat\n";

    LineReader reader1(links1);
    LineReader reader2(links2);
    std::size_t entry = 0;
    std::string plain1;
    std::string plain2;
    while (!reader1.AtEnd()) {
        ++entry;
        const std::string_view scrambled1 = reader1.Next();
        // Links1.dat sets the number of entries. A shorter Links2.dat is an error, while a longer
        // one has its remaining lines written as extras below.
        if (reader2.AtEnd()) {
            return Error{errors::kInputPastEnd,
                         "Input past end of file: Links2.dat has no line " + std::to_string(entry)};
        }
        const std::string_view scrambled2 = reader2.Next();
        if (!DecryptInto(scrambled1, plain1) || !DecryptInto(scrambled2, plain2)) {
            return Error{errors::kInvalidArgument,
                         "line " + std::to_string(entry) + ": Invalid procedure call or argument"};
        }
        // Appended piece by piece: GCC 12 warns falsely on "literal" + std::string temporaries.
        if (IsSiteAddress(plain1)) {
            out += "  ";
            out += EncodeField(plain1, "|");
            out += " | ";
            // The title runs to the end of the line, so no bar or bracket in it needs escaping.
            out += EncodeField(plain2, "");
        } else {
            out += '[';
            out += EncodeField(plain1, "]");
            out += ']';
            // An empty companion is left out; PackSource makes the same empty line from a bare
            // "[Name]".
            if (!plain2.empty()) {
                out += " | ";
                out += EncodeField(plain2, "");
            }
        }
        out += '\n';
    }
    while (!reader2.AtEnd()) {
        if (!DecryptInto(reader2.Next(), plain2)) {
            return Error{errors::kInvalidArgument, "an extra Links2.dat line cannot be unscrambled"};
        }
        out += "%links2-extra | ";
        out += EncodeField(plain2, "");
        out += '\n';
    }
    return out;
}

Result<std::string> ReplaceSiteAddresses(std::string_view source,
                                         const std::map<std::string, std::string>& replacements, std::size_t* count) {
    if (auto packed = PackSource(source); !packed) return packed.error();
    std::string out;
    // Everything in source before this offset is already in out, either copied or replaced.
    std::size_t copied = 0;
    std::size_t changed = 0;
    LineReader reader(source);
    std::size_t lineNo = 0;
    while (!reader.AtEnd()) {
        ++lineNo;
        // Lines are read as PackSource reads them; the source packed, so every site line has
        // its separator and its address decodes.
        const std::string_view line = SourceLine(reader.Next(), lineNo);
        if (line.empty() || line.front() == '%' || line.front() == '[') continue;
        const std::size_t separator = FindSeparator(line);
        if (separator == std::string_view::npos) continue;
        auto address = DecodeField(line.substr(0, separator), lineNo);
        if (!address) return address.error();
        // Keys are matched against the decoded address, so one written with escapes is found by
        // its plain UTF-8 form.
        const auto replacement = replacements.find(cp1252::ToUtf8(address.value()));
        if (replacement == replacements.end()) continue;
        std::string bytes;
        const std::string& newAddress = replacement->second;
        for (std::size_t pos = 0; pos < newAddress.size();) {
            const char32_t cp = utf8::NextCodePoint(newAddress, pos);
            const auto byte = cp1252::ByteFor(cp);
            if (!byte || cp == 0xFFFD) {
                return LineError(lineNo,
                                 "the new address " + newAddress + " holds a character the directory cannot store");
            }
            bytes.push_back(static_cast<char>(*byte));
        }
        // SourceLine just trims the front, so line still points into source, and the indentation
        // before it is copied unchanged.
        const auto start = static_cast<std::size_t>(line.data() - source.data());
        out.append(source.substr(copied, start - copied));
        out += EncodeField(bytes, "|");
        copied = start + separator;
        ++changed;
    }
    out.append(source.substr(copied));
    // A new address may lack a site prefix, be too long or fail to scramble. Packing again finds
    // this before count is written, so a failure leaves count untouched.
    if (auto packed = PackSource(out); !packed) return packed.error();
    if (count) *count = changed;
    return out;
}

}  // namespace quorvel
