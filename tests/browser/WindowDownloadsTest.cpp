// What a window shows of its downloads, and what Escape does there.
#include "browser/WindowDownloads.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using State = DownloadReport::State;

TEST(WindowDownloads, EachDownloadShowsWhileItRunsAndEndsOnItsOwn) {
    WindowDownloads downloads;
    EXPECT_FALSE(downloads.Newest());
    // A running report gives back no text, since it only changes the list; the optional is kept
    // for how a download ended.
    EXPECT_EQ(downloads.Apply({1, "a.bin", State::Running, "Downloading a.bin: 0%", 0, "0%"}), std::nullopt);
    EXPECT_EQ(downloads.Apply({2, "b.bin", State::Running, "Downloading b.bin: 1.0 kB", -1, "1.0 kB"}), std::nullopt);
    // The second report for id 1 replaces its first one in place: the list below still starts with
    // a.bin, now at 40 instead of 0.
    EXPECT_EQ(downloads.Apply({1, "a.bin", State::Running, "Downloading a.bin: 40%", 40, "40%"}), std::nullopt);
    EXPECT_EQ(downloads.Shown(), (std::vector<ShownDownload>{{1, "a.bin", "Downloading a.bin: 40%", 40, "40%"},
                                                             {2, "b.bin", "Downloading b.bin: 1.0 kB", -1, "1.0 kB"}}));
    // Id 1 reported last, yet 2 stays the newest: progress on an older download does not move it
    // ahead.
    EXPECT_EQ(downloads.Newest(), 2u);

    // Every way of ending takes that download alone away and says how it ended.
    struct Case {
        State state;
        const char* text;
    };
    for (const Case c : {Case{State::Cancelled, "Download of b.bin cancelled"},
                         Case{State::Failed, "Download of b.bin failed: the connection closed"},
                         Case{State::Complete, "Download complete: /d/b.bin"}}) {
        // The round before took id 2 away, so each case has to start it again before ending it.
        ASSERT_EQ(downloads.Apply({2, "b.bin", State::Running, "Downloading b.bin: 2%", 2, "2%"}), std::nullopt);
        EXPECT_EQ(downloads.Apply({2, "b.bin", c.state, c.text, -1, ""}), std::optional<std::string>(c.text));
        EXPECT_EQ(downloads.Shown(), (std::vector<ShownDownload>{{1, "a.bin", "Downloading a.bin: 40%", 40, "40%"}}));
        // With 2 gone, the newest falls back to the one still running.
        EXPECT_EQ(downloads.Newest(), 1u);
    }

    // One that failed before it ran is told; an end with nothing to say shows nothing.
    EXPECT_EQ(downloads.Apply({3, "c.bin", State::Failed, "Download of c.bin failed: Permission denied", -1, ""}),
              std::optional<std::string>("Download of c.bin failed: Permission denied"));
    // The empty text comes back as nullopt, not as an empty string, and the entry is removed all
    // the same.
    EXPECT_EQ(downloads.Apply({1, "a.bin", State::Cancelled, "", -1, ""}), std::nullopt);
    EXPECT_TRUE(downloads.Shown().empty());
    EXPECT_FALSE(downloads.Newest());
}

TEST(WindowDownloads, EscapeClosesTheBarThenStopsThePageThenCancelsTheDownload) {
    using A = EscapeAction;
    struct Case {
        bool focusInBar, loading, download;
        A action;
    };
    // The order of precedence shows in the rows: with the focus in the bar the key is passed on
    // even while a page loads and a download runs; {false, true, true} stops the page and leaves
    // the download for a further press.
    const Case cases[] = {
        {true, true, true, A::PassOn},           {true, false, false, A::PassOn},
        {false, true, true, A::StopLoading},     {false, true, false, A::StopLoading},
        {false, false, true, A::CancelDownload}, {false, false, false, A::PassOn},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeFor(c.focusInBar, c.loading, c.download), c.action) << c.focusInBar << c.loading << c.download;
    }
}

}  // namespace
}  // namespace quorvel
