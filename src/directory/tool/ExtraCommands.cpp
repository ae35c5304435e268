#include "directory/ToolCommands.h"

namespace quorvel {
int RunExtraToolCommand(const std::vector<std::string>& /*args*/) { return -1; }
}  // namespace quorvel
