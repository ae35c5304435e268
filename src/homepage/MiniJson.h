#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/Result.h"

// A small JSON reader for the snapshots that scripts in the hidden browser return. It keeps the
// core free of toolkit libraries; the snapshots are small and come from our own script.
namespace quorvel::json {

struct Value {
    using Array = std::vector<Value>;
    using Object = std::vector<std::pair<std::string, Value>>;
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> data;

    // The member named key of an object, or nullptr (also when this is no object).
    [[nodiscard]] const Value* Find(std::string_view key) const;
    [[nodiscard]] const std::string* AsString() const { return std::get_if<std::string>(&data); }
    [[nodiscard]] const Array* AsArray() const { return std::get_if<Array>(&data); }
    [[nodiscard]] bool IsObject() const { return std::holds_alternative<Object>(data); }
};

// Parses one JSON text (RFC 8259); \u escapes, surrogate pairs included, become UTF-8.
// Nesting deeper than 64 levels is refused.
[[nodiscard]] Result<Value> Parse(std::string_view text);

}  // namespace quorvel::json
