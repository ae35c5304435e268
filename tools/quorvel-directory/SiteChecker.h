#pragma once

#include <gio/gio.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HostScheduler.h"
#include "SiteTrace.h"

// Checks site addresses on the network with libsoup: asynchronous requests on the thread's
// main context, a bounded number at once and, to each host, only a few at once and spaced out,
// each with a time limit. Certificates are checked against the system's trusted authorities, as
// the browser's web engine checks them; a certificate that fails is a finding, never accepted.
namespace quorvel {

// Ends a check early, from the main context the check runs on (a signal's source, say). The
// first Stop starts no more sites and gives the requests in flight a grace to end; a second
// ends them at once. A Stop before the check begins stops it as it begins.
class CheckStop {
public:
    void Stop();
    [[nodiscard]] unsigned Stops() const { return stops_; }

private:
    friend class CheckRun;
    std::function<void()> listener_;
    unsigned stops_ = 0;
};

struct CheckOptions {
    unsigned jobs = 16;                        // requests in flight at most
    unsigned perHost = 2;                      // of them to one host at most
    std::chrono::milliseconds hostDelay{250};  // between the starts of two requests to one host
    double timeoutSeconds = 15;                // for each request, from sending it to the answer's headers
    std::size_t maxRedirects = SiteTrace::kMaxRedirects;
    unsigned maxRetries = 2;                // after a 429 or 503 that asks to wait
    std::chrono::seconds maxRetryWait{60};  // all those waits of one site together
    unsigned certificateDays = 14;          // a certificate ending sooner is a warning
    // The authorities certificates must come from; the system's when none (as in the browser).
    GTlsDatabase* trust = nullptr;
    CheckStop* stop = nullptr;
    std::chrono::milliseconds grace{1000};  // for the requests in flight after a Stop
};

// Called after each distinct address is checked: how many are done, of how many, where the
// address stands in the caller's list, and its outcome.
using CheckProgress = std::function<void(std::size_t done, std::size_t total, const std::vector<std::size_t>& indexes,
                                         const SiteOutcome& outcome)>;

struct CheckResult {
    // The outcome for each address, in order; none for an address the check was stopped before.
    std::vector<std::optional<SiteOutcome>> outcomes;
    bool stopped = false;
};

// An address listed twice is fetched once. Runs the thread-default main context until every
// address has its verdict, or the check is stopped.
[[nodiscard]] CheckResult CheckSites(const std::vector<std::string>& addresses, const CheckOptions& options,
                                     const CheckProgress& progress = {});

// What a request's error means for the check, with the words the table shows. timedOut: the
// request was cancelled because its time ran out. certificate: the flags libsoup reported when
// it asked whether to accept the server's certificate (0 when it did not ask).
struct FailureReport {
    Failure failure = Failure::Other;
    std::string words;
};
[[nodiscard]] FailureReport DescribeFailure(const GError* error, bool timedOut, double timeoutSeconds,
                                            GTlsCertificateFlags certificate);

// The certificate's faults in words: "the certificate is not signed by a known authority".
[[nodiscard]] std::string CertificateWords(GTlsCertificateFlags flags);

// How long a Retry-After header asks to wait, seen at now (Unix time): a number of seconds or
// an HTTP date (a date gone by asks for no wait); none when it is neither.
[[nodiscard]] std::optional<std::chrono::seconds> RetryAfterDelay(std::string_view value, std::int64_t now);

}  // namespace quorvel
