#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quorvel {

// An error as the user sees it: "<number> : <description>". The numbers are stable and listed
// in ErrorCodes.h; they follow the run-time error numbers that the directory's curators know.
struct Error {
    int number = 0;
    std::string description;

    [[nodiscard]] std::string text() const { return std::to_string(number) + " : " + description; }
    bool operator==(const Error&) const = default;
};

// A value or an error; errors are values and never cross a module boundary as exceptions.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    [[nodiscard]] bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    [[nodiscard]] const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

// Success or an error, for operations with no value.
using Status = Result<std::monostate>;
inline Status Ok() { return Status(std::monostate{}); }

}  // namespace quorvel
