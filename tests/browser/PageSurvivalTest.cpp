// What the browser decides, without a toolkit, for pages that end, ask for permissions or run
// away with memory; the report of cleared website data.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "browser/ErrorPage.h"
#include "browser/PagePermissions.h"
#include "browser/WebProcessMemory.h"
#include "browser/WebsiteDataReport.h"

namespace quorvel {
namespace {

// Checks the texts by themselves and then the HTML built from them, so that a heading cannot be
// right in one and missing from the other.
TEST(PageEnded, EachReasonHasItsOwnWordsAndAWayBack) {
    struct Case {
        PageEndReason reason;
        std::string heading;
        std::string explains;
    };
    const Case cases[] = {
        {PageEndReason::Crashed, "This page crashed", "Something went wrong"},
        {PageEndReason::MemoryLimit, "This page used too much memory", "before it could slow down your computer"},
        {PageEndReason::Ended, "This page was ended", "It had stopped answering"},
    };
    for (const Case& c : cases) {
        const PageEndTexts texts = PageEndedTexts(c.reason);
        EXPECT_EQ(texts.heading, c.heading);
        EXPECT_NE(std::string(texts.explanation).find(c.explains), std::string::npos) << texts.explanation;
        // The address has an ampersand in its query, so the title check below also proves that it
        // is escaped: &c=2 must appear as &amp;c=2.
        const std::string html = PageEndedPage("http://127.0.0.1:8080/a?b=1&c=2", c.reason, 0);
        // Its title is the lost address, so the caption names it.
        EXPECT_NE(html.find("<title>http://127.0.0.1:8080/a?b=1&amp;c=2</title>"), std::string::npos) << html;
        EXPECT_NE(html.find("<h1>" + c.heading + "</h1>"), std::string::npos) << html;
        EXPECT_NE(html.find("Press F5 or click Reload to load it again."), std::string::npos);
        // The button asks for a reload by navigating to the quorvel-reload: address, so the
        // scheme's spelling matters to whatever handles it. With location.replace the navigation
        // takes the place of the current history entry instead of adding one.
        EXPECT_NE(html.find("<button type=\"button\" onclick=\"location.replace('quorvel-reload:')\">Reload</button>"),
                  std::string::npos)
            << html;
    }
}

// The count is of the other windows, without the one that shows the page. Zero, one and several
// have their own wording, so all three are tried.
TEST(PageEnded, OtherWindowsAreSaidToBeUnaffectedOnlyWhenNoneEndedWithIt) {
    const std::pair<std::size_t, std::string> cases[] = {
        {0, "Your other windows are not affected."},
        {1, "The page of 1 other window, shown by the same part of Quorvel, ended with it."},
        {3, "The pages of 3 other windows, shown by the same part of Quorvel, ended with it."},
    };
    for (const auto& [others, text] : cases) {
        EXPECT_EQ(OtherWindowsText(others), text);
        const std::string html = PageEndedPage("http://a/", PageEndReason::Crashed, others);
        EXPECT_NE(html.find(text), std::string::npos) << html;
        // Compares two truths: the reassuring words must be missing exactly when other windows
        // ended too. With 0 others they must be there, with 1 or 3 they must not.
        EXPECT_EQ(html.find("not affected") == std::string::npos, others > 0) << html;
    }
    // Stopping a page that does not answer says which other windows stop with it.
    EXPECT_EQ(NotAnsweringText(0), "This page is not answering. You can wait for it, or stop it.");
    // The verb follows the number as well: one window shares it, two share it.
    EXPECT_EQ(NotAnsweringText(1),
              "This page is not answering. You can wait for it, or stop it. Stopping it also stops the page of 1 "
              "other window that shares it.");
    EXPECT_EQ(NotAnsweringText(2),
              "This page is not answering. You can wait for it, or stop it. Stopping it also stops the pages of 2 "
              "other windows that share it.");
}

TEST(PageEnded, TheLostAddressCannotChangeThePage) {
    // The quote and the angle bracket in front of the script tag would end an attribute or a tag
    // if the address were put into the HTML as it is.
    const std::string html = PageEndedPage("http://x/\"><script>alert(1)</script>", PageEndReason::Crashed, 0);
    // Looks through the whole page, so the page may not have a script element of its own either;
    // its button works with an inline handler.
    EXPECT_EQ(html.find("<script"), std::string::npos) << html;
    EXPECT_EQ(html.find("<a "), std::string::npos) << html;
    EXPECT_NE(html.find("<title>http://x/&quot;&gt;&lt;script&gt;"), std::string::npos) << html;
}

// A single kind reads "request", not "requests", and Other has a sentence of its own because there
// is nothing to name.
TEST(PagePermissions, EveryKindAloneIsToldInASentence) {
    const std::pair<PagePermission, const char*> cases[] = {
        {PagePermission::Location, "Quorvel blocked this page's request to know your location"},
        {PagePermission::Notifications, "Quorvel blocked this page's request to show notifications"},
        {PagePermission::Camera, "Quorvel blocked this page's request to use your camera"},
        {PagePermission::Microphone, "Quorvel blocked this page's request to use your microphone"},
        {PagePermission::CameraAndMicrophone, "Quorvel blocked this page's request to use your camera and microphone"},
        {PagePermission::ScreenCapture, "Quorvel blocked this page's request to see your screen"},
        {PagePermission::PointerLock, "Quorvel blocked this page's request to take over your mouse pointer"},
        {PagePermission::DeviceInformation,
         "Quorvel blocked this page's request to see which cameras and microphones you have"},
        {PagePermission::ClipboardRead, "Quorvel blocked this page's request to read your clipboard"},
        {PagePermission::MediaKeySystem, "Quorvel blocked this page's request to play protected media"},
        {PagePermission::WebsiteDataAccess,
         "Quorvel blocked this page's request to use its cookies and site data on another site"},
        {PagePermission::MediaPlugins, "Quorvel blocked this page's request to install media plugins"},
        {PagePermission::Other, "Quorvel blocked a request from this page"},
    };
    // Stops the build when the table and the count of kinds differ, so a kind that raises the
    // count needs its sentence here.
    static_assert(std::size(cases) == kPagePermissionCount, "a case for every kind");
    std::set<std::string> seen;
    for (const auto& [kind, text] : cases) {
        EXPECT_EQ(BlockedPermissionStatus({kind}), text);
        // The insert fails on a text seen before. That catches two kinds sharing one sentence, and
        // also one kind listed twice, which would let the count above match while another kind is
        // missing.
        EXPECT_TRUE(seen.insert(text).second) << text;
    }
}

// Several kinds share one "requests to", with commas between them and "and" before the last. Other
// cannot use its single sentence here, so it gets a phrase that fits in the list.
TEST(PagePermissions, SeveralKindsAreToldInOneSentence) {
    using P = PagePermission;
    struct Case {
        std::vector<P> kinds;
        const char* text;
    };
    const Case cases[] = {
        {{P::Location, P::Camera}, "Quorvel blocked this page's requests to know your location and use your camera"},
        {{P::Location, P::Notifications, P::Camera, P::ClipboardRead},
         "Quorvel blocked this page's requests to know your location, show notifications, use your camera and read "
         "your clipboard"},
        {{P::PointerLock, P::Other},
         "Quorvel blocked this page's requests to take over your mouse pointer and use a feature Quorvel does not "
         "know"},
    };
    for (const Case& c : cases) EXPECT_EQ(BlockedPermissionStatus(c.kinds), c.text);
    EXPECT_EQ(JoinedList({}), "");
    EXPECT_EQ(JoinedList({"a", "b", "c"}), "a, b and c");
}

// FirstOnThisPage both asks and records: it answers true the first time a kind comes up and adds
// it to Kinds, then false until NewPage. Calling it just to look would use up the one report.
TEST(PagePermissions, EachKindIsToldOncePerPageInTheOrderAsked) {
    BlockedRequests blocked;
    EXPECT_TRUE(blocked.FirstOnThisPage(PagePermission::Location));
    EXPECT_FALSE(blocked.FirstOnThisPage(PagePermission::Location));
    EXPECT_TRUE(blocked.FirstOnThisPage(PagePermission::Notifications));
    EXPECT_FALSE(blocked.FirstOnThisPage(PagePermission::Location));
    EXPECT_EQ(blocked.Kinds(), (std::vector<PagePermission>{PagePermission::Location, PagePermission::Notifications}));
    blocked.NewPage();
    EXPECT_TRUE(blocked.Kinds().empty());
    EXPECT_TRUE(blocked.FirstOnThisPage(PagePermission::Notifications));
    // After NewPage the same two kinds are new again, this time asked in the opposite order.
    EXPECT_TRUE(blocked.FirstOnThisPage(PagePermission::Location));
}

TEST(WebProcessMemory, HalfTheMachineWithAFloor) {
    constexpr std::uint64_t MiB = 1024 * 1024;
    // Bytes go in and megabytes come out. 1536 MiB gives 768, while half of 512 MiB would be 256
    // and is raised to the floor of 512. Zero is not a small machine but an unknown one, and stays
    // 0 instead of getting the floor. The 4 TiB case is 2 to the power of 42 bytes, more than 32
    // bits hold, so the halving has to be done in 64 bits.
    const std::pair<std::uint64_t, unsigned> cases[] = {
        {0, 0},                        // unknown: the engine's own
        {8192 * MiB, 4096},            // 8 GiB
        {24 * 1024 * MiB, 12288},      // 24 GiB
        {1536 * MiB, 768},             // 1.5 GiB
        {512 * MiB, 512},              // small machines keep the floor
        {100 * MiB, 512},              //
        {4096 * 1024 * MiB, 2097152},  // 4 TiB, no overflow
    };
    for (const auto& [machine, limit] : cases) EXPECT_EQ(WebProcessMemoryLimitMB(machine), limit) << machine;
    // Ended at the limit itself, past the engine's own thresholds, which lie below it in order.
    EXPECT_LT(0, kWebProcessConservativeThreshold);
    // The order matters more than the values: the milder thresholds must be reached before the one
    // that ends the process.
    EXPECT_LT(kWebProcessConservativeThreshold, kWebProcessStrictThreshold);
    EXPECT_LT(kWebProcessStrictThreshold, kWebProcessKillThreshold);
    // Our own look ends a process only past the engine's limit, by a quarter.
    constexpr std::uint64_t kMB = 1024 * 1024;
    // The use is in bytes and the limit in megabytes. A quarter over 1024 is 1280, and exactly
    // that much is still allowed; one byte more is past it.
    EXPECT_FALSE(PastMemoryBackstop(1280 * kMB, 1024));
    EXPECT_TRUE(PastMemoryBackstop(1280 * kMB + 1, 1024));
    // A limit of 0 is what an unknown machine size gives above, so it must turn this check off
    // rather than make every process too large.
    EXPECT_FALSE(PastMemoryBackstop(1000000 * kMB, 0));  // no limit, none of ours
}

// The report ends each line with a newline, uses "site" for one and "sites" for more, and has its
// own sentence when nothing was held.
TEST(WebsiteDataReport, SitesAndWhatTheyHad) {
    EXPECT_EQ(WebsiteDataRemovedReport({}), "Quorvel held no website data.\n");
    EXPECT_EQ(WebsiteDataRemovedReport({{"127.0.0.1", kDataCookies | kDataLocalStorage}}),
              "Removed the website data of 1 site:\n  127.0.0.1: cookies, local storage\n");
    EXPECT_EQ(
        WebsiteDataRemovedReport({{"a.org", kDataCache}, {"b.org", kDataDatabases | kDataOther}}),
        "Removed the website data of 2 sites:\n  a.org: cached pages and files\n  b.org: databases, other data\n");
    // The flags are combined with a bitwise or, which keeps no order, so the list comes in the
    // function's own order: service workers are named first here but come third in the text.
    EXPECT_EQ(WebsiteDataKinds(kDataServiceWorkers | kDataDomCache | kDataHsts | kDataDeviceIdSalt |
                               kDataTrackingPrevention | kDataSessionStorage | kDataOfflineApplicationCache),
              "offline application cache, session storage, service workers, script caches, secure connection "
              "records, device identifiers, tracking prevention records");
}

}  // namespace
}  // namespace quorvel
