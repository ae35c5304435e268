#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// Why Quorvel may fail to open a site address (UTF-8), one sentence each, or nothing. Quorvel
// opens http, https, mailto and file addresses; other schemes (ftp, telnet, gopher) load into
// the tree but the web engine refuses them, and a space or a control character is no part of
// an address as a site gives it.
[[nodiscard]] std::vector<std::string> AddressWarnings(std::string_view address);

// True for the schemes Quorvel can open.
[[nodiscard]] bool IsOpenableScheme(std::string_view scheme);

}  // namespace quorvel
