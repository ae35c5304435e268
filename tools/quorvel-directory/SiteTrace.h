#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The check of one site address, without the network: which request comes next (a GET, whose
// answer's headers are all it reads; redirects followed one step at a time up to a limit; a
// request the server asked to repeat later, a few times), and the verdict the answers add up to.
// The network side (SiteChecker) only makes the requests.
namespace quorvel {

enum class Verdict {
    Ok,
    MovedPermanently,
    MovedTemporarily,
    CertificateExpiring,
    RateLimited,
    ClientError,
    ServerError,
    TlsError,
    Unreachable,
    NotCheckable,
};

// Every verdict, in the order the table lists them.
inline constexpr Verdict kAllVerdicts[] = {
    Verdict::Ok,          Verdict::MovedPermanently, Verdict::MovedTemporarily, Verdict::CertificateExpiring,
    Verdict::RateLimited, Verdict::ClientError,      Verdict::ServerError,      Verdict::TlsError,
    Verdict::Unreachable, Verdict::NotCheckable};

// "Moved permanently": the heading of its group in the table.
[[nodiscard]] std::string_view VerdictCaption(Verdict verdict);
// "moved-permanently": its name in JSON.
[[nodiscard]] std::string_view VerdictKey(Verdict verdict);
[[nodiscard]] std::optional<Verdict> VerdictFromKey(std::string_view key);

// An error is a site that is broken for Quorvel's users; a warning is one a curator should look
// at (the directory can be brought up to date, or the server would not say). A mailto: or file:
// address is listed, not fetched: it is neither.
enum class Severity { None, Warning, Error };
[[nodiscard]] Severity SeverityOf(Verdict verdict);
// "error", "warning", "" for JSON and CSV.
[[nodiscard]] std::string_view SeverityKey(Severity severity);
// A finding: an error or a warning, what the table lists without --all.
[[nodiscard]] inline bool IsFinding(Verdict verdict) { return SeverityOf(verdict) != Severity::None; }

// Why a request brought no answer.
enum class Failure {
    None,
    NameNotFound,
    Refused,
    TimedOut,
    Tls,     // the certificate or the TLS handshake; the words say which
    Broken,  // the connection was reset or closed, or the answer could not be read
    Other,
};

// What went wrong, for scripts: the same few names whatever the English detail says.
enum class Kind {
    None,  // nothing went wrong (ok, moved, not checkable, a certificate close to its end)
    Dns,
    Refused,
    Timeout,
    Reset,
    Tls,
    Http,
    Loop,
    TooManyRedirects,
    RateLimited,
    Address,  // an address that cannot be fetched: not valid, no server, a scheme Quorvel cannot open
    Network,  // any other failure of the connection (no route to the server)
};
// "too-many-redirects"; "" for None.
[[nodiscard]] std::string_view KindKey(Kind kind);
[[nodiscard]] std::optional<Kind> KindFromKey(std::string_view key);

struct Redirect {
    int status = 0;
    std::string from;
    std::string to;
};

struct SiteOutcome {
    Verdict verdict = Verdict::Unreachable;
    Kind kind = Kind::None;
    int status = 0;            // the last request's HTTP status, 0 when it got no answer
    std::string detail;        // in words: "404 Not Found", "connection refused", ...
    std::string newAddress;    // moved permanently: the address to list instead
    std::string finalAddress;  // where the redirects ended, when there were any
    std::vector<Redirect> redirects;
    std::string remoteAddress;            // the server's IP address for the last request, when known
    std::int64_t certificateExpires = 0;  // the soonest end of a certificate on the way (Unix time), 0: none
    unsigned retries = 0;                 // requests repeated because the server asked to wait
};

// What a trace holds its sites to.
struct TraceRules {
    std::size_t maxRedirects = 10;
    unsigned maxRetries = 2;                // repeats after a 429 or 503 that asks to wait
    std::chrono::seconds maxRetryWait{60};  // all the waiting those repeats may add up to
    unsigned certificateDays = 14;          // a certificate that ends sooner is a warning
    std::int64_t now = 0;                   // Unix time of the check, for the certificates
};

class SiteTrace {
public:
    static constexpr std::size_t kMaxRedirects = 10;

    struct Request {
        std::string address;
        std::chrono::seconds after{0};  // how long to wait before making it
    };

    explicit SiteTrace(std::string address, const TraceRules& rules = {});

    // The request to make next; nothing once the trace is finished.
    [[nodiscard]] const std::optional<Request>& Next() const { return next_; }
    // The answer to Next(): its status, reason phrase, Location header (as sent) and, when the
    // server sent a Retry-After that can be read, how long it asked to wait.
    void Answer(int status, std::string_view reason, std::string_view location,
                std::optional<std::chrono::seconds> retryAfter = std::nullopt);
    // Next() brought no answer; remote is the server's IP address when the connection got one.
    void Fail(Failure failure, std::string words, std::string_view remote = "");
    // The server of Next() showed a certificate valid until notAfter (Unix time); called before
    // Answer or Fail.
    void Certificate(std::int64_t notAfter);
    // The IP address the answer to Next() came from; called before Answer.
    void Remote(std::string_view address);

    // The verdict; valid once Next() is empty.
    [[nodiscard]] const SiteOutcome& Outcome() const { return outcome_; }

private:
    void Finish(Verdict verdict, Kind kind, std::string detail);
    void FinishWithStatus(int status, std::string_view reason);

    TraceRules rules_;
    std::optional<Request> next_;
    std::vector<std::string> visited_;
    std::chrono::seconds waited_{0};
    SiteOutcome outcome_;
};

// "404 Not Found": the status and its reason phrase, or the status alone when there is none.
[[nodiscard]] std::string StatusWords(int status, std::string_view reason);

// "2025-03-14 09:26 UTC" of a Unix time.
[[nodiscard]] std::string UtcWords(std::int64_t unixTime);

}  // namespace quorvel
