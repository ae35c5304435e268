#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "common/Result.h"

namespace quorvel {

// The program the web engine starts its sandbox with. WebKitGTK (2.50, as Debian builds it)
// names it by this fixed path, not through PATH.
inline constexpr const char* kWebSandboxProgram = "/usr/bin/bwrap";

// How long the trial may take: bubblewrap starts its sandbox in milliseconds.
inline constexpr std::chrono::seconds kWebSandboxTrialDeadline{10};

// Starts the sandbox program as the engine starts it for its helpers and web processes (new
// namespaces for processes, host name, messages and network; the host's folders read-only,
// fresh /dev, /proc and /tmp) around a program that does nothing, and reports once, from the
// main loop: Ok when it ran, otherwise why not (the program's own message when it gave one).
// The engine ends the whole program when its sandbox cannot start, so this is asked first.
// Inside Flatpak or Snap, where the engine does not start it, the answer is Ok at once.
void TryWebSandbox(const std::string& program, std::function<void(const Status&)> done,
                   std::chrono::milliseconds deadline = kWebSandboxTrialDeadline);

}  // namespace quorvel
