#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The text with each line break (CR LF, CR or LF) replaced by one blank: for a value that is
// kept on one line of a file.
[[nodiscard]] inline std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
    }
    return out;
}

// The text less its line breaks (CR, LF and the Unicode line and paragraph separators), as
// browsers take an address pasted across lines. Example: "http://a.example/pa\nge" gives
// "http://a.example/page".
[[nodiscard]] inline std::string WithoutLineBreaks(const std::string& text) {
    static constexpr std::string_view kSeparators[] = {"\xe2\x80\xa8", "\xe2\x80\xa9"};  // U+2028, U+2029
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\r' || text[i] == '\n') {
            ++i;
            continue;
        }
        bool separator = false;
        for (std::string_view s : kSeparators) {
            if (text.compare(i, s.size(), s) == 0) {
                i += s.size();
                separator = true;
                break;
            }
        }
        if (!separator) result += text[i++];
    }
    return result;
}

}  // namespace quorvel
