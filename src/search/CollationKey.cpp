#include "search/CollationKey.h"

#include <glib.h>

#include <array>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "search/TextMatch.h"

namespace quorvel {

// The first level of the C library's collation keys in one locale, for each ASCII byte a title
// may hold (a capital as its small letter, as folding makes it), written as GLib writes keys.
struct AsciiFirstLevel {
    static constexpr unsigned char kNotHandled = 0xFF;
    struct Weights {
        char bytes[8];
        unsigned char length = kNotHandled;
    };
    std::array<Weights, 256> byByte;
};

namespace {

// The locales whose collation is the order of code points, by the names the C library gives them.
bool CollatesByCodePoint() {
    const char* name = std::setlocale(LC_COLLATE, nullptr);
    if (!name) return false;
    const std::string_view locale(name);
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

// The characters of folded ASCII titles that the table holds: the printable ones but capitals.
// (Titles with control characters are rare enough to take the long way.)
constexpr bool InAlphabet(int c) { return c >= 0x20 && c < 0x7F && !(c >= 'A' && c <= 'Z'); }

// The C library's wide-character key of an ASCII text, with its buffers kept from text to text.
class WideTransform {
public:
    const std::wstring& operator()(std::string_view text) {
        wide_.assign(text.begin(), text.end());
        if (key_.size() < text.size() * 16 + 32) key_.resize(text.size() * 16 + 32);
        std::size_t length = std::wcsxfrm(key_.data(), wide_.c_str(), key_.size());
        if (length >= key_.size()) {
            key_.resize(length + 1);
            length = std::wcsxfrm(key_.data(), wide_.c_str(), key_.size());
        }
        result_.assign(key_.data(), length);
        return result_;
    }

private:
    std::wstring wide_, key_, result_;
};

// Texts on which the table is tried before it is trusted, besides every pair of characters: the
// ASCII sequences that some of the C library's locales collate as one letter of their own
// ("ch", "dzs", "c'h", ...), runs of blanks, marks and digits, and a text longer than the C
// library's buffer for short texts.
std::vector<std::string> SampleTexts(const std::string& alphabet) {
    std::vector<std::string> texts = {"ch",     "c'h",  "''y",    "g''",      "o''",     "dz",    "dzs",       "ddzs",
                                      "ccs",    "ggy",  "lly",    "nny",      "ssz",     "tty",   "zzs",       "aa",
                                      "dd",     "ff",   "ng",     "ll",       "rh",      "ph",    "th",        "ngh",
                                      "gb",     "kp",   "ny",     "sh",       "gh",      "lj",    "nj",        "ts",
                                      " ",      "   a", "a   ",   "a - b",    "--a--",   "...",   "'s",        "x.y.z",
                                      "12-34",  "0 9",  "a1b2c3", "1,000.50", "10:30pm", "c++",   "e-mail",    "co-op",
                                      "o'hara", "r&b",  "a/b\\c", "[x]{y}",   "#1 ~ @2", "__a__", "\"q\" `b`", "^|^"};
    std::string longText;
    while (longText.size() < 5000) longText += alphabet;
    texts.push_back(longText);
    for (unsigned n = 0; n < 256; ++n) {
        std::string text;
        for (unsigned v = n * 2654435761u + 1, length = 1 + n % 24; length-- > 0; v = v * 1103515245u + 12345u)
            text += alphabet[(v >> 16) % alphabet.size()];
        texts.push_back(std::move(text));
    }
    return texts;
}

// Learns the first level of the keys of the locale in force, or returns null where it cannot be
// learnt exactly. The C library's key holds the weights of a text level by level, a 1 ending each
// level; where the first level goes forward and no characters collate together, that level is
// the weights of the text's characters one after another. So each character's weights are read
// off its own key, and the table is trusted only once, for every pair of characters and for the
// sample texts, the key the table gives (the weights, then the 1) begins the C library's key and
// is shorter: a pair would show two characters that collate as one, a level that goes backward
// or counts positions. (Every one of the C library's locales that collates three ASCII characters
// as one also collates two so, and its longer sequences are among the samples.) Never a
// different order: where the check fails, every text takes the long way.
std::unique_ptr<const AsciiFirstLevel> LearnFirstLevel() {
    std::string alphabet;
    for (int c = 0; c < 128; ++c) {
        if (InAlphabet(c)) alphabet += static_cast<char>(c);
    }
    WideTransform transform;
    std::array<std::wstring, 128> weights;
    for (const char c : alphabet) {
        const std::wstring& key = transform(std::string_view(&c, 1));
        const std::size_t end = key.find(L'\1');
        if (end == std::wstring::npos) return nullptr;
        weights[static_cast<unsigned char>(c)] = key.substr(0, end);
    }
    std::wstring expected;
    const auto begins = [&](std::string_view text) {
        expected.clear();
        for (const char c : text) expected += weights[static_cast<unsigned char>(c)];
        expected += L'\1';
        const std::wstring& key = transform(text);
        return key.size() > expected.size() && key.compare(0, expected.size(), expected) == 0;
    };
    for (const char a : alphabet) {
        for (const char b : alphabet) {
            const char pair[] = {a, b};
            if (!begins(std::string_view(pair, 2))) return nullptr;
        }
    }
    for (const std::string& text : SampleTexts(alphabet)) {
        if (!begins(text)) return nullptr;
    }

    auto table = std::make_unique<AsciiFirstLevel>();
    bool anyWeight = false;
    for (const char c : alphabet) {
        AsciiFirstLevel::Weights entry;
        std::size_t length = 0;
        for (const wchar_t weight : weights[static_cast<unsigned char>(c)]) {
            char bytes[6];
            if (weight <= 1) return nullptr;
            const auto n = static_cast<std::size_t>(g_unichar_to_utf8(static_cast<gunichar>(weight), bytes));
            if (length + n > sizeof entry.bytes) return nullptr;
            std::memcpy(entry.bytes + length, bytes, n);
            length += n;
        }
        std::memset(entry.bytes + length, 0, sizeof entry.bytes - length);
        entry.length = static_cast<unsigned char>(length);
        anyWeight = anyWeight || length > 0;
        table->byByte[static_cast<unsigned char>(c)] = entry;
        if (c >= 'a' && c <= 'z') table->byByte[static_cast<unsigned char>(c - 32)] = entry;
    }
    // A locale that weighs no ASCII character on its first level gains nothing from the table.
    if (!anyWeight) return nullptr;
    return table;
}

// The table of the locale in force, learnt at its first use in the process.
const AsciiFirstLevel* FirstLevelOfLocale() {
    const char* name = std::setlocale(LC_COLLATE, nullptr);
    if (!name) return nullptr;
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<const AsciiFirstLevel>, std::less<>> learnt;
    const std::lock_guard lock(mutex);
    auto [it, added] = learnt.try_emplace(name);
    if (added) it->second = LearnFirstLevel();
    return it->second.get();
}

}  // namespace

CollationKeys::CollationKeys() : codePointOrder_(CollatesByCodePoint()) {}

bool CollationKeys::LearntFirstLevel() {
    if (codePointOrder_) return false;
    if (!firstLevelLookedUp_) {
        firstLevel_ = FirstLevelOfLocale();
        firstLevelLookedUp_ = true;
    }
    return firstLevel_ != nullptr;
}

bool CollationKeys::Append(std::string_view text, std::string& keys) {
    if (!codePointOrder_ && !text.empty() && LearntFirstLevel()) {
        const std::size_t at = keys.size();
        // Room for the most a character may take, written eight bytes at a time.
        keys.resize(at + text.size() * sizeof(AsciiFirstLevel::Weights::bytes) + 1);
        char* out = keys.data() + at;
        for (const char c : text) {
            const AsciiFirstLevel::Weights& weights = firstLevel_->byByte[static_cast<unsigned char>(c)];
            if (weights.length == AsciiFirstLevel::kNotHandled) {
                keys.resize(at);
                AppendWhole(text, keys);
                return true;
            }
            std::memcpy(out, weights.bytes, sizeof weights.bytes);
            out += weights.length;
        }
        *out++ = '\1';  // the end of the first level
        keys.resize(static_cast<std::size_t>(out - keys.data()));
        return false;
    }
    AppendWhole(text, keys);
    return true;
}

void CollationKeys::AppendWhole(std::string_view text, std::string& keys) {
    if (codePointOrder_) {
        const std::size_t at = keys.size();
        keys.resize(at + text.size());
        if (FoldAsciiInto(text, keys.data() + at)) return;
        keys.resize(at);
    } else {
        folded_.resize(text.size());
        if (FoldAsciiInto(text, folded_.data())) {
            wide_.assign(folded_.begin(), folded_.end());
            AppendWide(keys);
            return;
        }
    }
    FoldCaseInto(text, folded_);
    const char* valid = folded_.c_str();
    g_autofree gchar* repaired = nullptr;
    if (!g_utf8_validate(folded_.data(), static_cast<gssize>(folded_.size()), nullptr)) {
        repaired = g_utf8_make_valid(folded_.data(), static_cast<gssize>(folded_.size()));
        valid = repaired;
    }
    g_autofree gchar* key = g_utf8_collate_key(valid, -1);
    keys += key;
}

int CollationKeys::CompareWhole(std::string_view a, std::string_view b) {
    wholeA_.clear();
    AppendWhole(a, wholeA_);
    wholeB_.clear();
    AppendWhole(b, wholeB_);
    const int c = wholeA_.compare(wholeB_);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// GLib's key of a normalised text: the C library's wide-character key, each of its numbers written
// as UTF-8 writes a code point (numbers past U+10FFFF in the longer forms of the original UTF-8).
void CollationKeys::AppendWide(std::string& keys) {
    if (transformed_.size() < wide_.size() * 4 + 16) transformed_.resize(wide_.size() * 4 + 16);
    std::size_t length = std::wcsxfrm(transformed_.data(), wide_.c_str(), transformed_.size());
    if (length >= transformed_.size()) {
        transformed_.resize(length + 1);
        length = std::wcsxfrm(transformed_.data(), wide_.c_str(), transformed_.size());
    }
    for (std::size_t i = 0; i < length; ++i) {
        const auto weight = static_cast<gunichar>(transformed_[i]);
        if (weight < 0x80) {
            keys.push_back(static_cast<char>(weight));
        } else {
            char bytes[6];
            keys.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(weight, bytes)));
        }
    }
}

}  // namespace quorvel
