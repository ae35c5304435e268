#pragma once

#include <string>

namespace quorvel {

// Used when the session bus that the environment names cannot be reached (its socket's folder
// is gone, say): from now on this process, and every program it starts afterwards, takes it
// that there is no session bus. The web engine would otherwise make a place for that bus in its
// sandbox, fail, and end the whole program. Returns the address that was given up, for the
// message that says so.
std::string DoWithoutSessionBus();

}  // namespace quorvel
