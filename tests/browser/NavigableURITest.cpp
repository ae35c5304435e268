#include "browser/NavigableURI.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

TEST(NavigableURITest, FixesUpWhatAUserTypes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // host names, with or without port and path, get a scheme
        {"www.example.com", "http://www.example.com"},
        {"example.com/a/b.htm?q=1#top", "http://example.com/a/b.htm?q=1#top"},
        {"www.example.com:8080", "http://www.example.com:8080"},
        {"localhost:8080/path", "http://localhost:8080/path"},
        {"127.0.0.1", "http://127.0.0.1"},
        {"localhost", "http://localhost"},
        // addresses with a scheme stay as they are
        {"http://www.example.com/", "http://www.example.com/"},
        {"HTTPS://Example.com", "HTTPS://Example.com"},
        {"mailto:x@example.org", "mailto:x@example.org"},
        {"about:blank", "about:blank"},
        {"file:///tmp/a.htm", "file:///tmp/a.htm"},
        {"res://ieframe.dll/x", "res://ieframe.dll/x"},
        {"javascript:void(0)", "javascript:void(0)"},
        // absolute paths become file URIs
        {"/tmp/home page.htm", "file:///tmp/home%20page.htm"},
        {"/", "file:///"},
        // the rest is left to the browser to report
        {"", ""},
        {"two words", "two words"},
        {"./relative.htm", "./relative.htm"},
        {".example.com", ".example.com"},
        {"host:port/x", "host:port/x"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(NavigableURI(text), expected) << text;
    }
}

}  // namespace
}  // namespace quorvel
