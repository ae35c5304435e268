#pragma once

#include <string>
#include <string_view>

// The text of a page's source as its bytes came, for the window that shows it.
namespace quorvel {

// The page's bytes as UTF-8 text: as they are when they are UTF-8, else in the character set
// the server named (charset), else read as Windows-1252, which takes every byte; never fails.
[[nodiscard]] std::string PageSourceText(std::string_view bytes, std::string_view charset);

// The caption of the window that shows the source of the page at address.
[[nodiscard]] std::string PageSourceCaption(std::string_view address);

}  // namespace quorvel
