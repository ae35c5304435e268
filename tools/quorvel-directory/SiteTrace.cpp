/*
 * Decides, without touching the network, how the check of one address goes on and what verdict it
 * ends with. The constructor either finishes at once or puts a HEAD request into next_; the caller
 * then makes the request Next() shows and reports back through Answer or Fail, until Next() is
 * empty. Each report either replaces next_ with a further request (a redirect's target, or GET
 * after HEAD) or ends the trace. Every ending passes through Finish, which empties next_, so
 * outcome_ should be read only after that.
 */
#include "SiteTrace.h"

#include <glib.h>

#include <algorithm>

#include "AddressWarnings.h"
#include "common/UriScheme.h"

namespace quorvel {
namespace {

// How libsoup reads an http(s) address: an address it cannot take is no address for the check.
constexpr auto kHttpUriFlags =
    static_cast<GUriFlags>(G_URI_FLAGS_HAS_PASSWORD | G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY |
                           G_URI_FLAGS_ENCODED_FRAGMENT | G_URI_FLAGS_SCHEME_NORMALIZE);

// Other 3xx statuses, such as 304, are not followed: they reach FinishWithStatus as ordinary
// answers.
bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsPermanent(int status) { return status == 301 || status == 308; }

// Why address cannot be fetched over http(s), or nothing when it can.
std::optional<std::string> UnfetchableHttp(const std::string& address) {
    // Both pointers free themselves on every return, so the message is copied into the returned
    // string first.
    g_autoptr(GError) error = nullptr;
    g_autoptr(GUri) uri = g_uri_parse(address.c_str(), kHttpUriFlags, &error);
    if (!uri) return "the address is not valid (" + std::string(error->message) + ")";
    const char* host = g_uri_get_host(uri);
    if (!host || !*host) return "the address names no server";
    return std::nullopt;
}

}  // namespace

// VerifySummary changes the first letter of the caption in place, so each verdict needs a caption
// that is not empty.
std::string_view VerdictCaption(Verdict verdict) {
    switch (verdict) {
        case Verdict::Ok: return "Ok";
        case Verdict::MovedPermanently: return "Moved permanently";
        case Verdict::MovedTemporarily: return "Moved temporarily";
        case Verdict::ClientError: return "Client error";
        case Verdict::ServerError: return "Server error";
        case Verdict::TlsError: return "TLS error";
        case Verdict::Unreachable: return "Unreachable";
        case Verdict::NotCheckable: return "Not checkable";
    }
    return "";
}

// VerifyJson uses the key both as a site's verdict and as a member name under "counts", so two
// verdicts must not share one.
std::string_view VerdictKey(Verdict verdict) {
    switch (verdict) {
        case Verdict::Ok: return "ok";
        case Verdict::MovedPermanently: return "moved-permanently";
        case Verdict::MovedTemporarily: return "moved-temporarily";
        case Verdict::ClientError: return "client-error";
        case Verdict::ServerError: return "server-error";
        case Verdict::TlsError: return "tls-error";
        case Verdict::Unreachable: return "unreachable";
        case Verdict::NotCheckable: return "not-checkable";
    }
    return "";
}

// A site that opened after a redirect is a finding too, since its listed address is not where the
// page is.
bool IsFinding(Verdict verdict) { return verdict != Verdict::Ok && verdict != Verdict::NotCheckable; }

std::string StatusWords(int status, std::string_view reason) {
    std::string words = std::to_string(status);
    if (!reason.empty()) {
        words += ' ';
        words += reason;
    }
    return words;
}

// Next() can be empty straight after construction: only a valid http or https address leads to a
// request.
SiteTrace::SiteTrace(std::string address, std::size_t maxRedirects) : maxRedirects_(maxRedirects) {
    const std::string scheme = UriScheme(address);
    if (scheme == "mailto" || scheme == "file") {
        Finish(Verdict::NotCheckable, scheme + ": addresses are listed, not fetched");
    } else if (scheme.empty()) {
        Finish(Verdict::Unreachable, "the address has no scheme");
    } else if (scheme != "http" && scheme != "https") {
        Finish(Verdict::Unreachable, "Quorvel cannot open " + scheme + ": addresses");
    } else if (auto why = UnfetchableHttp(address)) {
        Finish(Verdict::Unreachable, *why);
    } else {
        // The start counts as visited, so a redirect back to it is a loop. It is copied here
        // because the next line moves the string away.
        visited_.push_back(address);
        next_ = Request{std::move(address), "HEAD"};
    }
}

// The last redirect's target becomes the final address even when it was never requested, as with a
// loop or one redirect too many.
void SiteTrace::Finish(Verdict verdict, std::string detail) {
    outcome_.verdict = verdict;
    outcome_.detail = std::move(detail);
    if (!outcome_.redirects.empty()) outcome_.finalAddress = outcome_.redirects.back().to;
    next_.reset();
}

void SiteTrace::Answer(int status, std::string_view reason, std::string_view location) {
    if (!next_) return;
    // A copy, because next_ is replaced or emptied below while the address and method are still
    // needed.
    const Request current = *next_;
    // Each answer overwrites the status. If a 301 is followed by a refused connection, the outcome
    // is Unreachable with status 301.
    outcome_.status = status;
    if (IsRedirect(status)) {
        if (location.empty()) {
            Finish(Verdict::ServerError, StatusWords(status, reason) + " without an address to go to");
            return;
        }
        // Location may be relative: "/new" is resolved against the address just requested. The
        // view need not end in a null byte, hence the temporary string.
        g_autofree gchar* resolved =
            g_uri_resolve_relative(current.address.c_str(), std::string(location).c_str(), kHttpUriFlags, nullptr);
        if (!resolved) {
            Finish(Verdict::Unreachable, "redirected to an address that is not valid: " + std::string(location));
            return;
        }
        const std::string target = resolved;
        // The step is recorded before it is judged, so the report also shows the redirect that
        // ended the trace.
        outcome_.redirects.push_back(Redirect{status, current.address, target});
        const std::string scheme = UriScheme(target);
        if (scheme != "http" && scheme != "https") {
            Finish(Verdict::Unreachable, "redirected to an address Quorvel cannot open: " + target);
        } else if (std::find(visited_.begin(), visited_.end(), target) != visited_.end()) {
            Finish(Verdict::Unreachable, "the redirects go round in a loop");
        } else if (outcome_.redirects.size() > maxRedirects_) {
            // With a limit of 10, ten redirects are followed and the eleventh, already in the
            // list, ends the trace.
            Finish(Verdict::Unreachable, "more than " + std::to_string(maxRedirects_) + " redirects");
        } else if (auto why = UnfetchableHttp(target)) {
            Finish(Verdict::Unreachable, "redirected to an address that is not valid: " + target);
        } else {
            visited_.push_back(target);
            // The method carries over: once GET has replaced HEAD, the later steps use GET as
            // well.
            next_ = Request{std::move(target), current.method};
        }
        return;
    }
    // Some servers refuse HEAD, or answer it wrongly, and serve the page to GET.
    if (status >= 400 && current.method == "HEAD") {
        // The same address is asked again, so visited_ is not consulted. A 404 to HEAD settles
        // nothing; a 404 to the GET goes on to FinishWithStatus.
        outcome_.headRefused = true;
        next_ = Request{current.address, "GET"};
        return;
    }
    FinishWithStatus(status, reason);
}

void SiteTrace::FinishWithStatus(int status, std::string_view reason) {
    const std::string words = StatusWords(status, reason);
    const std::string at = outcome_.redirects.empty() ? "" : " at " + outcome_.redirects.back().to;
    if (status >= 400 && status < 500) {
        Finish(Verdict::ClientError, words + at);
    } else if (status >= 500 || status < 100) {
        // A number below 100 is no HTTP status and is counted against the server.
        Finish(Verdict::ServerError, words + at);
    } else if (outcome_.redirects.empty()) {
        Finish(Verdict::Ok, words);
    } else if (IsPermanent(outcome_.redirects.front().status)) {
        // The directory can take the address of the permanent steps; where a temporary step
        // follows, the server may send elsewhere tomorrow.
        std::size_t permanent = 0;
        while (permanent < outcome_.redirects.size() && IsPermanent(outcome_.redirects[permanent].status)) ++permanent;
        // For 301, 308, 302, 200 the count is 2, so the new address is where the 308 led. The
        // first step is permanent here, so the index cannot drop below 0.
        outcome_.newAddress = outcome_.redirects[permanent - 1].to;
        Finish(Verdict::MovedPermanently,
               StatusWords(outcome_.redirects.front().status, "") + " to " + outcome_.newAddress);
    } else {
        // A temporary first step decides, even if permanent ones follow: the listed address itself
        // has not moved for good.
        Finish(Verdict::MovedTemporarily,
               StatusWords(outcome_.redirects.front().status, "") + " to " + outcome_.redirects.back().to);
    }
}

void SiteTrace::Fail(Failure failure, std::string words) {
    if (!next_) return;
    // A broken connection may come from HEAD alone, so GET gets one try and these words are
    // dropped. A second break finds the method already GET and finishes.
    if (failure == Failure::Broken && next_->method == "HEAD") {
        outcome_.headRefused = true;
        next_->method = "GET";
        return;
    }
    Finish(failure == Failure::Tls ? Verdict::TlsError : Verdict::Unreachable, std::move(words));
}

}  // namespace quorvel
