#pragma once

#include <string>
#include <string_view>

#include "common/Result.h"
#include "homepage/HomePageHost.h"
#include "homepage/HomePageModel.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"

// Writing home.htm: the whole page is generated from the model on every change, never patched.
namespace quorvel {

inline constexpr std::string_view kHomePageFileName = "home.htm";

// appFolder (ending with '/') + "home.htm".
[[nodiscard]] std::string HomePagePath(const std::string& appFolder);

// Text for an HTML element or attribute: & < > become character references, and " too when
// quotes is set. Nothing else changes. Example: HtmlEscape("a<b & \"c\"", true) gives
// "a&lt;b &amp; &quot;c&quot;".
[[nodiscard]] std::string HtmlEscape(std::string_view text, bool quotes);

// The colour text that goes into the unquoted BODY attributes: a plain "#rrggbb" as it stands,
// another recognisable colour normalised, anything else the fallback.
[[nodiscard]] std::string WritableColour(std::string_view value, std::string_view fallback);

// The page's 167 lines, UTF-8, each ended by CR LF. revised is the date text of line 3.
[[nodiscard]] std::string HomePageHtml(const HomePageModel& model, std::string_view revised);

// The bytes of home.htm: the page text in Windows-1252, characters that it cannot hold as
// numeric character references (they come after the escaping, so "&" is never doubled).
[[nodiscard]] std::string HomePageBytes(const HomePageModel& model, std::string_view revised);

// The local date and time in the locale's date-and-time format, for the "Revised" line.
[[nodiscard]] std::string RevisedNow();

// Whether the browser pane's address shows the file at homePath: both as upper case, the
// address with its %XX escapes decoded (the pane reports "%20" for a blank). Example:
// "file:///opt/My%20Apps/HOME.HTM" shows "/opt/My Apps/home.htm".
[[nodiscard]] bool IsShowingHomePage(std::string_view currentAddress, std::string_view homePath);

// WriteHomePage: writes appFolder's home.htm from model, revised the date text of its "Revised"
// line (RevisedNow() for a page written now), then renames the host's category items after the
// headings and reloads its browser pane when that shows home.htm. A failed write is reported with
// a message box naming the file and the reason; the model keeps its content and the steps after
// writing still happen. The result says whether the file now holds the model.
Status WriteHomePage(const HomePageModel& model, const std::string& appFolder, Dialogs& dialogs, HomePageHost& host,
                     std::string_view revised);

}  // namespace quorvel
