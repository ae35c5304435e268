#include "platform/Spawn.h"

#include <glib.h>

#include "common/ErrorCodes.h"

namespace quorvel {

Status StartProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return Error{errors::kFileNotFound, "No program to start"};
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    GError* error = nullptr;
    // Without DO_NOT_REAP_CHILD GLib reaps the child itself, so no zombie is left behind.
    if (!g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
        Error failed{errors::kFileNotFound, error ? error->message : "Cannot start " + argv[0]};
        if (error) g_error_free(error);
        return failed;
    }
    return Ok();
}

}  // namespace quorvel
