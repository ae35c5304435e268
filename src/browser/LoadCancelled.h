#pragma once

typedef struct _GError GError;

namespace quorvel {

// The error a load or a resource ends with when it was cancelled (by a stop or by a newer
// navigation) rather than failed.
[[nodiscard]] bool LoadCancelled(const GError* error);

}  // namespace quorvel
