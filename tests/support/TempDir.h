#pragma once

#include <string>
#include <string_view>

namespace quorvel::test {

// A fresh folder for one test, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending with '/'.
    [[nodiscard]] const std::string& path() const { return path_; }
    // Writes bytes to path()+name and returns the full path.
    std::string Write(std::string_view name, std::string_view bytes) const;
    [[nodiscard]] std::string Read(std::string_view name) const;

private:
    std::string path_;
};

}  // namespace quorvel::test
