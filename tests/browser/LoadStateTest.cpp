// Which end of a load is the one to report, and when a stop takes effect, for the engine's events
// in the orders they come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/LoadState.h"

namespace quorvel {
namespace {

// One event, and for those that answer, what the answer must be.
struct Step {
    // Each kind stands for one call on LoadState, except that Stop and StopWhileIdle both call
    // HoldStop, with true and false for whether the view is busy.
    enum Kind {
        Asked,
        PageNavigated,
        NothingLoaded,
        Stop,
        StopWhileIdle,
        EndedWithoutLoad,
        Started,
        Committed,
        Cancelled,
        Finished
    } kind;
    // Read for Committed and Finished; the other kinds ignore it.
    std::string uri = "";
    bool answer = false;  // Stop: held; Started: the held stop is due; Finished: to be reported
};

// Feeds the steps to the state in order. A wrong answer is recorded with the case name and a step
// number counted from 1, and the play goes on, so later failures in the same case may only follow
// from the first one.
void Play(LoadState& state, const std::vector<Step>& steps, const std::string& name) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const std::string where = name + ", step " + std::to_string(i + 1);
        switch (step.kind) {
            case Step::Asked: state.Asked(); break;
            case Step::PageNavigated: state.PageNavigated(); break;
            case Step::NothingLoaded: state.NothingLoaded(); break;
            case Step::Stop: EXPECT_EQ(state.HoldStop(true), step.answer) << where; break;
            case Step::StopWhileIdle: EXPECT_EQ(state.HoldStop(false), step.answer) << where; break;
            case Step::EndedWithoutLoad: state.EndedWithoutLoad(); break;
            // The answer defaults to false, so a bare Started step still checks something: that no
            // held stop is due.
            case Step::Started: EXPECT_EQ(state.Started(), step.answer) << where; break;
            case Step::Committed: state.Committed(step.uri); break;
            case Step::Cancelled: state.Cancelled(); break;
            case Step::Finished: EXPECT_EQ(state.Finished(step.uri), step.answer) << where; break;
        }
    }
}

// Finished must tell the end of the awaited load from that of a load which a newer navigation has
// replaced. The address alone cannot decide it: in the second case b ends twice, first as the old
// load under the new address (not reported), then as the new load after its own start and commit
// (reported).
TEST(LoadState, OnlyTheEndOfTheLoadTheUserWaitsForIsReported) {
    const std::string a = "http://a/", b = "http://b/";
    struct Case {
        std::string name;
        std::vector<Step> steps;
    };
    // Compare the cases that differ by one step. After a commit of a and a PageNavigated, an end
    // under a is reported, because the link may have been a download; with a Cancelled in between,
    // the same end is not. Cancelled without a newer navigation is a plain stop, whose end is
    // reported. NothingLoaded takes back the Asked before it, so the running load counts again.
    const std::vector<Case> cases = {
        {"a load on its own", {{Step::Asked}, {Step::Started}, {Step::Committed, a}, {Step::Finished, a, true}}},
        {"a link followed after the commit: the old load ends under the new address, then the new one",
         {{Step::Asked},
          {Step::Started},
          {Step::Committed, a},
          {Step::PageNavigated},
          {Step::Finished, b, false},
          {Step::Started},
          {Step::Committed, b},
          {Step::Finished, b, true}}},
        {"a link followed before the commit: the old load is cancelled first",
         {{Step::Asked},
          {Step::Started},
          {Step::PageNavigated},
          {Step::Cancelled},
          {Step::Finished, a, false},
          {Step::Started},
          {Step::Committed, b},
          {Step::Finished, b, true}}},
        {"a load cancelled by a newer navigation, still under its own address as it ends",
         {{Step::Asked},
          {Step::Started},
          {Step::Committed, a},
          {Step::PageNavigated},
          {Step::Cancelled},
          {Step::Finished, a, false},
          {Step::Started},
          {Step::Committed, b},
          {Step::Finished, b, true}}},
        {"a navigation of the program before the commit supersedes the load",
         {{Step::Asked}, {Step::Started}, {Step::Asked}, {Step::Finished, a, false}}},
        {"a navigation turned away (a mail address) supersedes nothing",
         {{Step::Asked}, {Step::Started}, {Step::Asked}, {Step::NothingLoaded}, {Step::Finished, a, true}}},
        {"a link that loads no page (a download) leaves the page's own end",
         {{Step::Asked}, {Step::Started}, {Step::Committed, a}, {Step::PageNavigated}, {Step::Finished, a, true}}},
        {"a stopped load is not superseded: its end is reported",
         {{Step::Asked}, {Step::Started}, {Step::Committed, a}, {Step::Cancelled}, {Step::Finished, a, true}}},
        {"a load stopped before its commit too",
         {{Step::Asked}, {Step::Started}, {Step::Cancelled}, {Step::Finished, a, true}}},
    };
    for (const Case& c : cases) {
        // A fresh state for every case, so that no commit or held stop leaks into the next one.
        LoadState state;
        Play(state, c.steps, c.name);
    }
}

// A stop that comes between Asked and Started has no load to act on yet. HoldStop answers true
// when it keeps the stop, and the next Started answers true when that stop must now be carried
// out.
TEST(LoadState, AStopBeforeTheLoadHasStartedIsHeldForThatLoadOnly) {
    struct Case {
        std::string name;
        std::vector<Step> steps;
    };
    // In the first case the stop is held (true), falls due at the start (true), and a second stop
    // after the start is not held (false). The cases ending in a bare Started check that a dropped
    // or used stop does not hit a later load.
    const std::vector<Case> cases = {
        {"held until the start, then due",
         {{Step::Asked}, {Step::Stop, "", true}, {Step::Started, "", true}, {Step::Stop, "", false}}},
        {"not held once the load has started", {{Step::Asked}, {Step::Started}, {Step::Stop, "", false}}},
        {"not held while the view is idle", {{Step::Asked}, {Step::StopWhileIdle, "", false}, {Step::Started}}},
        {"dropped by the next navigation", {{Step::Asked}, {Step::Stop, "", true}, {Step::Asked}, {Step::Started}}},
        {"dropped by a move within the page, which ends without a load",
         {{Step::Asked}, {Step::Stop, "", true}, {Step::EndedWithoutLoad}, {Step::Started}}},
        {"due once only", {{Step::Asked}, {Step::Stop, "", true}, {Step::Started, "", true}, {Step::Started}}},
    };
    for (const Case& c : cases) {
        LoadState state;
        Play(state, c.steps, c.name);
    }
}

// Both Asked and Started must clear the committed mark.
TEST(LoadState, ThePageHasCommittedFromItsCommitUntilTheNextLoad) {
    LoadState state;
    state.Asked();
    (void)state.Started();
    EXPECT_FALSE(state.HasCommitted());
    state.Committed("http://a/");
    EXPECT_TRUE(state.HasCommitted());
    state.Asked();
    EXPECT_FALSE(state.HasCommitted());
    // Commits again without an Asked, so that the next check shows Started clearing the mark by
    // itself, as happens for a load that the program did not ask for.
    state.Committed("http://a/");
    (void)state.Started();
    EXPECT_FALSE(state.HasCommitted());
}

}  // namespace
}  // namespace quorvel
