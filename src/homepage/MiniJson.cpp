/*
 * Turns JSON text into a tree of Values by recursive descent: Parse makes a Parser over the text,
 * Document reads one value, and ParseValue picks the reader for it from its first character. The
 * readers share one cursor that only moves forward, and objects and arrays call back into
 * ParseValue for their contents. A reader that meets bad input returns false, which passes
 * straight up to Document and becomes one error with the offset reached. Value::Find then looks up
 * members in the finished tree.
 */
#include "homepage/MiniJson.h"
#include "common/Cp1252.h"

#include <charconv>
#include <cstdlib>

namespace quorvel::json {
namespace {

// The outermost value has depth 0, so a value at depth 64 is still read and one at depth 65 is
// refused. The limit bounds the recursion, and with it the call stack that nested brackets can use
// up.
constexpr int kMaxDepth = 64;
constexpr int kBadJson = 13;  // the "type mismatch" number: the snapshot is not what we wrote

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    // Only blanks may follow the value: "[1] 2" fails at offset 4, where the 2 stands.
    Result<Value> Document() {
        Value v;
        if (!ParseValue(v, 0)) return Fail();
        SkipSpace();
        if (pos_ != s_.size()) return Fail();
        return v;
    }

private:
    // The offset counts bytes, not characters, and is where the cursor stopped. For "[1,]" it is
    // 3, the bracket found where a value was due.
    Error Fail() const { return Error{kBadJson, "malformed JSON at offset " + std::to_string(pos_)}; }

    void SkipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
            ++pos_;
        }
    }

    // Moves the cursor only on a match. Near the end substr gives a shorter piece, which simply
    // compares unequal. What follows the word is not looked at: in "nullx" the x is left for the
    // caller to refuse.
    bool Literal(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    bool ParseValue(Value& out, int depth) {
        if (depth > kMaxDepth) return false;
        SkipSpace();
        if (pos_ >= s_.size()) return false;
        const char c = s_[pos_];
        if (c == '{') return ParseObject(out, depth);
        if (c == '[') return ParseArray(out, depth);
        if (c == '"') {
            std::string text;
            if (!ParseString(text)) return false;
            out.data = std::move(text);
            return true;
        }
        if (Literal("true")) { out.data = true; return true; }
        if (Literal("false")) { out.data = false; return true; }
        if (Literal("null")) { out.data = nullptr; return true; }
        // Whatever is left must be a number, so a stray character also ends up here and is refused
        // because no number character is found.
        return ParseNumber(out);
    }

    bool ParseNumber(Value& out) {
        const std::size_t start = pos_;
        while (pos_ < s_.size() && std::string_view("+-0123456789.eE").find(s_[pos_]) != std::string_view::npos) ++pos_;
        if (pos_ == start) return false;
        // strtod needs a terminated string, which a view into the middle of the text is not, hence
        // the copy.
        const std::string text(s_.substr(start, pos_ - start));
        char* end = nullptr;
        const double d = std::strtod(text.c_str(), &end);
        // The loop above gathers characters without regard to their order; this check refuses a
        // run that strtod did not use up. "1-2" is gathered whole, but strtod stops after the 1.
        if (end != text.c_str() + text.size()) return false;
        out.data = d;
        return true;
    }

    bool Hex4(unsigned& out) {
        if (pos_ + 4 > s_.size()) return false;
        const auto r = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, out, 16);
        // from_chars stops at the first character that is no hex digit, so "12G4" ends two
        // characters early and is refused. The cursor moves only after four good digits.
        if (r.ptr != s_.data() + pos_ + 4) return false;
        pos_ += 4;
        return true;
    }


    // Expects the cursor on the opening quote and leaves it after the closing one. The text is
    // appended to out, so callers pass an empty string. Bytes outside escapes are copied
    // unchanged, which keeps UTF-8 text as it is.
    bool ParseString(std::string& out) {
        ++pos_;  // the opening quote
        while (pos_ < s_.size()) {
            const char c = s_[pos_++];
            if (c == '"') return true;
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // UTF-8 text would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (pos_ >= s_.size()) return false;
            const char e = s_[pos_++];
            switch (e) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    unsigned unit = 0;
                    if (!Hex4(unit)) return false;
                    char32_t cp = unit;
                    // A high surrogate needs the low one from a second escape. D83D and DE00 give
                    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. With no second escape low stays 0,
                    // outside the low range, and the replacement character is stored.
                    if (unit >= 0xD800 && unit <= 0xDBFF) {
                        unsigned low = 0;
                        if (s_.substr(pos_, 2) == "\\u") {
                            pos_ += 2;
                            if (!Hex4(low)) return false;
                        }
                        cp = (low >= 0xDC00 && low <= 0xDFFF) ? 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)
                                                              : 0xFFFD;
                    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                        cp = 0xFFFD;  // a lone low surrogate, as JSON.stringify may emit
                    }
                    cp1252::AppendCodePoint(cp, out);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    bool ParseArray(Value& out, int depth) {
        ++pos_;
        Value::Array items;
        SkipSpace();
        // The empty array is handled before the loop because the loop demands a value after the
        // bracket and after each comma; that is also what refuses "[1,]".
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            out.data = std::move(items);
            return true;
        }
        while (true) {
            Value item;
            if (!ParseValue(item, depth + 1)) return false;
            items.push_back(std::move(item));
            SkipSpace();
            if (pos_ >= s_.size()) return false;
            if (s_[pos_] == ',') { ++pos_; continue; }
            if (s_[pos_] == ']') { ++pos_; break; }
            return false;
        }
        out.data = std::move(items);
        return true;
    }

    bool ParseObject(Value& out, int depth) {
        ++pos_;
        Value::Object members;
        SkipSpace();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            out.data = std::move(members);
            return true;
        }
        while (true) {
            SkipSpace();
            if (pos_ >= s_.size() || s_[pos_] != '"') return false;
            std::string key;
            if (!ParseString(key)) return false;
            SkipSpace();
            if (pos_ >= s_.size() || s_[pos_] != ':') return false;
            ++pos_;
            Value v;
            if (!ParseValue(v, depth + 1)) return false;
            // Members keep their order in the text and a repeated key is stored again, not merged;
            // Find returns the first.
            members.emplace_back(std::move(key), std::move(v));
            SkipSpace();
            if (pos_ >= s_.size()) return false;
            if (s_[pos_] == ',') { ++pos_; continue; }
            if (s_[pos_] == '}') { ++pos_; break; }
            return false;
        }
        out.data = std::move(members);
        return true;
    }

    // A view, not a copy: the text must stay alive while the parser runs. The Values own their
    // strings, so the result may outlive it.
    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

// A linear search. The pointer leads into this Value and is good only as long as the Value is
// neither changed nor destroyed.
const Value* Value::Find(std::string_view key) const {
    const auto* members = std::get_if<Object>(&data);
    if (!members) return nullptr;
    for (const auto& [name, value] : *members) {
        if (name == key) return &value;
    }
    return nullptr;
}

Result<Value> Parse(std::string_view text) { return Parser(text).Document(); }

}  // namespace quorvel::json
