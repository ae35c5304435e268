#pragma once

#include <gio/gio.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "SiteTrace.h"

// Checks site addresses on the network with libsoup: asynchronous requests on the thread's
// main context, a bounded number at once and only a few to one server, each with a time limit.
// Certificates are checked against the system's trusted authorities, as the browser's web
// engine checks them; a certificate that fails is a finding, never accepted.
namespace quorvel {

struct CheckOptions {
    unsigned jobs = 16;          // requests in flight at most
    unsigned perServer = 4;      // of them to one scheme, host and port at most
    double timeoutSeconds = 15;  // for each request, from sending it to the answer's headers
    std::size_t maxRedirects = SiteTrace::kMaxRedirects;
};

// Called after each distinct address is checked: how many are done, of how many, and its outcome.
using CheckProgress = std::function<void(std::size_t done, std::size_t total, const SiteOutcome& outcome)>;

// The outcome for each address, in order. An address listed twice is fetched once. Runs the
// thread-default main context until every address has its verdict.
[[nodiscard]] std::vector<SiteOutcome> CheckSites(const std::vector<std::string>& addresses,
                                                  const CheckOptions& options, const CheckProgress& progress = {});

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

}  // namespace quorvel
