/*
 * Translates '&' access keys into GTK's underscore form in one pass over the caption, looking one
 * character ahead at each '&'.
 */
#include "mainwindow/Mnemonic.h"

namespace quorvel {

std::string ToMnemonic(std::string_view caption) {
    std::string out;
    out.reserve(caption.size() + 2);
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '_') {
            out += "__";
        } else if (c == '&') {
            // The pair is consumed together; a single '&' at the very end marks nothing and is
            // dropped.
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            } else if (i + 1 < caption.size()) {
                out += '_';
            }
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace quorvel
