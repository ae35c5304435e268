// What verify and diff decide, without the network: the verdict a site's answers add up to,
// the order its requests go out in, the table, JSON, JSON lines and CSV they are reported in,
// and the listing of what changed between two directories.
#include <gtest/gtest.h>
#include <json-glib/json-glib.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "DirectoryDiff.h"
#include "HostScheduler.h"
#include "SiteTrace.h"
#include "VerifyReport.h"
#include "directory/DirectoryLoader.h"
#include "directory/DirectorySource.h"

namespace quorvel {
namespace {

// One scripted answer of a server, handed to SiteTrace::Answer. An empty location stands for a
// redirect that names no target. retryAfter tells "no wait named" from "wait 0 seconds", and the
// trace treats them differently: Reply{503} alone ends as a server error, while Reply{503, "", 0}
// is asked again at once.
struct Reply {
    int status;
    std::string location = "";
    std::optional<int> retryAfter = std::nullopt;  // seconds
};
struct Broke {
    Failure failure;
    std::string words;
    std::string remote = "";
};
// The certificate a server shows while a request is under way. It comes before the Reply to the
// same request and does not use that request up, so a row with ShowsCertificate and one Reply
// expects one request.
struct ShowsCertificate {
    std::int64_t notAfter;
};
using Step = std::variant<Reply, Broke, ShowsCertificate>;

// The trace takes this as its clock, so the certificate rows do not depend on the day the test
// runs. The date expected in "certificate ends soon" is this time plus three days, 2023-11-17
// 22:13 UTC, and has to change with it.
constexpr std::int64_t kNow = 1700000000;  // 2023-11-14 22:13 UTC
constexpr std::int64_t kDay = 86400;

// One row of the table: what the site answers, in order, and what the trace must have asked for
// and concluded by the end. Rows are filled by position, so a new field belongs at the end, with a
// default, or the rows have to be rewritten.
struct TraceCase {
    const char* name;
    std::string address;
    std::vector<Step> steps;
    std::vector<std::string> requests;  // each request the trace asked for: its address, and "+Ns" for a wait
    Verdict verdict;
    Kind kind;
    int status;  // the last request's
    std::string detail;
    std::string newAddress = "";
    // Where the last redirect pointed, whether or not that address was requested: the ftp: target,
    // the start of a loop and the eleventh redirect's target are all expected here. Empty when no
    // redirect named an address.
    std::string finalAddress = "";
};

// Plays each row's steps into a SiteTrace as its caller would: ask Next() what to request, report
// what came back, repeat until Next() is empty. Then it compares the requests made and the
// outcome. No connection is opened.
TEST(SiteTrace, TheAnswersOfASiteAddUpToOneVerdict) {
    const std::string a = "http://a.test/";
    std::vector<Step> elevenRedirects;
    std::vector<std::string> elevenRequests;
    for (int i = 0; i < 11; ++i) {
        elevenRedirects.push_back(Reply{302, "/" + std::to_string(i + 1)});
        elevenRequests.push_back(a + (i ? std::to_string(i) : ""));
    }
    // Waiting has two bounds in these rows. At most two retries are made, so a third 429 ends the
    // trace; and the waits are added up, so 40 seconds are granted but 30 more after them are not.
    // A 429 without a wait is still rate limiting, while a 503 without one is a server error.
    // Addresses that cannot be fetched have no steps, as the trace must be finished before its
    // first request.
    const TraceCase cases[] = {
        {"answers", a, {Reply{200}}, {a}, Verdict::Ok, Kind::None, 200, "200 OK"},
        {"gone", a, {Reply{404}}, {a}, Verdict::ClientError, Kind::Http, 404, "404 Not Found"},
        {"fails", a, {Reply{500}}, {a}, Verdict::ServerError, Kind::Http, 500, "500"},
        {"breaks off", a, {Broke{Failure::Broken, "closed"}}, {a}, Verdict::Unreachable, Kind::Reset, 0, "closed"},
        {"moved",
         a,
         {Reply{301, "https://b.test/x"}, Reply{200}},
         {a, "https://b.test/x"},
         Verdict::MovedPermanently,
         Kind::None,
         200,
         "301 to https://b.test/x",
         "https://b.test/x",
         "https://b.test/x"},
        {"moved, relative",
         a + "dir/",
         {Reply{308, "../y?q=1"}, Reply{200}},
         {a + "dir/", a + "y?q=1"},
         Verdict::MovedPermanently,
         Kind::None,
         200,
         "308 to " + a + "y?q=1",
         a + "y?q=1",
         a + "y?q=1"},
        {"moved for now",
         a,
         {Reply{302, "/login"}, Reply{200}},
         {a, a + "login"},
         Verdict::MovedTemporarily,
         Kind::None,
         200,
         "302 to " + a + "login",
         "",
         a + "login"},
        // Only the permanent steps are the site's new address.
        {"moved, then sent on",
         a,
         {Reply{301, "https://a.test/"}, Reply{307, "/today"}, Reply{200}},
         {a, "https://a.test/", "https://a.test/today"},
         Verdict::MovedPermanently,
         Kind::None,
         200,
         "301 to https://a.test/",
         "https://a.test/",
         "https://a.test/today"},
        {"sent on, then moved",
         a,
         {Reply{303, "/b"}, Reply{301, "/c"}, Reply{200}},
         {a, a + "b", a + "c"},
         Verdict::MovedTemporarily,
         Kind::None,
         200,
         "303 to " + a + "c",
         "",
         a + "c"},
        {"moved to nothing",
         a,
         {Reply{301, "/gone"}, Reply{404}},
         {a, a + "gone"},
         Verdict::ClientError,
         Kind::Http,
         404,
         "404 Not Found at " + a + "gone",
         "",
         a + "gone"},
        {"loop",
         a,
         {Reply{302, "/b"}, Reply{301, "/"}},
         {a, a + "b"},
         Verdict::Unreachable,
         Kind::Loop,
         301,
         "the redirects go round in a loop",
         "",
         a},
        {"too many redirects", a, elevenRedirects, elevenRequests, Verdict::Unreachable, Kind::TooManyRedirects, 302,
         "more than 10 redirects", "", a + "11"},
        {"redirect without address",
         a,
         {Reply{301}},
         {a},
         Verdict::ServerError,
         Kind::Http,
         301,
         "301 Moved Permanently without an address to go to"},
        {"redirect to ftp",
         a,
         {Reply{302, "ftp://a.test/f"}},
         {a},
         Verdict::Unreachable,
         Kind::Address,
         302,
         "redirected to an address Quorvel cannot open: ftp://a.test/f",
         "",
         "ftp://a.test/f"},
        {"refused",
         a,
         {Broke{Failure::Refused, "the connection was refused"}},
         {a},
         Verdict::Unreachable,
         Kind::Refused,
         0,
         "the connection was refused"},
        {"name not found",
         a,
         {Broke{Failure::NameNotFound, "the server's name was not found"}},
         {a},
         Verdict::Unreachable,
         Kind::Dns,
         0,
         "the server's name was not found"},
        {"bad certificate",
         "https://a.test/",
         {Broke{Failure::Tls, "the certificate has expired", "127.0.0.21"}},
         {"https://a.test/"},
         Verdict::TlsError,
         Kind::Tls,
         0,
         "the certificate has expired (127.0.0.21)"},
        // The failure is another server's, which its address and IP address name; the status is
        // the last request's, and that one got none.
        {"bad certificate after a redirect",
         a,
         {Reply{301, "https://b.test/x"}, Broke{Failure::Tls, "the certificate is for another name", "127.0.0.29"}},
         {a, "https://b.test/x"},
         Verdict::TlsError,
         Kind::Tls,
         0,
         "the certificate is for another name at https://b.test/x (127.0.0.29)",
         "",
         "https://b.test/x"},
        {"no answer after a redirect",
         a,
         {Reply{302, "/slow"}, Broke{Failure::TimedOut, "no answer within 15 seconds"}},
         {a, a + "slow"},
         Verdict::Unreachable,
         Kind::Timeout,
         0,
         "no answer within 15 seconds at " + a + "slow",
         "",
         a + "slow"},
        {"busy for a while",
         a,
         {Reply{429, "", 5}, Reply{503, "", 0}, Reply{200}},
         {a, a + " +5s", a},
         Verdict::Ok,
         Kind::None,
         200,
         "200 OK"},
        {"busy for ever",
         a,
         {Reply{429, "", 1}, Reply{429, "", 1}, Reply{429, "", 1}},
         {a, a + " +1s", a + " +1s"},
         Verdict::RateLimited,
         Kind::RateLimited,
         429,
         "429 Too Many Requests still after 2 retries"},
        {"asks for too long a wait",
         a,
         {Reply{503, "", 120}},
         {a},
         Verdict::RateLimited,
         Kind::RateLimited,
         503,
         "503 Service Unavailable, asked to wait 120 seconds"},
        {"waits add up past the bound",
         a,
         {Reply{429, "", 40}, Reply{429, "", 30}},
         {a, a + " +40s"},
         Verdict::RateLimited,
         Kind::RateLimited,
         429,
         "429 Too Many Requests, asked to wait 30 seconds"},
        {"too many requests, no wait named",
         a,
         {Reply{429}},
         {a},
         Verdict::RateLimited,
         Kind::RateLimited,
         429,
         "429 Too Many Requests"},
        {"unavailable, no wait named",
         a,
         {Reply{503}},
         {a},
         Verdict::ServerError,
         Kind::Http,
         503,
         "503 Service Unavailable"},
        {"certificate ends soon",
         "https://a.test/",
         {ShowsCertificate{kNow + 3 * kDay}, Reply{200}},
         {"https://a.test/"},
         Verdict::CertificateExpiring,
         Kind::None,
         200,
         "the certificate ends on 2023-11-17 22:13 UTC"},
        {"certificate ends after the warning days",
         "https://a.test/",
         {ShowsCertificate{kNow + 14 * kDay}, Reply{200}},
         {"https://a.test/"},
         Verdict::Ok,
         Kind::None,
         200,
         "200 OK"},
        // Moving is the finding a curator acts on; the new address's certificate is its own.
        {"moved from a certificate that ends soon",
         "https://a.test/",
         {ShowsCertificate{kNow + kDay}, Reply{301, "https://b.test/"}, Reply{200}},
         {"https://a.test/", "https://b.test/"},
         Verdict::MovedPermanently,
         Kind::None,
         200,
         "301 to https://b.test/",
         "https://b.test/",
         "https://b.test/"},
        {"mail",
         "mailto:curator@a.test",
         {},
         {},
         Verdict::NotCheckable,
         Kind::None,
         0,
         "mailto: addresses are listed, not fetched"},
        {"local file",
         "file:///usr/share/doc/",
         {},
         {},
         Verdict::NotCheckable,
         Kind::None,
         0,
         "file: addresses are listed, not fetched"},
        {"ftp",
         "ftp://a.test/pub/",
         {},
         {},
         Verdict::Unreachable,
         Kind::Address,
         0,
         "Quorvel cannot open ftp: addresses"},
        {"no scheme", "httpbin", {}, {}, Verdict::Unreachable, Kind::Address, 0, "the address has no scheme"},
        {"no server", "http:///path", {}, {}, Verdict::Unreachable, Kind::Address, 0, "the address names no server"},
    };
    // The reason phrases the scripted servers send. A status missing here is sent with an empty
    // phrase, which is why the row for 500 expects the bare detail "500" and the one for 404
    // expects "404 Not Found".
    const std::map<int, std::string> reasons = {{200, "OK"},
                                                {301, "Moved Permanently"},
                                                {404, "Not Found"},
                                                {429, "Too Many Requests"},
                                                {503, "Service Unavailable"}};
    // Only the clock is set. The bounds on redirects, retries, waiting and warning days are the
    // defaults of TraceRules, so changing a default there changes what the rows above must expect.
    TraceRules rules;
    rules.now = kNow;
    for (const TraceCase& c : cases) {
        SiteTrace trace(c.address, rules);
        std::vector<std::string> requests;
        for (const Step& step : c.steps) {
            // Next() is dereferenced below, so a trace that has finished too early must stop here.
            // ASSERT leaves the whole test, and the rows after the failing one are not run.
            ASSERT_TRUE(trace.Next()) << c.name << ": finished before step " << requests.size() + 1;
            if (const auto* shown = std::get_if<ShowsCertificate>(&step)) {
                trace.Certificate(shown->notAfter);
                // The request is still open and its Reply is the next step. Going on to the lines
                // below would record the same request twice.
                continue;
            }
            const auto wait = trace.Next()->after.count();
            requests.push_back(trace.Next()->address + (wait ? " +" + std::to_string(wait) + "s" : ""));
            if (const Reply* reply = std::get_if<Reply>(&step)) {
                const auto reason = reasons.find(reply->status);
                std::optional<std::chrono::seconds> retryAfter;
                // Left empty when the reply names no wait. Passing zero instead would turn a plain
                // 503 into one that is retried.
                if (reply->retryAfter) retryAfter = std::chrono::seconds(*reply->retryAfter);
                trace.Answer(reply->status, reason == reasons.end() ? "" : reason->second, reply->location, retryAfter);
            } else {
                // The other two kinds of step are dealt with by now, so std::get cannot throw
                // here. A new kind added to Step needs a branch of its own before this one.
                const Broke& broke = std::get<Broke>(step);
                trace.Fail(broke.failure, broke.words, broke.remote);
            }
        }
        // With the steps used up the trace must want nothing more. The message reads Next() only
        // when the check has failed, which is when there is a request to name.
        EXPECT_FALSE(trace.Next()) << c.name << ": wants " << trace.Next()->address;
        EXPECT_EQ(requests, c.requests) << c.name;
        const SiteOutcome& o = trace.Outcome();
        EXPECT_EQ(o.verdict, c.verdict) << c.name << ": " << VerdictKey(o.verdict) << " " << o.detail;
        EXPECT_EQ(o.kind, c.kind) << c.name << ": " << KindKey(o.kind);
        EXPECT_EQ(o.status, c.status) << c.name;
        EXPECT_EQ(o.detail, c.detail) << c.name;
        EXPECT_EQ(o.newAddress, c.newAddress) << c.name;
        EXPECT_EQ(o.finalAddress, c.finalAddress) << c.name;
    }
}

// Fixes the severity of each verdict, which the reports count as errors and warnings, and the keys
// by which verdicts and kinds are written and read back.
TEST(SiteTrace, ErrorsAreWhatBreaksASiteAndWarningsWhatACuratorShouldSee) {
    // Sized by the verdicts, so that a new one without its severity fails here.
    const std::pair<Verdict, Severity> cases[] = {
        {Verdict::Ok, Severity::None},
        {Verdict::MovedPermanently, Severity::Warning},
        {Verdict::MovedTemporarily, Severity::Warning},
        {Verdict::CertificateExpiring, Severity::Warning},
        {Verdict::RateLimited, Severity::Warning},
        {Verdict::ClientError, Severity::Error},
        {Verdict::ServerError, Severity::Error},
        {Verdict::TlsError, Severity::Error},
        {Verdict::Unreachable, Severity::Error},
        {Verdict::NotCheckable, Severity::None},
    };
    static_assert(std::size(cases) == std::size(kAllVerdicts));
    for (const auto& [verdict, severity] : cases) {
        EXPECT_EQ(SeverityOf(verdict), severity) << VerdictKey(verdict);
        // There and back through the key, so two verdicts that share a key, or a key that is
        // written but not read, fail here. The JSON lines rely on this to be read again.
        EXPECT_EQ(VerdictFromKey(VerdictKey(verdict)), verdict);
    }
    // An unknown key gives no verdict rather than a default one. The JSON lines test uses the same
    // word to get a line skipped.
    EXPECT_EQ(VerdictFromKey("fine"), std::nullopt);
    // The kinds are written out by hand, so a new one is checked only once it is added to this
    // list.
    for (Kind kind : {Kind::None, Kind::Dns, Kind::Refused, Kind::Timeout, Kind::Reset, Kind::Tls, Kind::Http,
                      Kind::Loop, Kind::TooManyRedirects, Kind::RateLimited, Kind::Address, Kind::Network}) {
        EXPECT_EQ(KindFromKey(KindKey(kind)), kind) << KindKey(kind);
    }
}

// Builds a report without running a trace. The status keeps its default when there is no
// newAddress, even for a detail such as "404 Not Found"; that is why the CSV test expects an empty
// status column beside that text.
SiteReport Report(std::size_t entry, const std::string& category, const std::string& title, const std::string& address,
                  Verdict verdict, Kind kind, const std::string& detail, const std::string& newAddress = "") {
    SiteReport r;
    r.entry = entry;
    r.category = category;
    r.title = title;
    r.address = address;
    r.outcome.verdict = verdict;
    r.outcome.kind = kind;
    r.outcome.detail = detail;
    r.outcome.newAddress = newAddress;
    // A new address implies a whole story: one 301 from address to newAddress, then a 200 there.
    // Tests that need another story, such as a temporary move or a failure after a redirect, fill
    // in the outcome themselves.
    if (!newAddress.empty()) {
        r.outcome.status = 200;
        r.outcome.finalAddress = newAddress;
        r.outcome.redirects.push_back(Redirect{301, address, newAddress});
    }
    return r;
}

// Longer than the table's title column, which keeps 39 characters and an ellipsis, 40 in all. The
// JSON must still hold the whole of it.
const std::string kLongTitle = "The Quite Remarkably Long-Winded Weekly Gazette of Everything";

// Six sites shared by the report tests, which use them by position (0 is the client error, 1 the
// good site, 2 the moved one) and expect their totals: two errors and two warnings. Adding,
// removing or reordering a site means changing those tests. The entry numbers have gaps, so that
// an entry cannot pass for a position, and the two client errors stand apart, so that grouping
// shows.
const std::vector<SiteReport>& SampleReports() {
    // Made at the first call, from inside a test, when kLongTitle has been constructed. The second
    // title holds terminal control characters: the table and the CSV must print them as visible
    // \x1B and \x07, while the JSON must give them back unchanged.
    static const std::vector<SiteReport> sites = {
        Report(2, "News", "*P:Daily", "https://daily.test/", Verdict::ClientError, Kind::Http, "404 Not Found"),
        Report(3, "News", "Weekly \x1B]0;owned\x07", "https://weekly.test/", Verdict::Ok, Kind::None, "200 OK"),
        Report(5, "Caf\xC3\xA9s", "Bean", "http://bean.test/", Verdict::MovedPermanently, Kind::None,
               "301 to https://bean.test/", "https://bean.test/"),
        Report(6, "Caf\xC3\xA9s", "Mail us", "mailto:x@bean.test", Verdict::NotCheckable, Kind::None,
               "mailto: addresses are listed, not fetched"),
        Report(7, "News", "Old", "https://old.test/", Verdict::ClientError, Kind::Http, "410 Gone"),
        Report(8, "A Category Whose Name Goes On And On", kLongTitle, "https://long.test/", Verdict::RateLimited,
               Kind::RateLimited, "429 Too Many Requests"),
    };
    return sites;
}

TEST(VerifyReport, TheTableListsTheFindingsGroupedByVerdictAndEverySiteWithAll) {
    // Columns are as wide as their longest cell, the heading included, plus two blanks, counted in
    // characters. "Category" takes 8, so the five characters of the accented name are followed by
    // 5 blanks, although it is six bytes long.
    const std::string moved =
        "Moved permanently: 1 site\n"
        "  Category  Title  Address            New address\n"
        "  Caf\xC3\xA9s     Bean   http://bean.test/  https://bean.test/\n"
        "\n";
    // A long name or title is cut at its column's width, and its row stays in line.
    const std::string limited =
        "Rate-limited: 1 site\n"
        "  Category                      Title                                     Address             Status\n"
        "  A Category Whose Name Goes \xE2\x80\xA6  The Quite Remarkably Long-Winded Weekly\xE2\x80\xA6  "
        "https://long.test/  429 Too Many Requests\n"
        "\n";
    // Both sites stand in one group, in the order they were reported, though four others come
    // between them. The group follows the moved and rate-limited ones even though its first site
    // is the first report: verdicts decide the order of the groups.
    const std::string errors =
        "Client error: 2 sites\n"
        "  Category  Title     Address              Status\n"
        "  News      *P:Daily  https://daily.test/  404 Not Found\n"
        "  News      Old       https://old.test/    410 Gone\n"
        "\n";
    // The figures in brackets come from the severities: two client errors, and one moved plus one
    // rate-limited site as warnings. The good site and the mail address count in neither, but are
    // among the six.
    const std::string summary =
        "6 sites: 1 ok, 1 moved permanently, 1 rate-limited, 2 client error, 1 not checkable (2 errors, 2 "
        "warnings).\n";
    // Without all, the groups of good and uncheckable sites are left out, yet the summary still
    // counts them. With all, they come first and last and the rest is unchanged.
    EXPECT_EQ(VerifyTable(SampleReports(), false), moved + limited + errors + summary);
    EXPECT_EQ(VerifyTable(SampleReports(), true),
              "Ok: 1 site\n"
              "  Category  Title                    Address\n"
              "  News      Weekly \\x1B]0;owned\\x07  https://weekly.test/\n"
              "\n" +
                  moved + limited + errors +
                  "Not checkable: 1 site\n"
                  "  Category  Title    Address             Reason\n"
                  "  Caf\xC3\xA9s     Mail us  mailto:x@bean.test  mailto: addresses are listed, not fetched\n"
                  "\n" +
                  summary);
    // Quiet when all is well: the one line that counts.
    const std::vector<SiteReport> fine = {SampleReports()[1]};
    // The sites in Unreported are not part of the total: one site is reported, three were not
    // checked and two were ignored. The tables above are asked for without it and have neither
    // sentence.
    EXPECT_EQ(VerifyTable(fine, false, Unreported{3, 2}),
              "1 site: 1 ok. 3 sites not checked. 2 sites left out by --ignore.\n");
}

// The ellipsis takes one of the ten columns. A text of exactly 10 characters stays whole, while
// one of 11 keeps its first 9 and gets the ellipsis.
TEST(VerifyReport, CutsTextToItsColumnsWithAnEllipsis) {
    const std::pair<std::string, std::string> cases[] = {
        {"Short", "Short"},
        {"Exactly10!", "Exactly10!"},
        {"Eleven cols", "Eleven co\xE2\x80\xA6"},
        {"Caf\xC3\xA9s bistrots", "Caf\xC3\xA9s bis\xE2\x80\xA6"},  // by characters, not bytes
    };
    for (const auto& [text, cut] : cases) EXPECT_EQ(CutToColumns(text, 10), cut) << text;
}

// The first site with this title, or null, so callers check it before use. The object still
// belongs to the parser and must not be freed or kept beyond it. Each element has to have a title,
// as a string is made from it to compare.
JsonObject* SiteNamed(JsonArray* sites, const char* title) {
    for (guint i = 0; i < json_array_get_length(sites); ++i) {
        JsonObject* site = json_array_get_object_element(sites, i);
        if (std::string(json_object_get_string_member(site, "title")) == title) return site;
    }
    return nullptr;
}

TEST(VerifyReport, JsonHoldsEverySiteInDirectoryOrderWithItsRedirects) {
    const std::string json = VerifyJson(SampleReports(), Unreported{4, 0});
    // Owns the parsed tree. The objects, arrays and strings taken from it below are borrowed, and
    // go with it at the end of the test.
    g_autoptr(JsonParser) parser = json_parser_new();
    ASSERT_TRUE(json_parser_load_from_data(parser, json.c_str(), -1, nullptr)) << json;
    JsonObject* root = json_node_get_object(json_parser_get_root(parser));
    JsonArray* sites = json_object_get_array_member(root, "sites");
    ASSERT_EQ(json_array_get_length(sites), 6u);
    JsonObject* weekly = json_array_get_object_element(sites, 1);
    EXPECT_STREQ(json_object_get_string_member(weekly, "title"), "Weekly \x1B]0;owned\x07");
    EXPECT_EQ(json_object_get_int_member(weekly, "entry"), 3);
    // Members that would say "none" are left out altogether, so a reader has to test for kind and
    // severity before using them.
    EXPECT_FALSE(json_object_has_member(weekly, "kind"));
    EXPECT_FALSE(json_object_has_member(weekly, "severity"));
    JsonObject* bean = json_array_get_object_element(sites, 2);
    EXPECT_STREQ(json_object_get_string_member(bean, "category"), "Caf\xC3\xA9s");
    EXPECT_STREQ(json_object_get_string_member(bean, "verdict"), "moved-permanently");
    EXPECT_STREQ(json_object_get_string_member(bean, "severity"), "warning");
    EXPECT_STREQ(json_object_get_string_member(bean, "new_address"), "https://bean.test/");
    JsonArray* redirects = json_object_get_array_member(bean, "redirects");
    ASSERT_EQ(json_array_get_length(redirects), 1u);
    EXPECT_EQ(json_object_get_int_member(json_array_get_object_element(redirects, 0), "status"), 301);
    EXPECT_STREQ(json_object_get_string_member(json_array_get_object_element(redirects, 0), "from"),
                 "http://bean.test/");
    JsonObject* daily = SiteNamed(sites, "*P:Daily");
    ASSERT_TRUE(daily);
    EXPECT_STREQ(json_object_get_string_member(daily, "kind"), "http");
    EXPECT_STREQ(json_object_get_string_member(daily, "severity"), "error");
    // The table cuts a long title; the JSON keeps it whole.
    ASSERT_TRUE(SiteNamed(sites, kLongTitle.c_str()));
    JsonObject* counts = json_object_get_object_member(root, "counts");
    EXPECT_EQ(json_object_get_int_member(counts, "client-error"), 2);
    EXPECT_EQ(json_object_get_int_member(counts, "tls-error"), 0);
    // The total is of the sites reported, and the four not checked are told apart from it.
    EXPECT_EQ(json_object_get_int_member(root, "total"), 6);
    EXPECT_EQ(json_object_get_int_member(root, "errors"), 2);
    EXPECT_EQ(json_object_get_int_member(root, "warnings"), 2);
    EXPECT_EQ(json_object_get_int_member(root, "not_checked"), 4);
}

TEST(VerifyReport, JsonLinesReadBackIntoTheOutcomesTheyWereWrittenFrom) {
    // Fills the fields that Report() leaves at their defaults: the server's IP address, the
    // certificate's end, the retries, and a redirect without a new address. Without this site,
    // losing one of the first three on the way through JSON would go unseen.
    SiteReport tls = Report(9, "Shops", "Secure", "http://shop.test/", Verdict::TlsError, Kind::Tls,
                            "the certificate has expired at https://shop.test/ (127.0.0.24)");
    tls.outcome.redirects.push_back(Redirect{301, "http://shop.test/", "https://shop.test/"});
    tls.outcome.finalAddress = "https://shop.test/";
    tls.outcome.remoteAddress = "127.0.0.24";
    tls.outcome.certificateExpires = kNow;
    tls.outcome.retries = 1;
    std::string text;
    for (const SiteReport& site : SampleReports()) text += VerifyJsonLine(site);
    text += VerifyJsonLine(tls);
    // One object a line: nothing of a site's text may break its line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
    // A line cut short, as by a run killed while writing it, and one that is no result.
    const std::string cut = VerifyJsonLine(SampleReports()[0]);
    // The first of these is sound JSON with an unknown verdict; the second stops halfway, without
    // its closing brace or line end. Both have to be counted as skipped and must not spoil the
    // seven before them.
    text += "{\"address\": \"https://x.test/\", \"verdict\": \"fine\"}\n" + cut.substr(0, cut.size() / 2);

    const EarlierResults read = ReadJsonLines(text);
    EXPECT_EQ(read.skipped, 2u);
    ASSERT_EQ(read.sites.size(), 7u);
    for (std::size_t i = 0; i < read.sites.size(); ++i) {
        // Results come back in the order they were written, so indexes 0 to 5 are the samples and
        // 6 is the extra site. The size check above keeps a longer result from being compared with
        // that one again.
        const SiteReport& written = i < SampleReports().size() ? SampleReports()[i] : tls;
        const auto& [address, o] = read.sites[i];
        EXPECT_EQ(address, written.address);
        EXPECT_EQ(o.verdict, written.outcome.verdict) << address;
        EXPECT_EQ(o.kind, written.outcome.kind) << address;
        EXPECT_EQ(o.status, written.outcome.status) << address;
        EXPECT_EQ(o.detail, written.outcome.detail) << address;
        EXPECT_EQ(o.newAddress, written.outcome.newAddress) << address;
        EXPECT_EQ(o.finalAddress, written.outcome.finalAddress) << address;
        EXPECT_EQ(o.remoteAddress, written.outcome.remoteAddress) << address;
        EXPECT_EQ(o.certificateExpires, written.outcome.certificateExpires) << address;
        EXPECT_EQ(o.retries, written.outcome.retries) << address;
        // Stops before the loop below could index past the end of the written redirects.
        ASSERT_EQ(o.redirects.size(), written.outcome.redirects.size()) << address;
        for (std::size_t r = 0; r < o.redirects.size(); ++r) {
            EXPECT_EQ(o.redirects[r].status, written.outcome.redirects[r].status);
            EXPECT_EQ(o.redirects[r].from, written.outcome.redirects[r].from);
            EXPECT_EQ(o.redirects[r].to, written.outcome.redirects[r].to);
        }
    }
}

TEST(VerifyReport, CsvQuotesWhatASpreadsheetWouldSplit) {
    // These are copies, so the changes below do not reach the samples the other tests share. The
    // third has a comma and quotes in its title and a comma in its address: those two fields are
    // quoted, with inner quotes doubled, while Q&A needs none.
    std::vector<SiteReport> sites = {SampleReports()[0], SampleReports()[1],
                                     Report(4, "Q&A", "\"Ask\", she said", "https://ask.test/?a=1,2",
                                            Verdict::MovedTemporarily, Kind::None, "302 to https://ask.test/in")};
    // Only this site knows its line in the source. The column stays empty for the others, not 0.
    sites[0].sourceLine = 12;
    // Report() sets a final address only together with a new one. A temporary move has the first
    // without the second, so new_address must come out empty and final_address filled.
    sites[2].outcome.finalAddress = "https://ask.test/in";
    EXPECT_EQ(VerifyCsv(sites),
              "entry,line,category,title,address,verdict,severity,kind,status,detail,new_address,final_address,"
              "certificate_expires\r\n"
              "2,12,News,*P:Daily,https://daily.test/,client-error,error,http,,404 Not Found,,,\r\n"
              "3,,News,Weekly \\x1B]0;owned\\x07,https://weekly.test/,ok,,,,200 OK,,,\r\n"
              "4,,Q&A,\"\"\"Ask\"\", she said\",\"https://ask.test/?a=1,2\",moved-temporarily,warning,,,"
              "302 to https://ask.test/in,,https://ask.test/in,\r\n");
}

// A scheduler's run as a script of steps, one a line:
//   add ID HOST [ORDER]   queue request ID (its order is ID unless given)
//   start T ID|-          at time T the scheduler starts ID, or nothing
//   end ID                request ID has ended
//   hold HOST T           nothing to HOST before T
//   next T T2|-           seen at T, the next chance is at T2, or none
//   clear IDS|-           what never started, "2,3"
struct SchedulerCase {
    const char* name;
    // In order: the requests under way in all, those under way to one host, and the least time
    // between two starts to the same host. {16, 2, 250ms} lets two requests to a host overlap, but
    // not start within 250 ms of each other.
    Politeness limits;
    const char* script;
};

TEST(HostScheduler, KeepsToTheJobsAndToEachHostsShareAndPace) {
    using namespace std::chrono_literals;
    // Times are milliseconds on a clock the script makes up. The pace runs from the last start,
    // not from an end: request 2 starts at 250 and both end, yet at 400 the next chance is 500.
    // When a full share or the jobs hold a request back, there is no next time at all, as only an
    // end can free a place. A site queued again with its old order goes before later ones: request
    // 1 runs again at 100 and request 2 waits until 200.
    const SchedulerCase cases[] = {
        {"one host goes at its pace", {16, 2, 250ms}, R"(
            add 1 a
            add 2 a
            add 3 a
            start 0 1
            start 0 -
            next 0 250
            start 249 -
            start 250 2
            end 1
            end 2
            start 400 -
            next 400 500
            start 500 3)"},
        {"hosts take turns in directory order", {16, 2, 250ms}, R"(
            add 1 a
            add 2 a
            add 3 b
            add 4 c
            start 0 1
            start 0 3
            start 0 4
            start 0 -
            start 250 2)"},
        {"a host's share", {16, 2, 0ms}, R"(
            add 1 a
            add 2 a
            add 3 a
            add 4 b
            start 0 1
            start 0 2
            start 0 4
            start 0 -
            next 0 -
            end 2
            next 0 0
            start 0 3)"},
        {"the jobs bound every host", {2, 2, 0ms}, R"(
            add 1 a
            add 2 b
            add 3 c
            start 0 1
            start 0 2
            start 0 -
            next 0 -
            end 2
            start 0 3)"},
        {"a site under way goes before later ones", {16, 1, 100ms}, R"(
            add 1 a
            add 2 a
            start 0 1
            end 1
            add 1 a 1
            start 100 1
            end 1
            start 200 2)"},
        {"a hold keeps one host waiting", {16, 2, 0ms}, R"(
            add 1 a
            add 2 b
            hold a 5000
            start 0 2
            start 0 -
            next 0 5000
            start 5000 1)"},
        {"clear gives back what never started", {16, 1, 0ms}, R"(
            add 1 a
            add 2 a
            add 3 b
            start 0 1
            clear 2,3
            next 0 -
            end 1
            start 1000 -)"},
    };
    for (const SchedulerCase& c : cases) {
        HostScheduler scheduler(c.limits);
        std::istringstream script(c.script);
        std::string line;
        while (std::getline(script, line)) {
            std::istringstream step(line);
            std::string what, a, b, order;
            // Skips the empty line with which each raw string begins.
            if (!(step >> what)) continue;
            // Words a step does not have leave their strings empty. That is how "add" tells that
            // no order was given.
            step >> a >> b >> order;
            const std::string where = std::string(c.name) + ": " + what + " " + a + " " + b;
            if (what == "add") {
                // The order defaults to the ID, so a lower ID goes first. The host is the second
                // word and is passed last.
                scheduler.Add(std::stoul(a), order.empty() ? std::stoul(a) : std::stoul(order), b);
            } else if (what == "start") {
                const auto started = scheduler.Start(std::stoll(a));
                // Nothing to start is written "-", so a script can also state that a request must
                // not go out yet, as "start 249 -" does one millisecond too early.
                EXPECT_EQ(started ? std::to_string(*started) : "-", b) << where;
            } else if (what == "end") {
                scheduler.Ended(std::stoul(a));
            } else if (what == "hold") {
                scheduler.Hold(a, std::stoll(b));
            } else if (what == "next") {
                const auto next = scheduler.NextChance(std::stoll(a));
                EXPECT_EQ(next ? std::to_string(*next) : "-", b) << where;
            } else if (what == "clear") {
                std::string dropped;
                // What is under way is not given back. In the last case request 1 is running, so
                // clear returns 2 and 3 only; ending 1 afterwards is still allowed, and nothing is
                // left to start.
                for (std::size_t id : scheduler.Clear()) dropped += (dropped.empty() ? "" : ",") + std::to_string(id);
                EXPECT_EQ(dropped.empty() ? "-" : dropped, a) << where;
            } else {
                // A misspelt step fails the test instead of being passed over, which would leave a
                // case checking less than it seems to.
                ADD_FAILURE() << where << ": no such step";
            }
        }
    }
}

// HostOf gives the name that share and pace are kept under, so ports and schemes of one server
// count together, and letter case does not matter. An address without a server is returned whole:
// each mail address is a host of its own.
TEST(HostScheduler, AHostIsItsNameWhateverTheSchemeAndPort) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://WWW.Example.org:8443/x", "www.example.org"},
        {"http://www.example.org/", "www.example.org"},
        {"http://127.0.0.2:8080/a?b", "127.0.0.2"},
        {"http://[::1]:80/", "::1"},
        {"mailto:x@y.test", "mailto:x@y.test"},
    };
    for (const auto& [address, host] : cases) EXPECT_EQ(HostOf(address), host) << address;
}

// Takes a directory's source text the way the program does, packed into its two link files and
// loaded from them, so that the comparison is tested on trees the loader really makes. The checks
// are EXPECT, as ASSERT cannot be used in a function that returns a value.
DirectoryTree TreeOf(const std::string& source) {
    auto packed = PackSource(source);
    EXPECT_TRUE(packed.ok()) << packed.error().text();
    DirectoryLoader loader("");
    loader.OpenFrom(packed.value().links1, packed.value().links2);
    // Load is called once, so the source has to be small enough to be finished by that one call;
    // anything but Done is reported as a failure.
    EXPECT_EQ(loader.Load(1000), DirectoryLoader::Progress::Done) << loader.error().text();
    return loader.TakeTree();
}

// The changes are picked so that each could be mistaken for another. Bean keeps its title and
// category under a new address, which must be told as that and not as one site removed and one
// added. Sponsor changes both category and mark and is listed under both.
TEST(DirectoryDiff, ListsEveryKindOfChange) {
    const std::string before =
        "[News]\n"
        "  https://daily.test/ | Daily\n"
        "  https://weekly.test/ | Weekly\n"
        "  https://gone.test/ | Gone\n"
        "  https://moving.test/ | Moving\n"
        "  http://bean.test/ | Bean\n"
        "[Old]\n"
        "  https://sponsor.test/ | *S:Sponsor\n";
    const std::string after =
        "[News]\n"
        "  https://daily.test/ | *P:Daily\n"
        "  https://weekly.test/ | The Weekly\n"
        "  https://bean.test/ | Bean\n"
        "  https://fresh.test/ | Fresh\n"
        "[World]\n"
        "  https://moving.test/ | Moving\n"
        "  https://sponsor.test/ | Sponsor\n";
    const DirectoryDiff diff = DiffDirectories(TreeOf(before), TreeOf(after));
    EXPECT_FALSE(diff.same);
    // Two categories, one site added, one removed, one retitled, two moved, one new address and
    // two marks make the 10 changes. A moved site's changed mark is listed under its new category,
    // and the mark's prefix is not shown as part of the title.
    EXPECT_EQ(diff.listing,
              "Categories added:\n"
              "  [World]\n"
              "Categories removed:\n"
              "  [Old]\n"
              "Sites added:\n"
              "  [News] \"Fresh\" <https://fresh.test/>\n"
              "Sites removed:\n"
              "  [News] \"Gone\" <https://gone.test/>\n"
              "Sites retitled:\n"
              "  [News] <https://weekly.test/>: \"Weekly\" is now \"The Weekly\"\n"
              "Sites moved to another category:\n"
              "  \"Moving\" <https://moving.test/>: from [News] to [World]\n"
              "  \"Sponsor\" <https://sponsor.test/>: from [Old] to [World]\n"
              "Sites given a new address:\n"
              "  [News] \"Bean\": <http://bean.test/> is now <https://bean.test/>\n"
              "Marks changed:\n"
              "  [News] \"Daily\" <https://daily.test/>: no mark is now Preferred\n"
              "  [World] \"Sponsor\" <https://sponsor.test/>: Sponsored is now no mark\n"
              "10 changes.\n");
}

TEST(DirectoryDiff, TellsTheSameDirectoryFromOneInAnotherOrder) {
    const std::string source = "[A]\n  https://a.test/ | A\n  https://b.test/ | B\n[B]\n";
    const std::string reordered = "[B]\n[A]\n  https://b.test/ | B\n  https://a.test/ | A\n";
    // A comment in the source leaves no trace in the tree, so it is no difference.
    const DirectoryDiff same = DiffDirectories(TreeOf(source), TreeOf("# the same\n" + source));
    EXPECT_TRUE(same.same);
    EXPECT_EQ(same.listing, "The two directories are the same.\n");
    // Order counts as a difference, so same is false, but it is told in one sentence and not as
    // sites moved or removed. Category B has no sites, so the order of categories is compared for
    // empty ones too.
    const DirectoryDiff order = DiffDirectories(TreeOf(source), TreeOf(reordered));
    EXPECT_FALSE(order.same);
    EXPECT_EQ(order.listing, "The same categories and sites, in another order.\n");
}

}  // namespace
}  // namespace quorvel
