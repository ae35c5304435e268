// The pages a browser window shows, as its history records them: real loads in the engine, from
// a server on 127.0.0.1 and from files, into a history in the test's own folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "history/History.h"
#include "support/BrowserWindowFixture.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"

namespace quorvel {
namespace {

using test::LoopbackServer;
using test::RunUntil;

class VisitRecordingGuiTest : public test::BrowserWindowFixture {
protected:
    VisitRecordingGuiTest() { links = PaneLinks{nullptr, nullptr, &history}; }

    // Every entry once the history has written what it was given.
    std::vector<HistoryEntry> Entries() {
        std::optional<Result<std::vector<HistoryEntry>>> listed;
        HistoryRequest idle = history.WhenIdle([] {});
        HistoryRequest list =
            history.List({}, [&](Result<std::vector<HistoryEntry>> r) { listed.emplace(std::move(r)); });
        EXPECT_TRUE(RunUntil([&] { return listed.has_value(); }));
        if (!listed || !listed->ok()) return {};
        return listed->value();
    }
    const HistoryEntry* Find(const std::vector<HistoryEntry>& entries, const std::string& address) {
        for (const auto& entry : entries) {
            if (entry.address == address) return &entry;
        }
        return nullptr;
    }

    test::TempDir historyDir;
    History history{historyDir.path()};
    LoopbackServer server{[](const LoopbackServer::Request& request) {
        LoopbackServer::Response response;
        if (request.path == "/alpha") response.body = "<title>Alpha</title><a id=x name=x>alpha</a>";
        // The title comes well after the load.
        if (request.path == "/late")
            response.body = "<title></title><script>setTimeout(() => document.title = 'Late Bee', 300)</script>late";
        return response;
    }};
};

TEST_F(VisitRecordingGuiTest, EachCommittedPageCountsOnceWithTheTitleItTellsLater) {
    const std::string alpha = server.URL("/alpha"), late = server.URL("/late");
    Load(alpha);
    Load(late);
    ASSERT_TRUE(RunUntil([&] { return browser->DocumentTitle() == "Late Bee"; }));
    Load(alpha);
    // A jump within the page and a page's own change of address are no visits.
    Load(alpha + "#x");
    Evaluate(*browser, "history.pushState({}, '', '/pushed')");

    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    const HistoryEntry* a = Find(entries, alpha);
    const HistoryEntry* b = Find(entries, late);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->visitCount, 2);
    EXPECT_EQ(a->title, "Alpha");
    EXPECT_EQ(b->visitCount, 1);
    EXPECT_EQ(b->title, "Late Bee");
    // Most recent first.
    EXPECT_EQ(entries.front().address, alpha);
}

TEST_F(VisitRecordingGuiTest, OurOwnPageInPlaceOfAFailedOneIsNeverRecorded) {
    const std::string path = dir.Write("plain.htm", "<title>Plain</title>plain");
    const std::string target = FileURI(path);
    Load(target);
    ASSERT_TRUE(RunUntil([&] { return Find(Entries(), target) != nullptr; }));
    // The file goes: Reload shows our error page under its address, with a title of its own.
    std::remove(path.c_str());
    pane->Refresh();
    ASSERT_TRUE(RunUntil([&] { return !browser->Busy() && view.caption == "Quorvel - " + target; })) << view.caption;
    // A refused connection too.
    std::string refused;
    {
        LoopbackServer gone([](const LoopbackServer::Request&) { return LoopbackServer::Response{}; });
        refused = gone.URL("/gone");
    }
    pane->Navigate(refused);
    ASSERT_TRUE(RunUntil([&] { return !browser->Busy() && view.caption == "Quorvel - " + refused; })) << view.caption;

    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].address, target);
    EXPECT_EQ(entries[0].visitCount, 1);
    EXPECT_EQ(entries[0].title, "Plain");
}

}  // namespace
}  // namespace quorvel
