/*
 * Fills the numbered places in one pass over the format, so a "%2" inside an inserted value is
 * never expanded.
 */
#include "common/Compose.h"

namespace quorvel {

std::string Compose(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            const char next = format[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Zero-based: '1' gives 0. With two values, %3 gives 2 and stays as written.
            const auto n = static_cast<std::size_t>(next - '1');
            if (next >= '1' && next <= '9' && n < values.size()) {
                out += *(values.begin() + n);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace quorvel
