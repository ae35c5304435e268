// Which loads history records, how an address is kept, and how typed text matches an entry.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "history/HistoryRules.h"

namespace quorvel {
namespace {

TEST(HistoryRules, OnlyCommittedTopLevelLoadsOfPagesAreRecorded) {
    struct Case {
        CommittedLoad load;
        bool recorded;
    };
    const Case cases[] = {
        {{"https://docs.python.org/3/"}, true},
        {{"http://127.0.0.1:8000/page.html"}, true},
        {{"file:///home/user/.local/share/quorvel/home.htm"}, true},
        {{"HTTPS://Example.org/"}, true},
        {{"https://docs.python.org/3/", false}, false},                              // a frame inside the page
        {{"https://docs.python.org/3/", true, false}, false},                        // not committed (yet)
        {{"https://unreachable.example/", true, true, LoadSource::OwnPage}, false},  // our error page
        {{"file:///home/user/.local/share/quorvel/home.htm", true, true, LoadSource::HiddenReader}, false},
        {{"about:blank"}, false},
        {{"about:srcdoc"}, false},
        {{"data:text/html,<p>hi"}, false},
        {{"javascript:alert(1)"}, false},
        {{"view-source:https://example.org/"}, false},
        {{"blob:https://example.org/0b4c"}, false},
        {{"mailto:someone@example.org"}, false},
        {{""}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ShouldRecordVisit(c.load), c.recorded) << c.load.address;
}

TEST(HistoryRules, AnAddressIsKeptAsItIsBarItsPassword) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"https://user:secret@example.org/private?q=1#top", "https://user@example.org/private?q=1#top"},
        {"https://user@example.org/", "https://user@example.org/"},
        // Escapes and forms GLib would write otherwise stay as the engine gave them.
        {"https://de.wikipedia.org/wiki/M%C3%BCnchen", "https://de.wikipedia.org/wiki/M%C3%BCnchen"},
        {"https://example.org:443/a%2fb", "https://example.org:443/a%2fb"},
        {"about:blank", std::nullopt},
    };
    for (const auto& [address, kept] : cases) EXPECT_EQ(RecordedAddress(address), kept) << address;
}

TEST(HistoryRules, AnAddressIsShownWithItsEscapesDecodedWhereTheyMakeText) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://de.wikipedia.org/wiki/M%C3%BCnchen", "https://de.wikipedia.org/wiki/München"},
        {"https://example.org/a%20b", "https://example.org/a b"},
        {"https://example.org/%FF%FE", "https://example.org/%FF%FE"},  // no UTF-8
        {"https://example.org/%0A", "https://example.org/%0A"},        // a line break stays escaped
        {"https://example.org/100%", "https://example.org/100%"},      // no escape at all
    };
    for (const auto& [address, shown] : cases) EXPECT_EQ(DisplayAddress(address), shown) << address;
}

TEST(HistoryRules, TypedTextMatchesAnAddressByItsBeginningOrAnyEntryByAPieceOfText) {
    struct Case {
        const char* typed;
        const char* address;
        const char* title;
        Match match;
    };
    const Case cases[] = {
        {"deb", "https://www.debian.org/doc/", "Debian Documentation", Match::AddressBegins},
        {"DEBIAN.org/D", "https://www.debian.org/doc/", "", Match::AddressBegins},
        {"https://www.deb", "https://www.debian.org/doc/", "", Match::AddressBegins},
        {"http://deb", "https://www.debian.org/doc/", "", Match::AddressBegins},  // scheme aside
        {"www.", "https://www.debian.org/doc/", "", Match::Contains},
        {"  doc  ", "https://www.debian.org/doc/", "", Match::Contains},  // blanks at the ends go
        {"documentation", "https://www.debian.org/doc/", "Debian Documentation", Match::Contains},
        {"ian doc", "https://www.debian.org/", "Debian Documentation", Match::Contains},
        {"org/doc", "https://www.debian.org/doc/", "", Match::Contains},
        {"localhost:8080", "http://localhost:8080/app", "", Match::AddressBegins},
        {"/home/user", "file:///home/user/notes.html", "", Match::AddressBegins},
        {"STRASSE", "https://example.org/", "Hauptstraße 1", Match::Contains},
        {"ÉCOLE", "https://example.org/", "L'école", Match::Contains},
        {"münchen", "https://de.wikipedia.org/wiki/M%C3%BCnchen", "", Match::Contains},
        {"de.wikipedia.org/wiki/Mün", "https://de.wikipedia.org/wiki/M%C3%BCnchen", "", Match::AddressBegins},
        {"python", "https://www.debian.org/doc/", "Debian Documentation", Match::None},
        {"ecole", "https://example.org/", "L'école", Match::None},  // accents are letters of their own
        {"   ", "https://www.debian.org/", "Debian", Match::None},
        {"debian\ndoc", "https://www.debian.org/doc/", "debian", Match::None},  // title and address apart
    };
    for (const Case& c : cases) {
        const TypedText typed(c.typed);
        EXPECT_EQ(MatchOf(typed, AddressKeyOf(c.address), SearchTextOf(c.address, c.title)), c.match)
            << '"' << c.typed << "\" in " << c.address;
    }
}

}  // namespace
}  // namespace quorvel
