#pragma once

#include <glib.h>

#include <clocale>
#include <string>

namespace quorvel::test {

// Puts one locale category in force for a scope, and the one before back after it. Locales are
// looked for in the build's test locales first (see tests/CMakeLists.txt), then the system's.
class LocaleScope {
public:
    LocaleScope(int category, const char* name) : category_(category) {
#ifdef QUORVEL_TEST_LOCALES
        g_setenv("LOCPATH", QUORVEL_TEST_LOCALES, TRUE);
#endif
        if (const char* before = std::setlocale(category, nullptr)) before_ = before;
        ok_ = std::setlocale(category, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(category_, before_.c_str()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

    [[nodiscard]] bool ok() const { return ok_; }

private:
    int category_;
    std::string before_ = "C";
    bool ok_ = false;
};

}  // namespace quorvel::test
