#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The check of one site address, without the network: which request comes next (HEAD first, GET
// where a server refuses HEAD, redirects followed one step at a time up to a limit), and the
// verdict the answers add up to. The network side (SiteChecker) only makes the requests.
namespace quorvel {

enum class Verdict {
    Ok,
    MovedPermanently,
    MovedTemporarily,
    ClientError,
    ServerError,
    TlsError,
    Unreachable,
    NotCheckable,
};

// Every verdict, in the order the table lists them.
inline constexpr Verdict kAllVerdicts[] = {Verdict::Ok,          Verdict::MovedPermanently, Verdict::MovedTemporarily,
                                           Verdict::ClientError, Verdict::ServerError,      Verdict::TlsError,
                                           Verdict::Unreachable, Verdict::NotCheckable};

// "Moved permanently": the heading of its group in the table.
[[nodiscard]] std::string_view VerdictCaption(Verdict verdict);
// "moved-permanently": its name in JSON.
[[nodiscard]] std::string_view VerdictKey(Verdict verdict);
// Whether the verdict makes verify exit with 1. A mailto: or file: address is listed, not
// fetched: it fails nothing.
[[nodiscard]] bool IsFinding(Verdict verdict);

// Why a request brought no answer.
enum class Failure {
    None,
    NameNotFound,
    Refused,
    TimedOut,
    Tls,     // the certificate or the TLS handshake; the words say which
    Broken,  // the connection closed or the answer could not be read
    Other,
};

struct Redirect {
    int status = 0;
    std::string from;
    std::string to;
};

struct SiteOutcome {
    Verdict verdict = Verdict::Unreachable;
    int status = 0;            // the last HTTP status, 0 when none came
    std::string detail;        // in words: "404 Not Found", "connection refused", ...
    std::string newAddress;    // moved permanently: the address to list instead
    std::string finalAddress;  // where the redirects ended, when there were any
    std::vector<Redirect> redirects;
    bool headRefused = false;  // the answer came to a GET after the server refused HEAD
};

class SiteTrace {
public:
    static constexpr std::size_t kMaxRedirects = 10;

    struct Request {
        std::string address;
        std::string method;  // "HEAD" or "GET"
    };

    explicit SiteTrace(std::string address, std::size_t maxRedirects = kMaxRedirects);

    // The request to make next; nothing once the trace is finished.
    [[nodiscard]] const std::optional<Request>& Next() const { return next_; }
    // The answer to Next(): its status, reason phrase and Location header (as sent).
    void Answer(int status, std::string_view reason, std::string_view location);
    // Next() brought no answer.
    void Fail(Failure failure, std::string words);

    // The verdict; valid once Next() is empty.
    [[nodiscard]] const SiteOutcome& Outcome() const { return outcome_; }

private:
    void Finish(Verdict verdict, std::string detail);
    void FinishWithStatus(int status, std::string_view reason);

    std::size_t maxRedirects_;
    std::optional<Request> next_;
    std::vector<std::string> visited_;
    SiteOutcome outcome_;
};

// "404 Not Found": the status and its reason phrase, or the status alone when there is none.
[[nodiscard]] std::string StatusWords(int status, std::string_view reason);

}  // namespace quorvel
