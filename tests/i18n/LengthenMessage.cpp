// A msgfilter filter for the long test catalog: reads one message on standard input and writes
// it 40% longer (rounded up) on standard output, so that windows can be tried with texts as long
// as a wordy translation makes them. The extra length is made of letters, each word lengthened
// in proportion to its own length with letters of its own (in its case), so the words grow where
// a translation's would and a line still breaks only between words. What a message needs
// intact stays as it is: the numbered places and other % sequences, access keys (the letter after
// "_" or "&" keeps its place, as only the word's end grows), markup tags and entities, and the
// line breaks.
#include <glib.h>

#include <cmath>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Word {
    std::size_t end = 0;  // byte offset just after the word's last letter
    std::u32string letters;
};

bool IsLetter(gunichar c) { return g_unichar_isalpha(c); }

std::string Utf8(gunichar c) {
    char buffer[8];
    const int length = g_unichar_to_utf8(c, buffer);
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string Lengthen(const std::string& text) {
    if (!g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr)) return text;
    std::vector<Word> words;
    std::size_t visible = 0;  // characters a reader sees
    std::size_t letters = 0;
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const char* p = begin;
    while (p < end) {
        const gunichar c = g_utf8_get_char(p);
        if (c == '%' && p + 1 < end) {
            p = g_utf8_next_char(g_utf8_next_char(p));  // a place or a conversion: "%1", "%x", "%%"
            ++visible;
            continue;
        }
        if (c == '<' && p + 1 < end && (g_ascii_isalpha(p[1]) || p[1] == '/')) {
            const char* close = static_cast<const char*>(memchr(p, '>', static_cast<std::size_t>(end - p)));
            if (close) {
                p = close + 1;  // a markup tag
                continue;
            }
        }
        if (c == '&' && p + 1 < end && (g_ascii_isalpha(p[1]) || p[1] == '#')) {
            const char* q = p + 1;
            while (q < end && (g_ascii_isalnum(*q) || *q == '#')) ++q;
            if (q < end && *q == ';') {
                p = q + 1;  // an entity: one character on the screen
                ++visible;
                continue;
            }
        }
        if (IsLetter(c)) {
            Word word;
            while (p < end && IsLetter(g_utf8_get_char(p))) {
                word.letters.push_back(g_utf8_get_char(p));
                p = g_utf8_next_char(p);
            }
            word.end = static_cast<std::size_t>(p - begin);
            visible += word.letters.size();
            letters += word.letters.size();
            words.push_back(std::move(word));
            continue;
        }
        if (c != '\n' && c != '_') ++visible;
        p = g_utf8_next_char(p);
    }
    if (words.empty()) return text;

    // The extra characters, shared out by the words' lengths; what the rounding leaves goes to
    // the longest words first.
    const auto extra = static_cast<std::size_t>(std::ceil(0.4 * static_cast<double>(visible)));
    std::vector<std::size_t> share(words.size());
    std::size_t given = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        share[i] = extra * words[i].letters.size() / letters;
        given += share[i];
    }
    while (given < extra) {
        std::size_t best = 0;
        double bestRest = -1;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const double exact = static_cast<double>(extra) * static_cast<double>(words[i].letters.size()) /
                                 static_cast<double>(letters);
            const double rest = exact - static_cast<double>(share[i]);
            if (rest > bestRest) {
                bestRest = rest;
                best = i;
            }
        }
        ++share[best];
        ++given;
    }

    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        out.append(text, copied, words[i].end - copied);
        copied = words[i].end;
        const std::u32string& w = words[i].letters;
        bool upper = true;
        for (gunichar c : w)
            if (g_unichar_islower(c)) upper = false;
        for (std::size_t k = 0; k < share[i]; ++k) {
            const gunichar c = w[k % w.size()];
            out += Utf8(upper ? g_unichar_toupper(c) : g_unichar_tolower(c));
        }
    }
    out.append(text, copied, std::string::npos);
    return out;
}

}  // namespace

int main() {
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::cout << Lengthen(text);
    return 0;
}
