// verify against servers of the test's own on 127.0.0.1, and diff, run as a curator runs them.
#include <gtest/gtest.h>
#include <json-glib/json-glib.h>

#include <string>
#include <vector>

#include "SiteChecker.h"
#include "ToolRun.h"
#include "VerifyServer.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::ClosedPort;
using test::RunTool;
using test::ToolRun;
using test::VerifyServer;

// With an empty location, the server sends no Location header.
VerifyServer::Reply Answer(int status, std::string location = "") {
    VerifyServer::Reply reply;
    reply.status = status;
    reply.location = std::move(location);
    return reply;
}

// The behaviour of the test site, chosen by the path alone except where HEAD and GET differ. The
// other server may be null; only /away uses it.
VerifyServer::Reply Site(const std::string& method, const std::string& path, const VerifyServer* other) {
    VerifyServer::Reply reply;
    if (path == "/ok") return reply;
    // Refuses HEAD but serves GET, so a checker gets its 200 only by asking a second time.
    if (path == "/no-head") return Answer(method == "HEAD" ? 405 : 200);
    if (path == "/moved") return Answer(301, "/ok");
    if (path == "/moved-308") return Answer(308, "/ok");
    if (path == "/found") return Answer(302, "/ok");
    if (path == "/temporary") return Answer(307, "/ok");
    if (path == "/chain") return Answer(301, "/chain-2");
    if (path == "/chain-2") return Answer(302, "/ok");
    // Leads to the second port of the server, which stands for a move to another host. Without
    // another server the answer is a 301 with no Location header.
    if (path == "/away") return Answer(301, other ? other->URL("/ok", 1) : "");
    if (path == "/gone") return Answer(404);
    if (path == "/forbidden") return Answer(403);
    if (path == "/broken") return Answer(500);
    if (path == "/loop-a") return Answer(302, "/loop-b");
    if (path == "/loop-b") return Answer(301, "/loop-a");
    // The prefix has 7 characters, so the rest is the number: /count/0 leads to /count/1 and so
    // on. The chain has no end of its own and only the checker's limit stops it.
    if (path.starts_with("/count/")) return Answer(302, "/count/" + std::to_string(std::stoi(path.substr(7)) + 1));
    if (path == "/slow") {
        // Far below the 2 seconds that the verdict test allows, so a slow answer still counts as a
        // good one.
        reply.delay = 200ms;
    } else if (path == "/never") {
        reply.never = true;
    } else if (path == "/endless") {
        // Refusing HEAD makes the checker ask for the body with GET. It then has to judge by the
        // status, since the body never ends.
        reply.status = method == "HEAD" ? 405 : 200;
        reply.endless = method != "HEAD";
    } else {
        reply.status = 404;
    }
    return reply;
}

class Verify : public ::testing::Test {
protected:
    // The route refers to web while web is still being built. It is called only when a request
    // arrives, and that is after the construction. The second port is the one /away leads to.
    Verify() : web([this](const std::string& m, const std::string& p) { return Site(m, p, &web); }, 2) {}
    VerifyServer web;
};

// One run over all the verdicts, followed by a count of the requests the server saw, which shows
// how the checker reached them.
TEST_F(Verify, EachSiteGetsTheVerdictOfWhatItsServerDoes) {
    test::TempDir certificates;
    ASSERT_TRUE(test::MakeSelfSignedCertificate(certificates.path()));
    // No other server is passed, as only /ok is asked of this one. Its certificate is self-signed,
    // which is what the TLS verdict below rests on.
    const VerifyServer secure([](const std::string& m, const std::string& p) { return Site(m, p, nullptr); }, 1,
                              certificates.path() + "cert.pem", certificates.path() + "key.pem");
    const ClosedPort closed;
    struct Case {
        std::string address;
        Verdict verdict;
        std::string detail;
        // Stays empty for all but permanent moves, so a temporary redirect must not suggest a new
        // address.
        std::string newAddress = "";
    };
    // A permanent move offers the target of its first redirect, not the end of the chain: /chain
    // answers 301 to /chain-2, which answers 302 to /ok, and the new address is /chain-2.
    const Case cases[] = {
        {web.URL("/ok"), Verdict::Ok, "200 OK"},
        {web.URL("/no-head"), Verdict::Ok, "200 OK"},
        {web.URL("/slow"), Verdict::Ok, "200 OK"},
        {web.URL("/endless"), Verdict::Ok, "200 OK"},
        {web.URL("/moved"), Verdict::MovedPermanently, "301 to " + web.URL("/ok"), web.URL("/ok")},
        {web.URL("/moved-308"), Verdict::MovedPermanently, "308 to " + web.URL("/ok"), web.URL("/ok")},
        {web.URL("/chain"), Verdict::MovedPermanently, "301 to " + web.URL("/chain-2"), web.URL("/chain-2")},
        {web.URL("/away"), Verdict::MovedPermanently, "301 to " + web.URL("/ok", 1), web.URL("/ok", 1)},
        {web.URL("/found"), Verdict::MovedTemporarily, "302 to " + web.URL("/ok")},
        {web.URL("/temporary"), Verdict::MovedTemporarily, "307 to " + web.URL("/ok")},
        {web.URL("/gone"), Verdict::ClientError, "404 Not Found"},
        {web.URL("/forbidden"), Verdict::ClientError, "403 Forbidden"},
        {web.URL("/broken"), Verdict::ServerError, "500 Internal Server Error"},
        {secure.URL("/ok"), Verdict::TlsError, "the certificate is not signed by a known authority"},
        {closed.URL("/"), Verdict::Unreachable, "the connection was refused"},
        {web.URL("/never"), Verdict::Unreachable, "no answer within 2 seconds"},
        {web.URL("/loop-a"), Verdict::Unreachable, "the redirects go round in a loop"},
        {web.URL("/count/0"), Verdict::Unreachable, "more than 10 redirects"},
        {"mailto:curator@example.org", Verdict::NotCheckable, "mailto: addresses are listed, not fetched"},
    };
    std::vector<std::string> addresses;
    for (const Case& c : cases) addresses.push_back(c.address);
    addresses.push_back(web.URL("/gone"));  // listed twice, fetched once
    CheckOptions options;
    // Short, because the /never case has to wait for the whole of it.
    options.timeoutSeconds = 2;
    std::size_t reported = 0;
    // Progress is counted in distinct addresses, 19 here, while the list has 20 with the repeated
    // one.
    const std::size_t distinct = std::size(cases);
    const auto outcomes = CheckSites(addresses, options, [&](std::size_t done, std::size_t total, const SiteOutcome&) {
        // The number done must rise by exactly one from call to call, starting at 1.
        EXPECT_EQ(done, ++reported);
        EXPECT_EQ(total, distinct);
    });
    // The loop below indexes the outcomes by case, so a shorter result must stop the test here.
    ASSERT_EQ(outcomes.size(), addresses.size());
    EXPECT_EQ(reported, std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(outcomes[i].verdict, c.verdict) << c.address << ": " << outcomes[i].detail;
        EXPECT_EQ(outcomes[i].detail, c.detail) << c.address;
        EXPECT_EQ(outcomes[i].newAddress, c.newAddress) << c.address;
    }
    // The repeated address gets the outcome of the single fetch.
    EXPECT_EQ(outcomes.back().detail, "404 Not Found");

    const auto requests = web.Requests();
    auto count = [&requests](const std::string& request) {
        return std::count(requests.begin(), requests.end(), request);
    };
    // The redirects that end here are /moved, /moved-308, /chain, /away, /found and /temporary.
    // The one through the second port counts too, as both ports share one request list; the
    // request to the TLS server does not.
    EXPECT_EQ(count("HEAD /ok"), 7);  // itself, and the end of six redirects
    EXPECT_EQ(count("GET /ok"), 0);
    EXPECT_EQ(count("HEAD /no-head"), 1);
    EXPECT_EQ(count("GET /no-head"), 1);
    // One HEAD and one GET: an error answer to HEAD is confirmed with GET. Fetching the repeated
    // address again would make it 4.
    EXPECT_EQ(count("HEAD /gone") + count("GET /gone"), 2);
    // Starting from /count/0, the tenth redirect leads to /count/10. That page is still asked, but
    // its own redirect would be the eleventh and is not followed.
    EXPECT_EQ(count("HEAD /count/10"), 1);
    EXPECT_EQ(count("HEAD /count/11"), 0);
}

// Measures the limits from the server's side, as the peak number of delayed answers. The 300 ms
// delay keeps requests open long enough to overlap.
TEST(VerifyLimits, NeverMoreRequestsAtOnceThanJobsNorMoreToOneServerThanItsShare) {
    auto slow = [](const std::string&, const std::string&) {
        VerifyServer::Reply reply;
        reply.delay = 300ms;
        return reply;
    };
    struct Case {
        int ports;
        unsigned jobs;
        int expected;  // the most answers waiting at once
    };
    // One port with 16 jobs is held to 4 by the share of a single server. Three ports would allow
    // 3 x 4 = 12, so there the 6 jobs are the limit.
    for (const Case c : {Case{1, 16, 4}, Case{3, 6, 6}}) {
        VerifyServer server(slow, c.ports);
        std::vector<std::string> addresses;
        // Spreads the 12 addresses evenly, so with 3 ports each gets 4. The paths differ, because
        // a repeated address is fetched only once.
        for (int i = 0; i < 12; ++i) addresses.push_back(server.URL("/" + std::to_string(i), i % c.ports));
        CheckOptions options;
        options.jobs = c.jobs;
        for (const SiteOutcome& o : CheckSites(addresses, options)) EXPECT_EQ(o.verdict, Verdict::Ok) << o.detail;
        // An equality, so the test also fails when the checker stays below what it may use.
        EXPECT_EQ(server.MostWaiting(), c.expected) << c.ports << " ports, " << c.jobs << " jobs";
    }
}

// Builds the errors by hand, so the wording is tested without a network, a name lookup or a wait.
TEST(VerifyFailures, EveryErrorOfARequestIsDescribed) {
    g_autoptr(GError) refused = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, "Connection refused");
    g_autoptr(GError) unknown = g_error_new_literal(G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "Name not known");
    g_autoptr(GError) cancelled = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "Operation was cancelled");
    g_autoptr(GError) tls =
        g_error_new_literal(G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, "Unacceptable TLS certificate");
    // No certificate flags, for errors that carry no detail about the certificate.
    const auto none = static_cast<GTlsCertificateFlags>(0);
    struct Case {
        FailureReport report;
        Failure failure;
        std::string words;
    };
    // The cancelled error is reported as a timeout, with the flag beside it set to true and the
    // seconds written as 1.5. A TLS error without flags gets general words, and two flags are
    // joined in one sentence.
    const Case cases[] = {
        {DescribeFailure(refused, false, 15, none), Failure::Refused, "the connection was refused"},
        {DescribeFailure(unknown, false, 15, none), Failure::NameNotFound, "the server's name was not found"},
        {DescribeFailure(cancelled, true, 1.5, none), Failure::TimedOut, "no answer within 1.5 seconds"},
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

// The tool as a curator or a CI job runs it.
class VerifyTool : public Verify {
protected:
    std::string Source(const std::vector<std::string>& paths) {
        std::string source = "# sites\r\n[Sites]\r\n";
        for (const std::string& path : paths) source += "    " + web.URL(path) + " | Site " + path + "\r\n";
        return dir.Write("directory.txt", source);
    }
    test::TempDir dir;
};

TEST_F(VerifyTool, ExitsZeroWhenEverySiteIsOkAndOneWithAnyFinding) {
    ToolRun run = RunTool({"verify", Source({"/ok", "/no-head"}), "--timeout", "5"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The output ends with a line feed, so the search starts one character before it to find the
    // end of the line above. What follows is the last line, the summary.
    EXPECT_EQ(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1), "2 sites: 2 ok.\n");
    // Not a terminal: no progress.
    EXPECT_EQ(run.err, "");

    // The option stands before the source here and after it in the other runs; both orders have to
    // work.
    run = RunTool({"verify", "--jobs", "2", Source({"/ok", "/gone"}), "--timeout", "5"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("Client error: 1 site\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  Sites     Site /gone  " + web.URL("/gone") + "  404 Not Found\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
}

TEST_F(VerifyTool, JsonNamesTheSourceLineOfEachSite) {
    const ToolRun run = RunTool({"verify", "--json", Source({"/ok", "/moved"})});
    EXPECT_EQ(run.exitCode, 1);
    g_autoptr(JsonParser) parser = json_parser_new();
    // The length of -1 tells the parser that the text ends at its null character.
    ASSERT_TRUE(json_parser_load_from_data(parser, run.out.c_str(), -1, nullptr)) << run.out;
    // The objects and the array taken from here on belong to the parser and stay valid as long as
    // it does.
    JsonObject* root = json_node_get_object(json_parser_get_root(parser));
    JsonArray* sites = json_object_get_array_member(root, "sites");
    // Element 1 is read next, so a shorter array must end the test first.
    ASSERT_EQ(json_array_get_length(sites), 2u);
    JsonObject* moved = json_array_get_object_element(sites, 1);
    EXPECT_EQ(json_object_get_int_member(moved, "line"), 4);
    EXPECT_EQ(json_object_get_int_member(moved, "entry"), 3);
    EXPECT_STREQ(json_object_get_string_member(moved, "title"), "Site /moved");
    EXPECT_STREQ(json_object_get_string_member(moved, "verdict"), "moved-permanently");
    // One side is a std::string, so this compares the text; the comparisons of two C strings above
    // need EXPECT_STREQ for that.
    EXPECT_EQ(json_object_get_string_member(moved, "new_address"), web.URL("/ok"));
    // The moved site ends at a page that answers 200, but it is not counted as ok.
    EXPECT_EQ(json_object_get_int_member(json_object_get_object_member(root, "counts"), "ok"), 1);
}

TEST_F(VerifyTool, RewriteReplacesOnlyThePermanentlyMovedAddresses) {
    const std::string source = Source({"/moved", "/found", "/ok", "/chain", "/moved"});
    const std::string out = dir.path() + "reviewed.txt";
    // The source is named twice, once as the list to verify and once as the text to rewrite into
    // out.
    const ToolRun run = RunTool({"verify", source, "--rewrite-moved", source, out});
    // The moved sites are still findings of this run, so writing the new file does not turn the
    // result into 0.
    EXPECT_EQ(run.exitCode, 1);
    // Three, because /moved is listed twice and /chain once. The 302 of /found is temporary and
    // its address stays.
    EXPECT_EQ(run.err, "quorvel-directory: " + out + ": 3 moved addresses replaced.\n");
    // Built from the source itself, so the comment, titles, spacing and line ends must come
    // through unchanged.
    std::string expected = dir.Read("directory.txt");
    for (const auto& [from, to] : {std::pair{std::string("/moved |"), std::string("/ok |")},
                                   std::pair{std::string("/chain |"), std::string("/chain-2 |")}}) {
        // Searches from the start again after each replacement. It ends because the new text never
        // contains the old: "/chain-2 |" does not match "/chain |". The titles repeat the path
        // without the host, so they are left alone.
        for (std::size_t at; (at = expected.find(web.URL(from))) != std::string::npos;) {
            expected.replace(at, web.URL(from).size(), web.URL(to));
        }
    }
    EXPECT_EQ(dir.Read("reviewed.txt"), expected);
}

// Exit code 2 keeps a run that could not be carried out apart from 1, which means that the sites
// have findings.
TEST_F(VerifyTool, RefusesBadOptionsAndBrokenDirectoriesWithTwo) {
    const std::string source = Source({"/ok"});
    const std::string broken = dir.Write("broken.txt", "[A]\nnot a site\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The case with a broken file to rewrite matters most here: the verified source is good, yet
    // the run has to be refused before its site is fetched.
    const Case cases[] = {
        {{"verify"}, "verify takes one directory or source file"},
        {{"verify", source, source}, "verify takes one directory or source file"},
        {{"verify", source, "--jobs", "0"}, "--jobs needs a number of requests from 1 to 1024"},
        {{"verify", source, "--jobs"}, "--jobs needs a number"},
        {{"verify", source, "--timeout", "soon"}, "--timeout needs a number of seconds above 0"},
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
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Standard output stays empty on refusal, so a script reading it gets no partial report.
        EXPECT_EQ(run.out, "") << c.message;
    }
    // Nothing was fetched for any of them.
    EXPECT_TRUE(web.Requests().empty());
}

// Compares a source with its packed form, and then the packed form with a source that differs in
// one mark.
TEST(DiffTool, ExitsZeroForTheSameDirectoryAndOneForAnother) {
    test::TempDir dir;
    // The two sources have the same category, address and title; only the *P: mark in the second
    // differs.
    const std::string a = dir.Write("a.txt", "[A]\n  https://a.test/ | A\n");
    const std::string b = dir.Write("b.txt", "[A]\n  https://a.test/ | *P:A\n");
    ASSERT_EQ(RunTool({"pack", a, dir.path() + "packed"}).exitCode, 0);
    // Equal although one side is text and the other a packed pair, so the comparison is of entries
    // and not of files.
    ToolRun run = RunTool({"diff", a, dir.path() + "packed"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "The two directories are the same.\n");
    run = RunTool({"diff", dir.path() + "packed", b});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The first argument is the old state and the second the new one, so the mark is reported as
    // added.
    EXPECT_EQ(run.out, "Marks changed:\n  [A] \"A\" <https://a.test/>: no mark is now Preferred\n1 change.\n");
}

}  // namespace
}  // namespace quorvel
