/*
 * Turns the answers to one address's requests into the next request or a final verdict, and maps
 * verdicts, severities and kinds to their captions and keys. The constructor either finishes at
 * once or sets next_. The caller makes that request, may report the certificate and the remote IP,
 * and then calls Answer or Fail, which sets a new next_ or ends in Finish. An engaged next_ is
 * what marks a trace as running: once Finish clears it, later reports are ignored. The redirects,
 * the retries and the time waited add up over the whole trace, not per server.
 */
#include "SiteTrace.h"

#include <glib.h>

#include <algorithm>

#include "AddressWarnings.h"
#include "HostScheduler.h"
#include "common/UriScheme.h"

namespace quorvel {
namespace {

// How libsoup reads an http(s) address: an address it cannot take is no address for the check.
constexpr auto kHttpUriFlags =
    static_cast<GUriFlags>(G_URI_FLAGS_HAS_PASSWORD | G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY |
                           G_URI_FLAGS_ENCODED_FRAGMENT | G_URI_FLAGS_SCHEME_NORMALIZE);

// The 3xx codes that are followed. Others, such as 300 or 304, go to FinishWithStatus like a plain
// answer, and a Location sent with them is ignored.
bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Meant for codes IsRedirect accepted: 302, 303 and 307 then count as temporary.
bool IsPermanent(int status) { return status == 301 || status == 308; }

// Why address cannot be fetched over http(s), or nothing when it can.
std::optional<std::string> UnfetchableHttp(const std::string& address) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GUri) uri = g_uri_parse(address.c_str(), kHttpUriFlags, &error);
    if (!uri) return "the address is not valid (" + std::string(error->message) + ")";
    // The host string belongs to uri, so it must not be used after this function returns. An
    // address can parse and still have a null or an empty host, hence both tests.
    const char* host = g_uri_get_host(uri);
    if (!host || !*host) return "the address names no server";
    return std::nullopt;
}

}  // namespace

std::string_view VerdictCaption(Verdict verdict) {
    switch (verdict) {
        case Verdict::Ok: return "Ok";
        case Verdict::MovedPermanently: return "Moved permanently";
        case Verdict::MovedTemporarily: return "Moved temporarily";
        case Verdict::CertificateExpiring: return "Certificate expiring";
        case Verdict::RateLimited: return "Rate-limited";
        case Verdict::ClientError: return "Client error";
        case Verdict::ServerError: return "Server error";
        case Verdict::TlsError: return "TLS error";
        case Verdict::Unreachable: return "Unreachable";
        case Verdict::NotCheckable: return "Not checkable";
    }
    // The switch has no default, so that a compiler can warn when a new enumerator lacks a case.
    // This return is for a value outside the enumerators; the switches below follow the same
    // pattern.
    return "";
}

std::string_view VerdictKey(Verdict verdict) {
    switch (verdict) {
        case Verdict::Ok: return "ok";
        case Verdict::MovedPermanently: return "moved-permanently";
        case Verdict::MovedTemporarily: return "moved-temporarily";
        case Verdict::CertificateExpiring: return "certificate-expiring";
        case Verdict::RateLimited: return "rate-limited";
        case Verdict::ClientError: return "client-error";
        case Verdict::ServerError: return "server-error";
        case Verdict::TlsError: return "tls-error";
        case Verdict::Unreachable: return "unreachable";
        case Verdict::NotCheckable: return "not-checkable";
    }
    return "";
}

// Searches kAllVerdicts with VerdictKey, so the two directions cannot drift apart; a verdict
// missing from that array would not be found here. An empty or unknown key gives nothing, and the
// match is case-sensitive.
std::optional<Verdict> VerdictFromKey(std::string_view key) {
    for (Verdict verdict : kAllVerdicts) {
        if (VerdictKey(verdict) == key) return verdict;
    }
    return std::nullopt;
}

Severity SeverityOf(Verdict verdict) {
    switch (verdict) {
        case Verdict::Ok:
        case Verdict::NotCheckable: return Severity::None;
        case Verdict::MovedPermanently:
        case Verdict::MovedTemporarily:
        case Verdict::CertificateExpiring:
        case Verdict::RateLimited: return Severity::Warning;
        case Verdict::ClientError:
        case Verdict::ServerError:
        case Verdict::TlsError:
        case Verdict::Unreachable: return Severity::Error;
    }
    // A value outside the enumerators counts as an error, so it shows up as a finding instead of
    // passing as fine.
    return Severity::Error;
}

std::string_view SeverityKey(Severity severity) {
    switch (severity) {
        case Severity::None: return "";
        case Severity::Warning: return "warning";
        case Severity::Error: return "error";
    }
    return "";
}

namespace {
// Kind::None is left out because KindFromKey handles its empty key before the search. A new kind
// must be added here as well as in KindKey, or its key will not read back.
constexpr Kind kAllKinds[] = {Kind::Dns,         Kind::Refused, Kind::Timeout, Kind::Reset,
                              Kind::Tls,         Kind::Http,    Kind::Loop,    Kind::TooManyRedirects,
                              Kind::RateLimited, Kind::Address, Kind::Network};
}  // namespace

std::string_view KindKey(Kind kind) {
    switch (kind) {
        case Kind::None: return "";
        case Kind::Dns: return "dns";
        case Kind::Refused: return "refused";
        case Kind::Timeout: return "timeout";
        case Kind::Reset: return "reset";
        case Kind::Tls: return "tls";
        case Kind::Http: return "http";
        case Kind::Loop: return "loop";
        case Kind::TooManyRedirects: return "too-many-redirects";
        case Kind::RateLimited: return "rate-limited";
        case Kind::Address: return "address";
        case Kind::Network: return "network";
    }
    return "";
}

std::optional<Kind> KindFromKey(std::string_view key) {
    if (key.empty()) return Kind::None;
    for (Kind kind : kAllKinds) {
        if (KindKey(kind) == key) return kind;
    }
    return std::nullopt;
}

std::string StatusWords(int status, std::string_view reason) {
    std::string words = std::to_string(status);
    if (!reason.empty()) {
        words += ' ';
        words += reason;
    }
    return words;
}

std::string UtcWords(std::int64_t unixTime) {
    g_autoptr(GDateTime) time = g_date_time_new_from_unix_utc(unixTime);
    // GLib returns null for a time outside the years it can represent; the bare number is shown
    // then.
    if (!time) return std::to_string(unixTime);
    g_autofree gchar* words = g_date_time_format(time, "%Y-%m-%d %H:%M UTC");
    return words;
}

SiteTrace::SiteTrace(std::string address, const TraceRules& rules) : rules_(rules) {
    const std::string scheme = UriScheme(address);
    if (scheme == "mailto" || scheme == "file") {
        Finish(Verdict::NotCheckable, Kind::None, scheme + ": addresses are listed, not fetched");
    } else if (scheme.empty()) {
        Finish(Verdict::Unreachable, Kind::Address, "the address has no scheme");
    } else if (scheme != "http" && scheme != "https") {
        Finish(Verdict::Unreachable, Kind::Address, "Quorvel cannot open " + scheme + ": addresses");
    } else if (auto why = UnfetchableHttp(address)) {
        Finish(Verdict::Unreachable, Kind::Address, *why);
    } else {
        // The starting address counts as visited, so a redirect back to it is a loop. The copy has
        // to come before the next line moves the string away.
        visited_.push_back(address);
        next_ = Request{std::move(address)};
    }
}

// Each verdict is set through here. The last redirect's target becomes finalAddress even when it
// was refused or failed, so the step must be in redirects before this is called. Clearing next_
// comes last and ends the trace.
void SiteTrace::Finish(Verdict verdict, Kind kind, std::string detail) {
    outcome_.verdict = verdict;
    outcome_.kind = kind;
    outcome_.detail = std::move(detail);
    if (!outcome_.redirects.empty()) outcome_.finalAddress = outcome_.redirects.back().to;
    next_.reset();
}

void SiteTrace::Certificate(std::int64_t notAfter) {
    // Zero means "no certificate" in the outcome, so times of zero or less are dropped. The
    // soonest end is kept over all the servers on the way: 2000, then 1500, then 1800 leaves 1500.
    if (!next_ || notAfter <= 0) return;
    if (outcome_.certificateExpires == 0 || notAfter < outcome_.certificateExpires) {
        outcome_.certificateExpires = notAfter;
    }
}

void SiteTrace::Remote(std::string_view address) {
    if (next_) outcome_.remoteAddress = address;
}

void SiteTrace::Answer(int status, std::string_view reason, std::string_view location,
                       std::optional<std::chrono::seconds> retryAfter) {
    if (!next_) return;
    // A copy, because Finish and the assignments to next_ below destroy the request it holds.
    const Request current = *next_;
    const std::string at = outcome_.redirects.empty() ? "" : " at " + current.address;
    outcome_.status = status;
    // A server that is busy, or keeps its visitors to a pace, says so; it is asked again after
    // the wait it names, a few times, and is not a broken site when it keeps saying so.
    if (status == 429 || (status == 503 && retryAfter)) {
        // A 429 without a readable wait ends here at once, while a 503 without one falls through
        // to FinishWithStatus and becomes a server error.
        if (!retryAfter) {
            Finish(Verdict::RateLimited, Kind::RateLimited, StatusWords(status, reason) + at);
        } else if (outcome_.retries >= rules_.maxRetries) {
            Finish(Verdict::RateLimited, Kind::RateLimited,
                   StatusWords(status, reason) + " still after " + std::to_string(outcome_.retries) +
                       (outcome_.retries == 1 ? " retry" : " retries") + at);
        } else if (waited_ + *retryAfter > rules_.maxRetryWait) {
            Finish(Verdict::RateLimited, Kind::RateLimited,
                   StatusWords(status, reason) + ", asked to wait " + std::to_string(retryAfter->count()) +
                       (retryAfter->count() == 1 ? " second" : " seconds") + at);
        } else {
            // With maxRetries 2, the third such answer ends the trace. With maxRetryWait 60, waits
            // of 40 and then 20 seconds are both granted, but 40 and then 30 make 70 and end it on
            // the second. A wait of zero still uses up a retry, so the repeats stay bounded.
            ++outcome_.retries;
            waited_ += *retryAfter;
            next_ = Request{current.address, *retryAfter};
        }
        return;
    }
    if (IsRedirect(status)) {
        if (location.empty()) {
            Finish(Verdict::ServerError, Kind::Http, StatusWords(status, reason) + " without an address to go to" + at);
            return;
        }
        g_autofree gchar* resolved =
            g_uri_resolve_relative(current.address.c_str(), std::string(location).c_str(), kHttpUriFlags, nullptr);
        if (!resolved) {
            Finish(Verdict::Unreachable, Kind::Address,
                   "redirected to an address that is not valid: " + std::string(location));
            return;
        }
        const std::string target = resolved;
        // Recorded before the target is judged, so the outcome also shows a step that was refused.
        // The limit below counts this step too: with maxRedirects 10, the eleventh redirect ends
        // the trace.
        outcome_.redirects.push_back(Redirect{status, current.address, target});
        const std::string scheme = UriScheme(target);
        // A redirect to mailto: or file: ends as unreachable, although the same scheme in a
        // starting address is merely not checkable.
        if (scheme != "http" && scheme != "https") {
            Finish(Verdict::Unreachable, Kind::Address, "redirected to an address Quorvel cannot open: " + target);
        } else if (std::find(visited_.begin(), visited_.end(), target) != visited_.end()) {
            Finish(Verdict::Unreachable, Kind::Loop, "the redirects go round in a loop");
        } else if (outcome_.redirects.size() > rules_.maxRedirects) {
            Finish(Verdict::Unreachable, Kind::TooManyRedirects,
                   "more than " + std::to_string(rules_.maxRedirects) + " redirects");
        } else if (auto why = UnfetchableHttp(target)) {
            Finish(Verdict::Unreachable, Kind::Address, "redirected to an address that is not valid: " + target);
        } else {
            visited_.push_back(target);
            next_ = Request{target};
        }
        return;
    }
    FinishWithStatus(status, reason);
}

// Gets the answers that are neither followed nor repeated. An error status outweighs the redirects
// before it; otherwise the first redirect decides between the two moved verdicts.
void SiteTrace::FinishWithStatus(int status, std::string_view reason) {
    const std::string words = StatusWords(status, reason);
    const std::string at = outcome_.redirects.empty() ? "" : " at " + outcome_.redirects.back().to;
    if (status >= 400 && status < 500) {
        Finish(Verdict::ClientError, Kind::Http, words + at);
    } else if (status >= 500 || status < 100) {
        Finish(Verdict::ServerError, Kind::Http, words + at);
    } else if (outcome_.redirects.empty()) {
        const std::int64_t expires = outcome_.certificateExpires;
        // The cast makes the multiplication 64-bit. With 14 days the margin is 1209600 seconds: at
        // now = 1000000, an end at 2209599 warns and one at 2209600 does not. An end already past
        // gives a negative difference and warns too. The rule needs now set by the caller, and a
        // site that moved gets its moved verdict instead.
        if (expires && expires - rules_.now < static_cast<std::int64_t>(rules_.certificateDays) * 86400) {
            Finish(Verdict::CertificateExpiring, Kind::None, "the certificate ends on " + UtcWords(expires));
        } else {
            Finish(Verdict::Ok, Kind::None, words);
        }
    } else if (IsPermanent(outcome_.redirects.front().status)) {
        // The directory can take the address of the permanent steps; where a temporary step
        // follows, the server may send elsewhere tomorrow.
        std::size_t permanent = 0;
        while (permanent < outcome_.redirects.size() && IsPermanent(outcome_.redirects[permanent].status)) ++permanent;
        // The first redirect is permanent in this branch, so permanent is at least 1 and the index
        // cannot wrap. For 301 A to B, 308 B to C, 302 C to D, permanent is 2 and newAddress is C,
        // while finalAddress is D.
        outcome_.newAddress = outcome_.redirects[permanent - 1].to;
        Finish(Verdict::MovedPermanently, Kind::None,
               StatusWords(outcome_.redirects.front().status, "") + " to " + outcome_.newAddress);
    } else {
        // newAddress stays empty here, even when permanent steps follow the temporary first one.
        Finish(Verdict::MovedTemporarily, Kind::None,
               StatusWords(outcome_.redirects.front().status, "") + " to " + outcome_.redirects.back().to);
    }
}

namespace {

// Failure::None maps to Network as well, so a trace ended by Fail carries a kind other than None.
Kind KindOf(Failure failure) {
    switch (failure) {
        case Failure::NameNotFound: return Kind::Dns;
        case Failure::Refused: return Kind::Refused;
        case Failure::TimedOut: return Kind::Timeout;
        case Failure::Tls: return Kind::Tls;
        case Failure::Broken: return Kind::Reset;
        case Failure::None:
        case Failure::Other: return Kind::Network;
    }
    return Kind::Network;
}

}  // namespace

void SiteTrace::Fail(Failure failure, std::string words, std::string_view remote) {
    // Must come first, as the code below reads next_->address.
    if (!next_) return;
    // The status is the last request's: a redirect's status is in its step, not the verdict's.
    outcome_.status = 0;
    if (!remote.empty()) outcome_.remoteAddress = remote;
    // After a redirect the failure is another server's: its address says which, and for a
    // certificate the IP address too, as a name may stand for several servers.
    if (!outcome_.redirects.empty()) words += " at " + next_->address;
    // The IP address is left out when the address already names the server by it, which would only
    // repeat it.
    if (failure == Failure::Tls && !outcome_.remoteAddress.empty() &&
        HostOf(next_->address) != outcome_.remoteAddress) {
        words += " (" + outcome_.remoteAddress + ")";
    }
    Finish(failure == Failure::Tls ? Verdict::TlsError : Verdict::Unreachable, KindOf(failure), std::move(words));
}

}  // namespace quorvel
