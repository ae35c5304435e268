#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// A caption with a '&' access key as GTK writes it: "E&xit" becomes "E_xit", "&&" a plain '&',
// and a literal '_' is doubled so that GTK does not take it for a mnemonic.
[[nodiscard]] std::string ToMnemonic(std::string_view caption);

}  // namespace quorvel
