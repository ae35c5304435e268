#pragma once

#include <optional>
#include <string>

#include "common/Result.h"
#include "homepage/HomePageReader.h"
#include "support/MainLoopWait.h"

namespace quorvel::test {

// Reads the page at path through reader and waits for the answer; an error when none comes
// before the deadline (the reading is then dropped: nothing writes to this frame later).
inline Result<GrabResult> ReadPage(HomePageReader& reader, const std::string& path) {
    std::optional<Result<GrabResult>> got;
    reader.Read(
        path, [&](Result<GrabResult> r) { got = std::move(r); }, &got);
    if (!RunUntil([&] { return got.has_value(); })) {
        reader.Cancel(&got);
        return Error{0, "no answer before the deadline"};
    }
    return std::move(*got);
}

}  // namespace quorvel::test
