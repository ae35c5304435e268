// verify against servers of the test's own on loopback addresses, and diff, run as a curator
// runs them.
#include <gtest/gtest.h>
#include <json-glib/json-glib.h>
#include <libsoup/soup.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "SiteChecker.h"
#include "ToolRun.h"
#include "VerifyReport.h"
#include "VerifyServer.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::ClosedPort;
using test::RunTool;
using test::ToolProcess;
using test::ToolRun;
using test::VerifyServer;

// An empty location sends no Location header; Site passes one when it was given no other or secure
// server to point to.
VerifyServer::Reply Answer(int status, std::string location = "") {
    VerifyServer::Reply reply;
    reply.status = status;
    reply.location = std::move(location);
    return reply;
}

// A null wait leaves Retry-After out altogether, which is how /throttled differs from /busy.
VerifyServer::Reply Busy(int status, const char* wait) {
    VerifyServer::Reply reply = Answer(status);
    if (wait) reply.headers.emplace_back("Retry-After", wait);
    return reply;
}

// The sites of the case table. times counts the requests per path, for the servers that answer
// the first ones otherwise.
VerifyServer::Reply Site(const std::string& method, const std::string& request, const VerifyServer* other,
                         const VerifyServer* secure, std::map<std::string, int>* times) {
    // Counts by the whole request, query included, and starts at 1. Without a map each request
    // looks like the first. The map is changed here without a lock, so the caller must hold one.
    const int time = times ? ++(*times)[request] : 1;
    // The page is chosen without the query, so "/ok?1" and "/ok?2" are two addresses for the
    // checker and one page here. With no "?" find gives npos and substr keeps everything.
    const std::string path = request.substr(0, request.find('?'));
    VerifyServer::Reply reply;
    if (path == "/ok") return reply;
    // A server whose HEAD says what its GET does not.
    if (path == "/head-lies") return Answer(method == "HEAD" ? 200 : 404);
    if (path == "/head-hangs") {
        reply.never = method == "HEAD";
        return reply;
    }
    if (path == "/moved") return Answer(301, "/ok");
    if (path == "/moved-308") return Answer(308, "/ok");
    if (path == "/found") return Answer(302, "/ok");
    if (path == "/temporary") return Answer(307, "/ok");
    if (path == "/chain") return Answer(301, "/chain-2");
    if (path == "/chain-2") return Answer(302, "/ok");
    // Points to the second socket of the other server: the same host on another port.
    if (path == "/away") return Answer(301, other ? other->URL("/ok", 1) : "");
    if (path == "/to-secure") return Answer(301, secure ? secure->URL("/ok") : "");
    // The same server by name: the IP address is then worth naming too.
    if (path == "/to-secure-by-name") {
        std::string address = secure ? secure->URL("/ok") : "";
        if (const auto at = address.find("127.0.0.1"); at != std::string::npos) address.replace(at, 9, "localhost");
        return Answer(301, address);
    }
    if (path == "/gone") return Answer(404);
    if (path == "/forbidden") return Answer(403);
    if (path == "/broken") return Answer(500);
    if (path == "/loop-a") return Answer(302, "/loop-b");
    if (path == "/loop-b") return Answer(301, "/loop-a");
    // Only the first request is turned away, so a checker that waits and asks again ends with 200.
    if (path == "/busy-a-second") return time == 1 ? Busy(429, "1") : reply;
    if (path == "/busy") return Busy(429, "1");
    if (path == "/throttled") return Busy(429, nullptr);
    if (path == "/down-a-second") return time == 1 ? Busy(503, "1") : reply;
    if (path == "/down-for-long") return Busy(503, "3600");
    // Each page redirects to the next number: "/count/0" has "0" after its first 7 characters and
    // leads to "/count/1". The row has no end, so the checker's limit on redirects has to stop it.
    if (path.starts_with("/count/")) return Answer(302, "/count/" + std::to_string(std::stoi(path.substr(7)) + 1));
    if (path == "/slow") {
        reply.delay = 200ms;
    } else if (path == "/never") {
        reply.never = true;
    } else if (path == "/endless") {
        reply.endless = true;
    } else {
        reply.status = 404;
    }
    return reply;
}

// Gives each test a server with two ports on 127.0.0.1. Its route passes the server itself as
// other, so /away leads from the first port to the second.
class Verify : public ::testing::Test {
protected:
    Verify()
        : web(
              [this](const std::string& m, const std::string& p) {
                  // The route runs on the server's thread, and Site changes the map, so the lock
                  // is held for the whole call.
                  std::lock_guard lock(timesMutex);
                  return Site(m, p, &web, nullptr, &times);
              },
              {"127.0.0.1", "127.0.0.1"}) {}
    std::mutex timesMutex;
    std::map<std::string, int> times;
    // Declared last so that it is destroyed first: its destructor joins the thread that uses the
    // mutex and the map above.
    VerifyServer web;
};

// Checks the whole table in one run of CheckSites, then reads the server's log to see how many
// requests each address cost. The counts further down therefore depend on the rows of the table:
// one more redirect to /ok changes the expected 7.
TEST_F(Verify, EachSiteGetsTheVerdictOfWhatItsServerDoes) {
    test::TempDir certificates;
    ASSERT_TRUE(test::MakeSelfSignedCertificate(certificates.path()));
    // The certificate is signed by itself and no trust is set in the options, so every check that
    // ends here must fail with a TLS error.
    const VerifyServer secure(
        [](const std::string& m, const std::string& p) { return Site(m, p, nullptr, nullptr, nullptr); }, {"127.0.0.1"},
        certificates.path() + "cert.pem", certificates.path() + "key.pem");
    // Its route refers to secure, so it is declared after it and its thread is joined before
    // secure goes.
    const VerifyServer redirecting(
        [&secure](const std::string& m, const std::string& p) { return Site(m, p, nullptr, &secure, nullptr); },
        {"127.0.0.2"});
    const ClosedPort closed;
    struct Case {
        std::string address;
        Verdict verdict;
        Kind kind;
        int status;
        std::string detail;
        // Stays empty except for permanent moves. It is the target of the first redirect and not
        // the end of the row: /chain expects /chain-2, although the fetch goes on to /ok.
        std::string newAddress = "";
    };
    const std::string unknownAuthority = "the certificate is not signed by a known authority";
    // The status is that of the last answer received, and 0 where there was none. /loop-a answers
    // 302 and /loop-b 301, so the loop is reported with 301. A moved page ends with the 200 of its
    // target, and its 301 or 308 stands in the detail.
    const Case cases[] = {
        {web.URL("/ok"), Verdict::Ok, Kind::None, 200, "200 OK"},
        {web.URL("/head-lies"), Verdict::ClientError, Kind::Http, 404, "404 Not Found"},
        {web.URL("/head-hangs"), Verdict::Ok, Kind::None, 200, "200 OK"},
        {web.URL("/slow"), Verdict::Ok, Kind::None, 200, "200 OK"},
        {web.URL("/endless"), Verdict::Ok, Kind::None, 200, "200 OK"},
        {web.URL("/moved"), Verdict::MovedPermanently, Kind::None, 200, "301 to " + web.URL("/ok"), web.URL("/ok")},
        {web.URL("/moved-308"), Verdict::MovedPermanently, Kind::None, 200, "308 to " + web.URL("/ok"), web.URL("/ok")},
        {web.URL("/chain"), Verdict::MovedPermanently, Kind::None, 200, "301 to " + web.URL("/chain-2"),
         web.URL("/chain-2")},
        {web.URL("/away"), Verdict::MovedPermanently, Kind::None, 200, "301 to " + web.URL("/ok", 1),
         web.URL("/ok", 1)},
        {web.URL("/found"), Verdict::MovedTemporarily, Kind::None, 200, "302 to " + web.URL("/ok")},
        {web.URL("/temporary"), Verdict::MovedTemporarily, Kind::None, 200, "307 to " + web.URL("/ok")},
        {web.URL("/busy-a-second"), Verdict::Ok, Kind::None, 200, "200 OK"},
        {web.URL("/down-a-second"), Verdict::Ok, Kind::None, 200, "200 OK"},
        {web.URL("/busy"), Verdict::RateLimited, Kind::RateLimited, 429, "429 Too Many Requests still after 2 retries"},
        {web.URL("/throttled"), Verdict::RateLimited, Kind::RateLimited, 429, "429 Too Many Requests"},
        {web.URL("/down-for-long"), Verdict::RateLimited, Kind::RateLimited, 503,
         "503 Service Unavailable, asked to wait 3600 seconds"},
        {web.URL("/gone"), Verdict::ClientError, Kind::Http, 404, "404 Not Found"},
        {web.URL("/forbidden"), Verdict::ClientError, Kind::Http, 403, "403 Forbidden"},
        {web.URL("/broken"), Verdict::ServerError, Kind::Http, 500, "500 Internal Server Error"},
        {secure.URL("/ok"), Verdict::TlsError, Kind::Tls, 0, unknownAuthority},
        {redirecting.URL("/to-secure"), Verdict::TlsError, Kind::Tls, 0, unknownAuthority + " at " + secure.URL("/ok")},
        {redirecting.URL("/to-secure-by-name"), Verdict::TlsError, Kind::Tls, 0,
         unknownAuthority + " and is for another name at https://localhost:" +
             secure.URL("/ok").substr(std::string("https://127.0.0.1:").size()) + " (127.0.0.1)"},
        {closed.URL("/"), Verdict::Unreachable, Kind::Refused, 0, "the connection was refused"},
        {web.URL("/never"), Verdict::Unreachable, Kind::Timeout, 0, "no answer within 2 seconds"},
        {web.URL("/loop-a"), Verdict::Unreachable, Kind::Loop, 301, "the redirects go round in a loop"},
        {web.URL("/count/0"), Verdict::Unreachable, Kind::TooManyRedirects, 302, "more than 10 redirects"},
        {"mailto:curator@example.org", Verdict::NotCheckable, Kind::None, 0,
         "mailto: addresses are listed, not fetched"},
    };
    std::vector<std::string> addresses;
    for (const Case& c : cases) addresses.push_back(c.address);
    addresses.push_back(web.URL("/gone"));  // listed twice, fetched once
    CheckOptions options;
    // Short, because /never uses all of it; the number comes back in the words "no answer within 2
    // seconds".
    options.timeoutSeconds = 2;
    options.hostDelay = 0ms;
    // Several requests at once to one host, with no delay between them, let the other sites go on
    // while /never waits for its timeout.
    options.perHost = 4;
    std::size_t reported = 0;
    std::vector<std::size_t> indexed;
    // The addresses of the table all differ, and the one added after it repeats a row, so the
    // total stays at the number of cases.
    const std::size_t distinct = std::size(cases);
    const CheckResult result = CheckSites(
        addresses, options,
        [&](std::size_t done, std::size_t total, const std::vector<std::size_t>& indexes, const SiteOutcome&) {
            // done has to rise by exactly one with each call, which also shows that no call is
            // left out or made twice.
            EXPECT_EQ(done, ++reported);
            EXPECT_EQ(total, distinct);
            // The address listed twice brings two indexes in its single call.
            indexed.insert(indexed.end(), indexes.begin(), indexes.end());
        });
    // Each address is reported once, with every place it stands.
    std::sort(indexed.begin(), indexed.end());
    EXPECT_EQ(indexed.size(), addresses.size());
    // std::unique returns the end only when no neighbours are equal. With the size checked above,
    // each index has then come exactly once.
    EXPECT_EQ(std::unique(indexed.begin(), indexed.end()), indexed.end());
    EXPECT_FALSE(result.stopped);
    ASSERT_EQ(result.outcomes.size(), addresses.size());
    EXPECT_EQ(reported, std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // An outcome can be empty, so this stops the test before the next line dereferences it.
        ASSERT_TRUE(result.outcomes[i]) << c.address;
        const SiteOutcome& o = *result.outcomes[i];
        EXPECT_EQ(o.verdict, c.verdict) << c.address << ": " << o.detail;
        EXPECT_EQ(o.kind, c.kind) << c.address << ": " << KindKey(o.kind);
        EXPECT_EQ(o.status, c.status) << c.address;
        EXPECT_EQ(o.detail, c.detail) << c.address;
        EXPECT_EQ(o.newAddress, c.newAddress) << c.address;
    }
    // The last address is the repeated /gone: it gets the outcome of the one fetch in its own
    // place too.
    EXPECT_EQ(result.outcomes.back()->detail, "404 Not Found");
    EXPECT_EQ(result.outcomes.front()->remoteAddress, "127.0.0.1");

    const auto requests = web.Requests();
    auto count = [&requests](const std::string& request) {
        return std::count(requests.begin(), requests.end(), request);
    };
    // Every check is a GET, whose headers are all it reads: a HEAD can say what the page does not.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const std::string& r) { return r[0] != 'G'; }), 0);
    // The six are /moved, /moved-308, /chain, /away, /found and /temporary. /away counts because
    // both ports write to one log; the redirects to the secure server end in another.
    EXPECT_EQ(count("GET /ok"), 7);  // itself, and the end of six redirects
    EXPECT_EQ(count("GET /gone"), 1);
    // The first request and the two retries that the detail speaks of.
    EXPECT_EQ(count("GET /busy"), 3);
    EXPECT_EQ(count("GET /busy-a-second"), 2);
    // A wait of 3600 seconds is reported and not kept, so there is no second request.
    EXPECT_EQ(count("GET /down-for-long"), 1);
    // Ten redirects are followed, from /count/0 to /count/10. The answer of /count/10 is the
    // eleventh redirect, so /count/11 must not be asked for.
    EXPECT_EQ(count("GET /count/10"), 1);
    EXPECT_EQ(count("GET /count/11"), 0);
    // The retries came after the wait they were asked to keep.
    const auto log = web.Log();
    std::vector<std::chrono::steady_clock::time_point> busy;
    for (const auto& arrival : log) {
        if (arrival.request == "GET /busy") busy.push_back(arrival.at);
    }
    ASSERT_EQ(busy.size(), 3u);
    // The server asked for 1 second. The times are taken where the requests arrive, so 100 ms are
    // allowed for differences on the way.
    EXPECT_GE(busy[1] - busy[0], 900ms);
    EXPECT_GE(busy[2] - busy[1], 900ms);
}

// Uses one certificate that lasts 3 days and checks it with two warning periods, one longer and
// one shorter than what is left of it.
TEST(VerifyCertificates, ACertificateCloseToItsEndIsAWarning) {
    test::TempDir folder;
    ASSERT_TRUE(test::MakeSelfSignedCertificate(folder.path(), 3));
    const VerifyServer secure([](const std::string&, const std::string&) { return VerifyServer::Reply{}; },
                              {"127.0.0.1"}, folder.path() + "cert.pem", folder.path() + "key.pem");
    // The test's certificate is its own authority, as a real site's is one the system trusts.
    g_autoptr(GError) error = nullptr;
    g_autoptr(GTlsDatabase) trust = g_tls_file_database_new((folder.path() + "cert.pem").c_str(), &error);
    ASSERT_TRUE(trust) << error->message;
    const std::int64_t now = g_get_real_time() / G_USEC_PER_SEC;
    // 14 days reach past the certificate's end and give the warning; 2 days end before it, and the
    // same site is Ok.
    for (const auto& [days, verdict] : {std::pair{14u, Verdict::CertificateExpiring}, std::pair{2u, Verdict::Ok}}) {
        CheckOptions options;
        options.trust = trust;
        options.certificateDays = days;
        const CheckResult result = CheckSites({secure.URL("/")}, options);
        ASSERT_TRUE(result.outcomes[0]);
        const SiteOutcome& o = *result.outcomes[0];
        EXPECT_EQ(o.verdict, verdict) << days << " days: " << o.detail;
        // The certificate was made a moment before now was read, so a little less than 3 days are
        // left. Above 2 days and at most 3 days and 60 seconds holds that with room for a slow run
        // and rounding.
        EXPECT_GT(o.certificateExpires, now + 2 * 86400);
        EXPECT_LE(o.certificateExpires, now + 3 * 86400 + 60);
        if (verdict == Verdict::CertificateExpiring) {
            EXPECT_EQ(o.detail, "the certificate ends on " + UtcWords(o.certificateExpires));
        }
    }
}

// Reads the peaks the server has counted instead of measuring times. Each answer waits 200 ms, so
// requests sent together overlap and the limits can be reached.
TEST(VerifyPoliteness, NeverMoreRequestsAtOnceThanJobsNorMoreToOneHostThanItsShare) {
    auto slow = [](const std::string&, const std::string&) {
        VerifyServer::Reply reply;
        reply.delay = 200ms;
        return reply;
    };
    struct Case {
        std::vector<std::string> sockets;
        unsigned jobs;
        unsigned perHost;
        // Compared for equality, so the test fails when a limit is passed and also when it is not
        // used. The peak is the smaller of jobs and hosts times perHost: three hosts with 2 each
        // give 6 under 16 jobs, but 4 under 4 jobs.
        int most;           // answers waiting at once
        int mostOnOneHost;  // of them on one host
    };
    const Case cases[] = {
        {{"127.0.0.1"}, 16, 4, 4, 4},
        // Two ports of one host are one host.
        {{"127.0.0.1", "127.0.0.1"}, 16, 2, 2, 2},
        {{"127.0.0.1", "127.0.0.2", "127.0.0.3"}, 16, 2, 6, 2},
        {{"127.0.0.1", "127.0.0.2", "127.0.0.3"}, 4, 2, 4, 2},
    };
    for (const Case& c : cases) {
        // A new server for each case, so that its peaks start from zero.
        VerifyServer server(slow, c.sockets);
        std::vector<std::string> addresses;
        for (int i = 0; i < 9; ++i) {
            // Deals the nine addresses out in turn: with three sockets each gets three, one more
            // than its share of 2, so the limit for a host has something to hold back.
            addresses.push_back(server.URL("/" + std::to_string(i), i % static_cast<int>(c.sockets.size())));
        }
        CheckOptions options;
        options.jobs = c.jobs;
        options.perHost = c.perHost;
        // A delay between requests to a host would spread them out and could keep the peaks below
        // the limits.
        options.hostDelay = 0ms;
        for (const auto& o : CheckSites(addresses, options).outcomes) EXPECT_EQ(o->verdict, Verdict::Ok) << o->detail;
        EXPECT_EQ(server.MostWaiting(), c.most) << c.sockets.size() << " sockets, " << c.jobs << " jobs";
        EXPECT_EQ(server.MostWaitingOnOneHost(), c.mostOnOneHost) << c.sockets.size() << " sockets";
    }
}

// Leaves jobs and perHost at their defaults, so only the delay of 30 ms sets the pace. The
// arrivals in the server's log show whether it was kept.
TEST(VerifyPoliteness, AHundredSitesOnOneHostArriveOneDelayApart) {
    VerifyServer server([](const std::string&, const std::string&) { return VerifyServer::Reply{}; });
    std::vector<std::string> addresses;
    for (int i = 0; i < 100; ++i) addresses.push_back(server.URL("/" + std::to_string(i)));
    CheckOptions options;
    options.hostDelay = 30ms;
    for (const auto& o : CheckSites(addresses, options).outcomes) EXPECT_EQ(o->verdict, Verdict::Ok) << o->detail;
    const auto log = server.Log();
    ASSERT_EQ(log.size(), 100u);
    // Measured where the requests arrive; a little of the pace may be lost on the way.
    auto shortest = std::chrono::steady_clock::duration::max();
    for (std::size_t i = 1; i < log.size(); ++i) shortest = std::min(shortest, log[i].at - log[i - 1].at);
    // Half the delay is enough for a single gap: a request that arrives late shortens the gap
    // after it, although both were sent on time.
    EXPECT_GE(shortest, 15ms);
    // Such shifts even out over the whole run, so this bound is tighter: 99 gaps of 28 ms are 2772
    // ms, against 2970 ms at the full pace.
    EXPECT_GE(log.back().at - log.front().at, 99 * 28ms);
}

// Builds the errors by hand, so that each kind is described without a network that has to fail in
// just that way.
TEST(VerifyFailures, EveryErrorOfARequestIsDescribed) {
    g_autoptr(GError) refused = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, "Connection refused");
    g_autoptr(GError) unknown = g_error_new_literal(G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "Name not known");
    g_autoptr(GError) cancelled = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "Operation was cancelled");
    g_autoptr(GError) reset = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_BROKEN_PIPE, "Connection reset by peer");
    g_autoptr(GError) tls =
        g_error_new_literal(G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, "Unacceptable TLS certificate");
    const auto none = static_cast<GTlsCertificateFlags>(0);
    struct Case {
        FailureReport report;
        Failure failure;
        std::string words;
    };
    // The cancelled row is the only one with true as its second argument, and it reads as a
    // timeout that names its 1.5 seconds; the 15 of the others does not show in their words.
    // Without certificate flags a TLS error gets general words. Two flags are joined with "and",
    // in the order of the description, as a bit mask has none.
    const Case cases[] = {
        {DescribeFailure(refused, false, 15, none), Failure::Refused, "the connection was refused"},
        {DescribeFailure(unknown, false, 15, none), Failure::NameNotFound, "the server's name was not found"},
        {DescribeFailure(cancelled, true, 1.5, none), Failure::TimedOut, "no answer within 1.5 seconds"},
        {DescribeFailure(reset, false, 15, none), Failure::Broken,
         "the connection broke off: Connection reset by peer"},
        {DescribeFailure(tls, false, 15, none), Failure::Tls, "the certificate was refused"},
        {DescribeFailure(tls, false, 15,
                         static_cast<GTlsCertificateFlags>(G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_BAD_IDENTITY)),
         Failure::Tls, "the certificate is for another name and has expired"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.report.failure, c.failure) << c.words;
        EXPECT_EQ(c.report.words, c.words);
    }
}

TEST(VerifyFailures, RetryAfterIsSecondsOrAnHttpDate) {
    // A fixed time handed to the function, so the dates below do not depend on when the test runs.
    const std::int64_t now = 1700000000;
    g_autoptr(GDateTime) later = g_date_time_new_from_unix_utc(now + 90);
    g_autofree gchar* laterText = soup_date_time_to_string(later, SOUP_DATE_HTTP);
    g_autoptr(GDateTime) earlier = g_date_time_new_from_unix_utc(now - 90);
    g_autofree gchar* earlierText = soup_date_time_to_string(earlier, SOUP_DATE_HTTP);
    // A date 90 seconds ahead gives 90 and one that has passed gives 0, so there is nothing to
    // wait for. An empty optional means that the value is neither a number from 0 up nor a date,
    // as with "-1" and "soon".
    const std::pair<std::string, std::optional<std::chrono::seconds>> cases[] = {
        {"5", 5s},        {"0", 0s},         {"99999999999", 86400s},  // a day at most: beyond any bound of the check
        {laterText, 90s}, {earlierText, 0s}, {"-1", std::nullopt},    {"soon", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [value, delay] : cases) EXPECT_EQ(RetryAfterDelay(value, now), delay) << value;
}

// The tool as a curator or a CI job runs it.
class VerifyTool : public Verify {
protected:
    std::string Source(const std::vector<std::string>& paths, const std::string& name = "directory.txt") {
        std::string source = "# sites\r\n[Sites]\r\n";
        for (const std::string& path : paths) source += "    " + web.URL(path) + " | Site " + path + "\r\n";
        return dir.Write(name, source);
    }
    // Begins the search at the last but one character to pass over the final newline: "a\nb\n"
    // gives "b\n". With no earlier newline, npos + 1 is 0 and the whole text is returned. The text
    // must end with a newline.
    static std::string LastLine(const std::string& text) { return text.substr(text.rfind('\n', text.size() - 2) + 1); }
    test::TempDir dir;
};

TEST_F(VerifyTool, ListsFindingsOnlyAndFailsOnErrorsOrOnWarningsWhenAsked) {
    struct Case {
        std::vector<std::string> paths;
        std::vector<std::string> options;
        int exitCode;
        std::string out;
    };
    // An empty out means that the output is not compared, only the exit code. The addresses hold a
    // port that can differ in length, so the heading is padded by the address's length less the 7
    // letters of "Address".
    const Case cases[] = {
        {{"/ok", "/ok?again"}, {}, 0, "2 sites: 2 ok.\n"},
        {{"/ok", "/moved"},
         {},
         0,
         "Moved permanently: 1 site\n"
         "  Category  Title        Address" +
             std::string(web.URL("/moved").size() - 7, ' ') + "  New address\n" + "  Sites     Site /moved  " +
             web.URL("/moved") + "  " + web.URL("/ok") +
             "\n\n"
             "2 sites: 1 ok, 1 moved permanently (1 warning).\n"},
        {{"/ok", "/moved"}, {"--fail-on", "warnings"}, 1, ""},
        {{"/ok", "/moved"}, {"--fail-on", "errors"}, 0, ""},
        {{"/ok", "/gone"},
         {"--jobs", "2"},
         1,
         "Client error: 1 site\n"
         "  Category  Title       Address" +
             std::string(web.URL("/gone").size() - 7, ' ') + "  Status\n" + "  Sites     Site /gone  " +
             web.URL("/gone") +
             "  404 Not Found\n\n"
             "2 sites: 1 ok, 1 client error (1 error).\n"},
        {{"/ok"},
         {"--all"},
         0,
         "Ok: 1 site\n"
         "  Category  Title     Address\n"
         "  Sites     Site /ok  " +
             web.URL("/ok") +
             "\n\n"
             "1 site: 1 ok.\n"},
    };
    for (const Case& c : cases) {
        // The delay is switched off first, and the options of the case follow the file.
        std::vector<std::string> args = {"verify", Source(c.paths), "--host-delay", "0"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.paths.back() << " " << run.err;
        if (!c.out.empty()) {
            EXPECT_EQ(run.out, c.out);
        }
        // Not a terminal: no progress.
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(VerifyTool, IsPoliteToAHostByDefault) {
    // Five queries make five addresses of one page. Without --host-delay the tool's default
    // applies, and at least 200 ms of it must show between any two arrivals.
    const ToolRun run = RunTool({"verify", Source({"/ok?1", "/ok?2", "/ok?3", "/ok?4", "/ok?5"})});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto log = web.Log();
    ASSERT_EQ(log.size(), 5u);
    for (std::size_t i = 1; i < log.size(); ++i) EXPECT_GE(log[i].at - log[i - 1].at, 200ms) << i;
}

TEST_F(VerifyTool, JsonNamesTheSourceLineKindAndLastStatusOfEachSite) {
    const ToolRun run = RunTool({"verify", "--json", Source({"/ok", "/moved", "/loop-a"}), "--host-delay", "0"});
    // /loop-a is an error, and that alone makes the exit code 1; the moved page is a warning.
    EXPECT_EQ(run.exitCode, 1);
    g_autoptr(JsonParser) parser = json_parser_new();
    ASSERT_TRUE(json_parser_load_from_data(parser, run.out.c_str(), -1, nullptr)) << run.out;
    JsonObject* root = json_node_get_object(json_parser_get_root(parser));
    JsonArray* sites = json_object_get_array_member(root, "sites");
    ASSERT_EQ(json_array_get_length(sites), 3u);
    JsonObject* moved = json_array_get_object_element(sites, 1);
    // Second path of the source: one comment line and one category line come before the first.
    EXPECT_EQ(json_object_get_int_member(moved, "line"), 4);
    EXPECT_EQ(json_object_get_int_member(moved, "entry"), 3);
    EXPECT_STREQ(json_object_get_string_member(moved, "title"), "Site /moved");
    EXPECT_STREQ(json_object_get_string_member(moved, "verdict"), "moved-permanently");
    // The status of the page the redirect leads to; that it was moved is told by the verdict.
    EXPECT_EQ(json_object_get_int_member(moved, "status"), 200);
    EXPECT_EQ(json_object_get_string_member(moved, "new_address"), web.URL("/ok"));
    JsonObject* loop = json_array_get_object_element(sites, 2);
    EXPECT_STREQ(json_object_get_string_member(loop, "kind"), "loop");
    EXPECT_STREQ(json_object_get_string_member(loop, "severity"), "error");
    EXPECT_EQ(json_object_get_int_member(json_object_get_object_member(root, "counts"), "ok"), 1);
    EXPECT_EQ(json_object_get_int_member(root, "errors"), 1);
    EXPECT_EQ(json_object_get_int_member(root, "warnings"), 1);
}

TEST_F(VerifyTool, CsvAndIgnore) {
    // The patterns are regular expressions looked for anywhere in the address: "gone$" fits its
    // end, and "/mo+ved" fits "/moved" with its single o.
    const ToolRun run = RunTool({"verify", Source({"/ok", "/gone", "/moved", "/found"}), "--format", "csv",
                                 "--host-delay", "0", "--ignore", "gone$", "--ignore", "/mo+ved"});
    // /gone would have been the one error, so leaving it out brings the exit code to 0.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "entry,line,category,title,address,verdict,severity,kind,status,detail,new_address,final_address,"
              "certificate_expires\r\n"
              "2,3,Sites,Site /ok," +
                  web.URL("/ok") +
                  ",ok,,,200,200 OK,,,\r\n"
                  "5,6,Sites,Site /found," +
                  web.URL("/found") + ",moved-temporarily,warning,,200,302 to " + web.URL("/ok") + ",," +
                  web.URL("/ok") + ",\r\n");
    const auto requests = web.Requests();
    // An ignored address is not just missing from the report; it is not asked for at all.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "GET /gone"), 0);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "GET /moved"), 0);

    const ToolRun table = RunTool({"verify", Source({"/ok", "/gone"}), "--ignore", "/gone", "--host-delay", "0"});
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_EQ(table.out, "1 site: 1 ok. 1 site left out by --ignore.\n");
}

TEST_F(VerifyTool, RewriteReplacesOnlyThePermanentlyMovedAddresses) {
    const std::string source = Source({"/moved", "/found", "/ok", "/chain", "/moved"});
    const std::string out = dir.path() + "reviewed.txt";
    const ToolRun run = RunTool({"verify", source, "--rewrite-moved", source, out, "--host-delay", "0"});
    EXPECT_EQ(run.exitCode, 0);
    // /moved stands on two lines and /chain on one, which makes 3; the /found line is a temporary
    // move and stays.
    EXPECT_EQ(run.err, "quorvel-directory: " + out + ": 3 moved addresses replaced.\n");
    // Starts from the source itself, so everything outside the replaced addresses, down to the
    // comment and the CRLF line ends, has to come through unchanged.
    std::string expected = dir.Read("directory.txt");
    // The " |" after the path ends the address, so the search does not stop inside a longer one.
    // The title "Site /moved" stays, as it lacks the server's address in front. /chain becomes
    // /chain-2, the target of its permanent redirect, and not /ok.
    for (const auto& [from, to] : {std::pair{std::string("/moved |"), std::string("/ok |")},
                                   std::pair{std::string("/chain |"), std::string("/chain-2 |")}}) {
        // Goes on until no old address is left; it comes to an end because no replacement contains
        // the text searched for.
        for (std::size_t at; (at = expected.find(web.URL(from))) != std::string::npos;) {
            expected.replace(at, web.URL(from).size(), web.URL(to));
        }
    }
    EXPECT_EQ(dir.Read("reviewed.txt"), expected);
}

// A run stopped half-way: two sites done, two that never answer and one the test holds under
// way, three not begun.
class VerifyStopped : public VerifyTool {
protected:
    VerifyStopped()
        : held(
              [this](const std::string&, const std::string& request) {
                  const std::string path = request.substr(0, request.find('?'));
                  VerifyServer::Reply reply;
                  // "/never?2" has the same path and hangs too. Once awake is set both flags are
                  // false and the same addresses answer 200, as the resumed run needs.
                  reply.never = path == "/never" && !awake;
                  reply.held = path == "/held" && !awake;
                  return reply;
              },
              {"127.0.0.2"}) {}
    std::string Source() {
        std::string source = "[Sites]\n";
        // The order matters. With three jobs and the sites begun in turn, /held can start only
        // when two earlier ones have ended, and these are /ok and /moved. The two /never and /held
        // then fill all three places, and the last three sites cannot begin.
        for (const std::string path : {"/ok", "/moved", "/never", "/never?2", "/held", "/ok?3", "/ok?4", "/ok?5"}) {
            // The pages that answer are on the fixture's server and those that hang on the other,
            // so the two logs can be checked apart.
            const bool here = path == "/ok" || path == "/moved" || path.starts_with("/ok?");
            source += "  " + (here ? web.URL(path) : held.URL(path)) + " | Site " + path + "\n";
        }
        return dir.Write("directory.txt", source);
    }
    // The addresses the JSON lines file holds results for.
    std::vector<std::string> Lines(const std::string& file) {
        std::vector<std::string> titles;
        const std::string text = dir.Read(file);
        for (const auto& [address, outcome] : ReadJsonLines(text).sites) titles.push_back(address);
        return titles;
    }
    // Written by the test and read on the server's thread, hence atomic; declared before held, so
    // that it outlives that thread.
    std::atomic<bool> awake{false};
    VerifyServer held;
};

TEST_F(VerifyStopped, ASignalEndsTheRunWithTheTableAndLinesOfWhatFinished) {
    // Both passes use the same servers, and WaitFor counts from the server's start, so the second
    // pass has to wait for the second "GET /held".
    int runs = 0;
    for (const int signal : {SIGINT, SIGTERM}) {
        const std::string source = Source();
        const std::string lines = dir.path() + "lines.jsonl";
        ToolProcess tool({"verify", source, "--all", "--json-lines", lines, "--jobs", "3", "--per-host", "3",
                          "--host-delay", "0", "--rewrite-moved", source, dir.path() + "new.txt"});
        // When /held has arrived, /ok and /moved are over and all three places are taken, so the
        // signal meets the same state in each run.
        ASSERT_TRUE(held.WaitFor("GET /held", ++runs, 10s));
        tool.Signal(signal);
        // Has to come before the release: an answer that reached the tool ahead of the signal
        // would free a place, and /ok?3 would begin.
        ASSERT_TRUE(tool.WaitForError("stopping", 10s));
        // Under way when the signal came: it ends within the grace, and counts.
        held.Release();
        const ToolRun run = tool.Finish();
        // The same code for both signals, although a shell would give 143 for SIGTERM.
        EXPECT_EQ(run.exitCode, 130) << run.err;
        // /ok and the released /held are the 2 ok. The 5 left are the two /never, given up under
        // way, and the three that had not begun.
        EXPECT_NE(run.out.find("3 sites: 2 ok, 1 moved permanently (1 warning). 5 sites not checked.\n"),
                  std::string::npos)
            << run.out;
        // Even with --all a site that was given up does not stand in the table as a finding.
        EXPECT_EQ(run.out.find("never"), std::string::npos) << run.out;
        EXPECT_NE(run.err.find("5 sites were not checked (--resume " + lines + " checks them).\n"), std::string::npos)
            << run.err;
        // The rewritten file is made for a stopped run too, with the one move that had been found.
        EXPECT_NE(run.err.find(dir.path() + "new.txt: 1 moved address replaced."), std::string::npos) << run.err;
        std::vector<std::string> finished = Lines("lines.jsonl");
        std::vector<std::string> expected = {held.URL("/held"), web.URL("/moved"), web.URL("/ok")};
        // The order in which sites finish is not fixed, so both lists are sorted. In the second
        // pass this also shows that the file was begun anew: lines kept from the first would make
        // it longer.
        std::sort(finished.begin(), finished.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(finished, expected);
        // Nothing new was begun after the signal, not even when the abandoned requests made room.
        const auto requests = web.Requests();
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [](const std::string& r) { return r.starts_with("GET /ok?"); }),
                  0);
    }
}

TEST_F(VerifyStopped, AResumedRunChecksOnlyWhatIsLeftAndReportsTheWhole) {
    const std::string source = Source();
    const std::string lines = dir.path() + "lines.jsonl";
    {
        ToolProcess tool(
            {"verify", source, "--json-lines", lines, "--jobs", "3", "--per-host", "3", "--host-delay", "0"});
        ASSERT_TRUE(held.WaitFor("GET /held", 1, 10s));
        tool.Signal(SIGINT);
        ASSERT_TRUE(tool.WaitForError("stopping", 10s));
        held.Release();
        EXPECT_EQ(tool.Finish().exitCode, 130);
    }
    // /ok, /moved and /held are done, and the rest of the test counts from there.
    ASSERT_EQ(Lines("lines.jsonl").size(), 3u);
    // A line cut short, as a killed run leaves it.
    dir.Write("lines.jsonl", dir.Read("lines.jsonl") + "{\"entry\": 9, \"addr");
    // From here the held server answers everything, so the second run can finish.
    awake = true;
    const std::size_t asked = web.Requests().size() + held.Requests().size();
    // One file is both read and written: its results have to be taken in before the new lines
    // replace or follow them.
    const ToolRun run =
        RunTool({"verify", source, "--resume", lines, "--json-lines", lines, "--host-delay", "0", "--all"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The 7 ok include /ok and /held, which this run took from the file and did not fetch.
    EXPECT_EQ(LastLine(run.out), "8 sites: 7 ok, 1 moved permanently (1 warning).\n");
    EXPECT_EQ(run.err, "quorvel-directory: " + lines + ": 1 line is not a site's result; skipped.\n");
    // Five requests: the sites left, none of those done.
    EXPECT_EQ(web.Requests().size() + held.Requests().size(), asked + 5);
    std::vector<std::string> all = Lines("lines.jsonl");
    // One line for each of the 8 sites, old and new together, and the check below finds no address
    // twice.
    EXPECT_EQ(all.size(), 8u);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
    // The cut line is gone from the file, so another resume would have nothing to skip.
    EXPECT_EQ(ReadJsonLines(dir.Read("lines.jsonl")).skipped, 0u);
}

TEST_F(VerifyTool, RefusesBadOptionsAndBrokenDirectoriesWithTwo) {
    const std::string source = Source({"/ok"});
    // Its second line is neither a category nor a site, and the messages below must name that
    // line.
    const std::string broken = dir.Write("broken.txt", "[A]\nnot a site\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each message is a part that must occur in the error output, so a row can stop where the
    // words of the system or of a library begin, as after "--ignore (: ". The folder itself is a
    // row as well: it exists but has no Links1.dat.
    const Case cases[] = {
        {{"verify"}, "verify takes one directory or source file"},
        {{"verify", source, source}, "verify takes one directory or source file"},
        {{"verify", source, "--jobs", "0"}, "--jobs needs a number of requests from 1 to 1024"},
        {{"verify", source, "--jobs"}, "--jobs needs a number"},
        {{"verify", source, "--per-host", "0"}, "--per-host needs a number of requests from 1 to 64"},
        {{"verify", source, "--host-delay", "-5"}, "--host-delay needs a number of milliseconds from 0 to 60000"},
        {{"verify", source, "--cert-days", "many"}, "--cert-days needs a number of days from 0 to 3650"},
        {{"verify", source, "--timeout", "soon"}, "--timeout needs a number of seconds above 0"},
        {{"verify", source, "--fail-on", "findings"}, "--fail-on needs errors or warnings"},
        {{"verify", source, "--format", "xml"}, "--format needs table, json or csv"},
        {{"verify", source, "--ignore", "("}, "--ignore (: "},
        {{"verify", source, "--ignore"}, "--ignore needs a regular expression"},
        {{"verify", source, "--json-lines"}, "--json-lines needs a file"},
        {{"verify", source, "--json-lines", dir.path() + "no/such/folder/x.jsonl"},
         "cannot write " + dir.path() + "no/such/folder/x.jsonl: "},
        {{"verify", source, "--resume", dir.path() + "none.jsonl"}, "File not found: " + dir.path() + "none.jsonl"},
        {{"verify", source, "--frobnicate"}, "unknown option --frobnicate"},
        {{"verify", source, "--rewrite-moved", source}, "--rewrite-moved needs SOURCE and OUT"},
        {{"verify", source, "--rewrite-moved", broken, dir.path() + "x"}, broken + ": line 2: "},
        {{"verify", dir.path() + "missing"}, "File not found: " + dir.path() + "missing"},
        {{"verify", dir.path()}, "QVL: TreeLoad Error: 53 : File not found: " + dir.path() + "Links1.dat"},
        {{"verify", broken}, broken + ": line 2: expected"},
        {{"diff", source}, "diff takes two directories or source files"},
        {{"diff", source, broken}, broken + ": line 2: expected"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        // 2 is kept apart from 1, which a run that worked gives for its findings.
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.message;
    }
    // Nothing was fetched for any of them.
    EXPECT_TRUE(web.Requests().empty());
}

TEST(DiffTool, ExitsZeroForTheSameDirectoryAndOneForAnother) {
    test::TempDir dir;
    const std::string a = dir.Write("a.txt", "[A]\n  https://a.test/ | A\n");
    // Differs from the first source only in the "*P:" before the title, which is reported as the
    // mark Preferred.
    const std::string b = dir.Write("b.txt", "[A]\n  https://a.test/ | *P:A\n");
    // Packs the first source, so that the comparison is between a packed directory and a text file
    // and must look at what they hold, not at their form.
    ASSERT_EQ(RunTool({"pack", a, dir.path() + "packed"}).exitCode, 0);
    ToolRun run = RunTool({"diff", a, dir.path() + "packed"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "The two directories are the same.\n");
    // The first argument is the old side: the change reads from no mark to Preferred, and swapping
    // the two would turn it round.
    run = RunTool({"diff", dir.path() + "packed", b});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "Marks changed:\n  [A] \"A\" <https://a.test/>: no mark is now Preferred\n1 change.\n");
}

}  // namespace
}  // namespace quorvel
