// What verify and diff decide, without the network: the verdict a site's answers add up to,
// the table and JSON they are reported in, and the listing of what changed between two
// directories.
#include <gtest/gtest.h>
#include <json-glib/json-glib.h>

#include <string>
#include <variant>
#include <vector>

#include "DirectoryDiff.h"
#include "SiteTrace.h"
#include "VerifyReport.h"
#include "directory/DirectoryLoader.h"
#include "directory/DirectorySource.h"

namespace quorvel {
namespace {

// A step in which the server answered. The location is given as the server would send it, so it
// may be relative, or empty when there is none.
struct Reply {
    int status;
    std::string location;
};
// A step in which no HTTP answer came. The words turn up as the outcome's detail, unless the trace
// tries again with GET and that request decides instead.
struct Broke {
    Failure failure;
    std::string words;
};
using Step = std::variant<Reply, Broke>;

// One scripted conversation with a site and the outcome it must lead to. Each step answers one
// request, so steps and requests have the same length. The two addresses at the end default to
// empty, which is what a case without redirects expects.
struct TraceCase {
    const char* name;
    std::string address;
    std::vector<Step> steps;
    std::vector<std::string> requests;  // "METHOD address" of each request the trace asked for
    Verdict verdict;
    std::string detail;
    std::string newAddress = "";
    std::string finalAddress = "";
};

// Plays each script against a fresh SiteTrace, which does no fetching itself: Next() names the
// request it wants, Answer() or Fail() tells it how that went, and Outcome() is read once Next()
// has nothing more to ask.
TEST(SiteTrace, TheAnswersOfASiteAddUpToOneVerdict) {
    const std::string a = "http://a.test/";
    std::vector<Step> elevenRedirects;
    std::vector<std::string> elevenRequests;
    // Request i goes to "/i" (the first to "/" itself) and is sent on to "/i+1". Ten redirects are
    // followed, from "/" up to "/10"; the eleventh, to "/11", ends the trace. That address is
    // therefore the final one although it is never requested, and there are eleven requests, not
    // twelve.
    for (int i = 0; i < 11; ++i) {
        elevenRedirects.push_back(Reply{302, "/" + std::to_string(i + 1)});
        elevenRequests.push_back("HEAD " + a + (i ? std::to_string(i) : ""));
    }
    // HEAD comes first. A 4xx or 5xx status or a broken connection is tried again with GET, whose
    // answer counts: 500 and then 503 reports 503. A refusal, a TLS failure or a timeout is final
    // at once. The verdict for a redirected site follows its first redirect, provided the last
    // address answers well: 303 then 301 is temporary, and its detail joins the first status to
    // the last address. A loop is noticed when a redirect leads back to an address already asked
    // for, without asking again.
    const TraceCase cases[] = {
        {"answers", a, {Reply{200, ""}}, {"HEAD " + a}, Verdict::Ok, "200 OK"},
        {"refuses HEAD", a, {Reply{405, ""}, Reply{200, ""}}, {"HEAD " + a, "GET " + a}, Verdict::Ok, "200 OK"},
        {"breaks off on HEAD",
         a,
         {Broke{Failure::Broken, "closed"}, Reply{200, ""}},
         {"HEAD " + a, "GET " + a},
         Verdict::Ok,
         "200 OK"},
        {"gone", a, {Reply{404, ""}, Reply{404, ""}}, {"HEAD " + a, "GET " + a}, Verdict::ClientError, "404 Not Found"},
        {"fails",
         a,
         {Reply{500, ""}, Reply{503, ""}},
         {"HEAD " + a, "GET " + a},
         Verdict::ServerError,
         "503 Service Unavailable"},
        {"moved",
         a,
         {Reply{301, "https://b.test/x"}, Reply{200, ""}},
         {"HEAD " + a, "HEAD https://b.test/x"},
         Verdict::MovedPermanently,
         "301 to https://b.test/x",
         "https://b.test/x",
         "https://b.test/x"},
        {"moved, relative",
         a + "dir/",
         {Reply{308, "../y?q=1"}, Reply{200, ""}},
         {"HEAD " + a + "dir/", "HEAD " + a + "y?q=1"},
         Verdict::MovedPermanently,
         "308 to " + a + "y?q=1",
         a + "y?q=1",
         a + "y?q=1"},
        {"moved for now",
         a,
         {Reply{302, "/login"}, Reply{200, ""}},
         {"HEAD " + a, "HEAD " + a + "login"},
         Verdict::MovedTemporarily,
         "302 to " + a + "login",
         "",
         a + "login"},
        // Only the permanent steps are the site's new address.
        {"moved, then sent on",
         a,
         {Reply{301, "https://a.test/"}, Reply{307, "/today"}, Reply{200, ""}},
         {"HEAD " + a, "HEAD https://a.test/", "HEAD https://a.test/today"},
         Verdict::MovedPermanently,
         "301 to https://a.test/",
         "https://a.test/",
         "https://a.test/today"},
        {"sent on, then moved",
         a,
         {Reply{303, "/b"}, Reply{301, "/c"}, Reply{200, ""}},
         {"HEAD " + a, "HEAD " + a + "b", "HEAD " + a + "c"},
         Verdict::MovedTemporarily,
         "303 to " + a + "c",
         "",
         a + "c"},
        {"moved to nothing",
         a,
         {Reply{301, "/gone"}, Reply{404, ""}, Reply{404, ""}},
         {"HEAD " + a, "HEAD " + a + "gone", "GET " + a + "gone"},
         Verdict::ClientError,
         "404 Not Found at " + a + "gone",
         "",
         a + "gone"},
        {"loop",
         a,
         {Reply{302, "/b"}, Reply{301, "/"}},
         {"HEAD " + a, "HEAD " + a + "b"},
         Verdict::Unreachable,
         "the redirects go round in a loop",
         "",
         a},
        {"too many redirects", a, elevenRedirects, elevenRequests, Verdict::Unreachable, "more than 10 redirects", "",
         a + "11"},
        {"redirect without address",
         a,
         {Reply{301, ""}},
         {"HEAD " + a},
         Verdict::ServerError,
         "301 Moved Permanently without an address to go to"},
        {"redirect to ftp",
         a,
         {Reply{302, "ftp://a.test/f"}},
         {"HEAD " + a},
         Verdict::Unreachable,
         "redirected to an address Quorvel cannot open: ftp://a.test/f",
         "",
         "ftp://a.test/f"},
        {"refused",
         a,
         {Broke{Failure::Refused, "the connection was refused"}},
         {"HEAD " + a},
         Verdict::Unreachable,
         "the connection was refused"},
        {"bad certificate",
         "https://a.test/",
         {Broke{Failure::Tls, "the certificate has expired"}},
         {"HEAD https://a.test/"},
         Verdict::TlsError,
         "the certificate has expired"},
        {"timed out on HEAD",
         a,
         {Broke{Failure::TimedOut, "no answer within 15 seconds"}},
         {"HEAD " + a},
         Verdict::Unreachable,
         "no answer within 15 seconds"},
        {"mail", "mailto:curator@a.test", {}, {}, Verdict::NotCheckable, "mailto: addresses are listed, not fetched"},
        {"local file",
         "file:///usr/share/doc/",
         {},
         {},
         Verdict::NotCheckable,
         "file: addresses are listed, not fetched"},
        {"ftp", "ftp://a.test/pub/", {}, {}, Verdict::Unreachable, "Quorvel cannot open ftp: addresses"},
        {"no scheme", "httpbin", {}, {}, Verdict::Unreachable, "the address has no scheme"},
        {"no server", "http:///path", {}, {}, Verdict::Unreachable, "the address names no server"},
    };
    // Only these phrases reach an expected detail. Other statuses get an empty phrase, because a
    // retry replaces them (405, 500) or the detail shows just the number (302, 308).
    const std::map<int, std::string> reasons = {
        {200, "OK"}, {301, "Moved Permanently"}, {404, "Not Found"}, {503, "Service Unavailable"}};
    for (const TraceCase& c : cases) {
        SiteTrace trace(c.address);
        std::vector<std::string> requests;
        for (const Step& step : c.steps) {
            // An assertion rather than an expectation, because the next line dereferences Next().
            // It ends the whole test, later cases included. Next() is called several times for one
            // step, so it must keep returning the same request until that one is answered.
            ASSERT_TRUE(trace.Next()) << c.name << ": finished before step " << requests.size() + 1;
            requests.push_back(trace.Next()->method + " " + trace.Next()->address);
            if (const Reply* reply = std::get_if<Reply>(&step)) {
                const auto reason = reasons.find(reply->status);
                trace.Answer(reply->status, reason == reasons.end() ? "" : reason->second, reply->location);
            } else {
                const Broke& broke = std::get<Broke>(step);
                trace.Fail(broke.failure, broke.words);
            }
        }
        // Catches a trace that wants more than the script holds. The message is built only on
        // failure, when there is a request to dereference.
        EXPECT_FALSE(trace.Next()) << c.name << ": wants " << trace.Next()->method << " " << trace.Next()->address;
        // Method and address are compared in order, so a missing or needless GET fails here even
        // when the verdict comes out right.
        EXPECT_EQ(requests, c.requests) << c.name;
        const SiteOutcome& o = trace.Outcome();
        EXPECT_EQ(o.verdict, c.verdict) << c.name << ": " << VerdictKey(o.verdict) << " " << o.detail;
        EXPECT_EQ(o.detail, c.detail) << c.name;
        EXPECT_EQ(o.newAddress, c.newAddress) << c.name;
        EXPECT_EQ(o.finalAddress, c.finalAddress) << c.name;
    }
}

// Fills in a report by hand, without a trace. A newAddress also brings a single 301 redirect and a
// final status of 200, whatever the verdict; without one, the status keeps its default and a code
// such as 404 stands only in the detail.
SiteReport Report(std::size_t entry, const std::string& category, const std::string& title, const std::string& address,
                  Verdict verdict, const std::string& detail, const std::string& newAddress = "") {
    SiteReport r;
    r.entry = entry;
    r.category = category;
    r.title = title;
    r.address = address;
    r.outcome.verdict = verdict;
    r.outcome.detail = detail;
    r.outcome.newAddress = newAddress;
    if (!newAddress.empty()) {
        r.outcome.status = 200;
        r.outcome.finalAddress = newAddress;
        r.outcome.redirects.push_back(Redirect{301, address, newAddress});
    }
    return r;
}

// The input of both report tests, built once and in ascending order of entry. The two client
// errors stand first and last, so a table that groups by verdict has to bring them together. One
// title holds control characters, and one category a letter that takes two bytes in UTF-8.
const std::vector<SiteReport>& SampleReports() {
    static const std::vector<SiteReport> sites = {
        Report(2, "News", "*P:Daily", "https://daily.test/", Verdict::ClientError, "404 Not Found"),
        Report(3, "News", "Weekly \x1B]0;owned\x07", "https://weekly.test/", Verdict::Ok, "200 OK"),
        Report(5, "Caf\xC3\xA9s", "Bean", "http://bean.test/", Verdict::MovedPermanently, "301 to https://bean.test/",
               "https://bean.test/"),
        Report(6, "Caf\xC3\xA9s", "Mail us", "mailto:x@bean.test", Verdict::NotCheckable,
               "mailto: addresses are listed, not fetched"),
        Report(7, "News", "Old", "https://old.test/", Verdict::ClientError, "410 Gone"),
    };
    return sites;
}

// Groups follow a fixed order of verdicts, not the order of the reports, while sites within a
// group keep theirs: Daily before Old. Verdicts without sites are left out of both the groups and
// the closing line.
TEST(VerifyReport, TheTableGroupsByVerdictAndNamesCategoryTitleAndAddress) {
    // Widths count characters as shown, not bytes. "Cafés" is six bytes but five characters, so
    // five spaces bring it to the ten columns of "Category" and its gap. Each control character is
    // written out as four visible ones, which makes the Weekly title 23 wide and its column 25.
    EXPECT_EQ(VerifyTable(SampleReports()),
              "Ok: 1 site\n"
              "  Category  Title                    Address\n"
              "  News      Weekly \\x1B]0;owned\\x07  https://weekly.test/\n"
              "\n"
              "Moved permanently: 1 site\n"
              "  Category  Title  Address            New address\n"
              "  Caf\xC3\xA9s     Bean   http://bean.test/  https://bean.test/\n"
              "\n"
              "Client error: 2 sites\n"
              "  Category  Title     Address              Status\n"
              "  News      *P:Daily  https://daily.test/  404 Not Found\n"
              "  News      Old       https://old.test/    410 Gone\n"
              "\n"
              "Not checkable: 1 site\n"
              "  Category  Title    Address             Reason\n"
              "  Caf\xC3\xA9s     Mail us  mailto:x@bean.test  mailto: addresses are listed, not fetched\n"
              "\n"
              "5 sites: 1 ok, 1 moved permanently, 2 client error, 1 not checkable.\n");
}

// The sites are not regrouped here: Weekly, the only Ok one, stays at index 1 and Bean at index 2.
// The control characters must survive parsing unchanged, whereas the table spells them out.
TEST(VerifyReport, JsonHoldsEverySiteInDirectoryOrderWithItsRedirects) {
    const std::string json = VerifyJson(SampleReports());
    // The parser owns the whole tree. The objects, arrays and strings read below are borrowed from
    // it and last until it is released at the end of the test.
    g_autoptr(JsonParser) parser = json_parser_new();
    ASSERT_TRUE(json_parser_load_from_data(parser, json.c_str(), -1, nullptr)) << json;
    JsonObject* root = json_node_get_object(json_parser_get_root(parser));
    JsonArray* sites = json_object_get_array_member(root, "sites");
    // Stops here on a wrong count, since the elements are then fetched by index.
    ASSERT_EQ(json_array_get_length(sites), 5u);
    JsonObject* weekly = json_array_get_object_element(sites, 1);
    EXPECT_STREQ(json_object_get_string_member(weekly, "title"), "Weekly \x1B]0;owned\x07");
    EXPECT_EQ(json_object_get_int_member(weekly, "entry"), 3);
    JsonObject* bean = json_array_get_object_element(sites, 2);
    EXPECT_STREQ(json_object_get_string_member(bean, "category"), "Caf\xC3\xA9s");
    EXPECT_STREQ(json_object_get_string_member(bean, "verdict"), "moved-permanently");
    EXPECT_STREQ(json_object_get_string_member(bean, "new_address"), "https://bean.test/");
    JsonArray* redirects = json_object_get_array_member(bean, "redirects");
    ASSERT_EQ(json_array_get_length(redirects), 1u);
    EXPECT_EQ(json_object_get_int_member(json_array_get_object_element(redirects, 0), "status"), 301);
    EXPECT_STREQ(json_object_get_string_member(json_array_get_object_element(redirects, 0), "from"),
                 "http://bean.test/");
    JsonObject* counts = json_object_get_object_member(root, "counts");
    // Entries 2 and 7 are the two client errors.
    EXPECT_EQ(json_object_get_int_member(counts, "client-error"), 2);
    EXPECT_EQ(json_object_get_int_member(counts, "tls-error"), 0);
    EXPECT_EQ(json_object_get_int_member(root, "total"), 5);
}

// Turns directory source into a tree by packing it into its two link parts and loading those back,
// so a diff compares trees as the loader builds them. The source must be valid, because the packed
// value is used even after a failed check, and small enough for a single Load call to finish.
DirectoryTree TreeOf(const std::string& source) {
    auto packed = PackSource(source);
    EXPECT_TRUE(packed.ok()) << packed.error().text();
    DirectoryLoader loader("");
    loader.OpenFrom(packed.value().links1, packed.value().links2);
    EXPECT_EQ(loader.Load(1000), DirectoryLoader::Progress::Done) << loader.error().text();
    return loader.TakeTree();
}

// Puts every kind of change into one pair of directories. A site is recognised by its address, so
// a new title or category is not a removal plus an addition. Bean has a new address but the same
// title and category, and is paired by those.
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
    // The "*P:" and "*S:" prefixes are marks, not part of the title, so Daily changes its mark
    // without being retitled. Sponsor changes both category and mark, and is listed under each.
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
    // The total counts listed lines, not sites: one category added and one removed, one site
    // added, one removed and one retitled, two moved, one new address and two marks make ten. A
    // changed mark is shown under the site's category in the newer directory, hence [World] for
    // Sponsor.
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

// Order counts as a difference, but with a sentence of its own instead of a list of changes.
TEST(DirectoryDiff, TellsTheSameDirectoryFromOneInAnotherOrder) {
    const std::string source = "[A]\n  https://a.test/ | A\n  https://b.test/ | B\n[B]\n";
    // Swaps the categories as well as the two sites in [A]; [B] is empty in both, so nothing is
    // added, removed or moved.
    const std::string reordered = "[B]\n[A]\n  https://b.test/ | B\n  https://a.test/ | A\n";
    // The "#" line is a comment in the source and must leave no trace in the tree.
    const DirectoryDiff same = DiffDirectories(TreeOf(source), TreeOf("# the same\n" + source));
    EXPECT_TRUE(same.same);
    EXPECT_EQ(same.listing, "The two directories are the same.\n");
    const DirectoryDiff order = DiffDirectories(TreeOf(source), TreeOf(reordered));
    EXPECT_FALSE(order.same);
    EXPECT_EQ(order.listing, "The same categories and sites, in another order.\n");
}

}  // namespace
}  // namespace quorvel
