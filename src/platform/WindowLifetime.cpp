#include "platform/WindowLifetime.h"

#include <glib.h>

#include <vector>

#include "common/GOwned.h"

namespace quorvel {
namespace {

int nestedLoops = 0;
guint idleSource = 0;

// The modal waits that are up, outermost first; each lives on the stack of its RunModal.
struct ModalWait {
    const std::function<void()>* cancel;
    bool cancelled = false;
};
std::vector<ModalWait*> modalWaits;
bool sessionEnding = false;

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

void RunModal(const std::function<void(const std::function<void()>& end)>& start, const std::function<void()>& cancel) {
    if (sessionEnding) return;
    // Shared with end, which the window may keep (a signal connection) after the wait is over.
    struct State {
        GOwned<GMainLoop, g_main_loop_unref> loop{g_main_loop_new(nullptr, FALSE)};
        bool ended = false;
    };
    auto state = std::make_shared<State>();
    ModalWait wait{&cancel};
    modalWaits.push_back(&wait);
    {
        const NestedLoop nested;
        start([state] {
            state->ended = true;
            g_main_loop_quit(state->loop.get());
        });
        if (!state->ended) g_main_loop_run(state->loop.get());
    }
    std::erase(modalWaits, &wait);
}

void CancelModalLoops() {
    sessionEnding = true;
    // A copy: each wait stays registered until its RunModal, further up the stack, returns.
    const auto waits = modalWaits;
    for (auto it = waits.rbegin(); it != waits.rend(); ++it) {
        if ((*it)->cancelled) continue;
        (*it)->cancelled = true;
        (*(*it)->cancel)();
    }
}

void AllowModalLoops() { sessionEnding = false; }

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
