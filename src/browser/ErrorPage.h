#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/I18n.h"

namespace quorvel {

// The pages shown in place of a page that could not be loaded. Their title is the address, so
// the caption names it; every outside text in them (the address, the reason) is escaped.

// What is wrong with a certificate, one sentence per bit of GLib's GTlsCertificateFlags.
[[nodiscard]] std::vector<std::string> CertificateProblems(unsigned flags);
// A page whose certificate was rejected: the address, the problems, and that it was not loaded
// to protect the user. It offers no way to continue.
[[nodiscard]] std::string CertificateErrorPage(const std::string& address, unsigned flags);
// Any other failure (connection refused, unknown host, missing file): the address, the reason and
// a Reload button that tries the address again, as F5 does.
[[nodiscard]] std::string LoadErrorPage(const std::string& address, const std::string& reason);

// Why a page's web process ended before its page was done with it.
enum class PageEndReason {
    Crashed,      // it crashed, or the system killed it
    MemoryLimit,  // it went over the memory a page may use, and was ended for it
    Ended,        // the program ended it (the user stopped a page that had stopped answering)
};
struct PageEndTexts {
    const char* heading;      // also the status line while the page is on view
    const char* explanation;  // what happened
};
[[nodiscard]] PageEndTexts PageEndedTexts(PageEndReason reason);
// What became of the other windows: a page's process may show the pages of windows it opened or
// was opened from, which end with it. othersEnded: how many such windows' pages ended with it.
// Example: 0 gives "Your other windows are not affected."
[[nodiscard]] std::string OtherWindowsText(std::size_t othersEnded);
// The page shown in place of one whose web process ended: what happened, what became of the
// other windows, the address, and a Reload button (the page is loaded again from its address, as
// F5 does).
[[nodiscard]] std::string PageEndedPage(const std::string& address, PageEndReason reason, std::size_t othersEnded);

// The bar over a page that has stopped answering; sharing: how many other windows' pages are
// shown by the same process, which stopping it stops too.
[[nodiscard]] std::string NotAnsweringText(std::size_t sharing);

// Where the Reload button of our pages goes: the browser loads the lost address again instead.
inline constexpr const char* kReloadPageAddress = "quorvel-reload:";

// The status line under a page refused for its certificate.
inline constexpr const char* kNotSecureStatus = N_("Not secure: the connection to this site is not secure");

}  // namespace quorvel
