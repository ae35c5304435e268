#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace quorvel {

// How long the session bus has to answer a new connection: a local bus does it in
// milliseconds, even on a busy machine.
inline constexpr std::chrono::seconds kSessionBusDeadline{3};

struct SessionBusAnswer {
    enum class State {
        Answered,     // the bus took the connection and greeted it
        Unreachable,  // no bus is named, or the one named refused the connection
        Silent,       // the connection was taken, but the bus did not answer by the deadline
        Stopped,      // stop asked to give up first
    };
    State state = State::Unreachable;
    std::string address;  // the bus asked
    std::string reason;   // why it was not answered, for the message that says so
};

// Connects to the session bus as GApplication would, but within deadline: GDBus's handshake
// waits for ever, so a bus that accepts connections and never answers would hold the start
// up for good. Meanwhile the default main context runs, so the program's signal sources are
// served; stop is asked after each of its turns. On an answer, the address is put in the
// environment, so the program's own connection goes to that same bus.
SessionBusAnswer AskSessionBus(std::chrono::milliseconds deadline, const std::function<bool()>& stop);

// Used when the session bus that the environment names cannot be reached (its socket's folder
// is gone, say): from now on this process, and every program it starts afterwards, takes it
// that there is no session bus. The web engine would otherwise make a place for that bus in its
// sandbox, fail, and end the whole program. Returns the address that was given up, for the
// message that says so.
std::string DoWithoutSessionBus();

}  // namespace quorvel
