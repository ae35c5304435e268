#pragma once

#include <string>
#include <vector>

namespace quorvel {

// The pages shown in place of a page that could not be loaded. Their title is the address, so
// the caption names it; every outside text in them (the address, the reason) is escaped.

// What is wrong with a certificate, one sentence per bit of GLib's GTlsCertificateFlags.
[[nodiscard]] std::vector<std::string> CertificateProblems(unsigned flags);
// A page whose certificate was rejected: the address, the problems, and that it was not loaded
// to protect the user. It offers no way to continue.
[[nodiscard]] std::string CertificateErrorPage(const std::string& address, unsigned flags);
// Any other failure (connection refused, unknown host, missing file): the address and reason.
[[nodiscard]] std::string LoadErrorPage(const std::string& address, const std::string& reason);

// The status line under a page refused for its certificate.
inline constexpr const char* kNotSecureStatus = "Not secure: the connection to this site is not secure";

}  // namespace quorvel
