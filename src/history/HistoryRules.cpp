#include "history/HistoryRules.h"

#include <glib.h>

#include <tuple>

#include "common/UriScheme.h"

namespace quorvel {
namespace {

bool IsPageScheme(const std::string& scheme) { return scheme == "http" || scheme == "https" || scheme == "file"; }

// Trims the blanks (and other white space) that GLib knows at both ends of text.
std::string_view Trimmed(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The address with its percent escapes decoded when that gives valid UTF-8 without control
// characters; the address as it is otherwise.
std::string Decoded(std::string_view address) {
    if (address.find('%') == std::string_view::npos) return std::string(address);
    const std::string raw(address);
    g_autofree gchar* decoded = g_uri_unescape_string(raw.c_str(), nullptr);
    if (!decoded || !g_utf8_validate(decoded, -1, nullptr)) return raw;
    for (const char* p = decoded; *p; ++p) {
        if (static_cast<unsigned char>(*p) < 0x20) return raw;
    }
    return decoded;
}

}  // namespace

bool ShouldRecordVisit(const CommittedLoad& load) {
    return load.committed && load.topLevel && load.source == LoadSource::Page && RecordedAddress(load.address);
}

std::optional<std::string> RecordedAddress(std::string_view address) {
    if (!IsPageScheme(UriScheme(address))) return std::nullopt;
    const std::string text(address);
    // Only an address with a password is written anew: GLib's form of any other could differ
    // from what the engine showed (escapes, an empty port) and make a second entry for one page.
    g_autoptr(GUri) uri =
        g_uri_parse(text.c_str(), static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_HAS_PASSWORD), nullptr);
    if (!uri) return std::nullopt;
    if (!g_uri_get_password(uri)) return text;
    g_autofree gchar* without = g_uri_to_string_partial(uri, G_URI_HIDE_PASSWORD);
    return std::string(without);
}

std::string DisplayAddress(std::string_view address) { return Decoded(address); }

std::string FoldForSearch(std::string_view text) {
    if (text.empty()) return {};
    const auto size = static_cast<gssize>(text.size());
    // Invalid UTF-8 (a page's title is the engine's, but an address may be anything) is made
    // valid first: GLib's folding wants valid text.
    g_autofree gchar* valid = g_utf8_make_valid(text.data(), size);
    g_autofree gchar* composed = g_utf8_normalize(valid, -1, G_NORMALIZE_DEFAULT_COMPOSE);
    g_autofree gchar* folded = g_utf8_casefold(composed ? composed : valid, -1);
    return folded ? std::string(folded) : std::string();
}

std::string SearchTextOf(std::string_view address, std::string_view title) {
    return FoldForSearch(title) + "\n" + FoldForSearch(Decoded(address));
}

std::string BareAddress(std::string_view foldedAddress) {
    std::string_view rest = foldedAddress;
    // Only "scheme://" is a scheme here: "localhost:8080" is typed as a host and its port.
    const std::string scheme = UriScheme(rest);
    if (!scheme.empty() && rest.substr(scheme.size()).starts_with("://")) rest.remove_prefix(scheme.size() + 3);
    if (rest.starts_with("www.")) rest.remove_prefix(4);
    return std::string(rest);
}

std::string AddressKeyOf(std::string_view address) { return BareAddress(FoldForSearch(Decoded(address))); }

TypedText::TypedText(std::string_view typed)
    : folded(FoldForSearch(Decoded(Trimmed(typed)))),
      bare(BareAddress(folded)) {}

bool TypedText::Short() const { return g_utf8_strlen(folded.c_str(), -1) < 3; }

Match MatchOf(const TypedText& typed, std::string_view addressKey, std::string_view searchText) {
    if (typed.Empty()) return Match::None;
    if (!typed.bare.empty() && addressKey.starts_with(typed.bare)) return Match::AddressBegins;
    if (searchText.find(typed.folded) != std::string_view::npos) return Match::Contains;
    return Match::None;
}

bool RanksBefore(const RankKey& a, const RankKey& b) {
    return std::tuple(static_cast<int>(a.match), -a.visitCount, -a.lastVisit, a.id) <
           std::tuple(static_cast<int>(b.match), -b.visitCount, -b.lastVisit, b.id);
}

}  // namespace quorvel
