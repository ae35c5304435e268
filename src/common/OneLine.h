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

}  // namespace quorvel
