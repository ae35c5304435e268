#include "platform/WindowLifetime.h"

#include <glib.h>

#include <vector>

namespace quorvel {
namespace {

int nestedLoops = 0;
guint idleSource = 0;

std::vector<std::function<void()>>& Pending() {
    // Never destroyed: work still waiting at exit holds windows that must not be torn down after
    // the toolkit is gone.
    static auto* pending = new std::vector<std::function<void()>>;
    return *pending;
}

gboolean OnIdle(gpointer) {
    idleSource = 0;
    // A nested loop started after the idle was added also dispatches it; its end adds it again.
    if (nestedLoops == 0) RunDeferredNow();
    return G_SOURCE_REMOVE;
}

void Schedule() {
    if (nestedLoops > 0 || idleSource != 0 || Pending().empty()) return;
    idleSource = g_idle_add(OnIdle, nullptr);
}

}  // namespace

NestedLoop::NestedLoop() { ++nestedLoops; }

NestedLoop::~NestedLoop() {
    if (--nestedLoops == 0) Schedule();
}

bool NestedLoop::Running() { return nestedLoops > 0; }

void WhenOutermost(std::function<void()> work) {
    Pending().push_back(std::move(work));
    Schedule();
}

void RunDeferredNow() {
    if (idleSource != 0) {
        g_source_remove(idleSource);
        idleSource = 0;
    }
    // Work may hand in more work (a window whose destructor closes another).
    while (!Pending().empty()) {
        auto batch = std::move(Pending());
        Pending().clear();
        for (auto& work : batch) work();
    }
}

}  // namespace quorvel
