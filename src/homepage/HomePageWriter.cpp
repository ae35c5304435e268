/*
 * Builds the personal home page from the model and puts it on disk. WriteHomePage drives the work:
 * the model becomes HTML text, the text becomes Windows-1252 bytes, and those bytes replace the
 * file. After that the host's captions are set, and its browser pane reloads if its address
 * matches the file. The code here keeps no state between calls; the page text depends only on the
 * model and the date text passed in.
 */
#include "homepage/HomePageWriter.h"

#include <glib.h>

#include <cctype>
#include <ctime>

#include "common/Compose.h"
#include "common/Cp1252.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"
#include "homepage/HomeColour.h"

namespace quorvel {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// An address the pane reports has every '%' escaped; one that does not is compared as it stands.
std::string UpperDecoded(std::string_view text) {
    // The length is passed because a string_view need not end in a null byte. A malformed escape
    // such as "%zz" makes the call return null, and the text is then used undecoded.
    g_autoptr(GBytes) decoded = g_uri_unescape_bytes(text.data(), static_cast<gssize>(text.size()), nullptr, nullptr);
    gsize size = 0;
    const auto* data = decoded ? static_cast<const char*>(g_bytes_get_data(decoded, &size)) : nullptr;
    std::string out = decoded ? std::string(data, size) : std::string(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string HomePagePath(const std::string& appFolder) { return appFolder + std::string(kHomePageFileName); }

// Not g_markup_escape_text, which escapes ' and " always: home.htm's bytes must stay as they are.
std::string HtmlEscape(std::string_view text, bool quotes) {
    std::string out;
    out.reserve(text.size());
    // Each input character is looked at once, so an ampersand just written is not escaped again:
    // "&lt;" in the model comes out as "&amp;lt;" and shows as typed.
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"':
                if (quotes) {
                    out += "&quot;";
                } else {
                    out.push_back(c);
                }
                break;
            default: out.push_back(c);
        }
    }
    return out;
}

// The fallback is returned unchecked, so the caller must pass a colour that can stand unquoted.
std::string WritableColour(std::string_view value, std::string_view fallback) {
    if (IsPlainColour(value)) return std::string(value);
    if (auto normal = NormaliseColour(value)) return *normal;
    return std::string(fallback);
}

std::string HomePageHtml(const HomePageModel& model, std::string_view revised) {
    std::string out;
    out.reserve(16 * 1024);
    const auto line = [&out](std::string_view text) {
        out += text;
        out += kCrLf;
    };
    line("<HTML>");
    line("<!-- Quorvel personal home page. Directory copyright (C) 1999-2026 Quorvel. -->");
    line("<!Revised: " + std::string(revised) + " >");
    line("<HEAD><TITLE>" + HtmlEscape(model.PageTitle, false) + "</TITLE></HEAD>");
    // The colours stand unquoted, so anything but a plain colour would spill into the markup.
    line("<BODY vLink=" + WritableColour(model.VisitedLinkColor, kDefaultVisitedLinkColor) +
         " bgColor=" + WritableColour(model.BackgroundColor, kDefaultBackgroundColor) +
         " link=" + WritableColour(model.LinkColor, kDefaultLinkColor) + ">");
    line("<H3>");
    line("<CENTER>Quorvel</CENTER></H3>");
    line(R"(<link REL="STYLESHEET" HREF="style.css" TYPE="text/css">)");
    line(R"(<TABLE width="100%">)");
    line("<TBODY>");
    line("<TR>");
    for (const auto& heading : model.Headings) line("<TH>" + HtmlEscape(heading, false) + "</TH>");
    line("</TR>");
    // Table row r holds slot r of every column. SiteCounts is not consulted: empty slots become
    // links without text, which keeps the table at 25 rows, and the reading rules skip such links.
    for (int r = 0; r < kHomeSlots; ++r) {
        line("<TR>");
        for (int c = 0; c < kHomeCategories; ++c) {
            const HomeSite& site = model.Sites[c][r];
            line("<TD><A href=\"" + HtmlEscape(site.Address, true) + "\">" + HtmlEscape(site.Name, false) +
                 "</A></TD>");
        }
        line("</TR>");
    }
    line("</TBODY></TABLE></BODY></HTML>");
    return out;
}

std::string HomePageBytes(const HomePageModel& model, std::string_view revised) {
    return cp1252::FromUtf8WithReferences(HomePageHtml(model, revised));
}

std::string RevisedNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128];
    // strftime gives 0 when the text does not fit, which makes the result empty; the buffer's
    // content is then unspecified and must not be used.
    const std::size_t n = std::strftime(text, sizeof text, "%x %X", &local);
    return std::string(text, n);
}

// Only the address is decoded. A folder really named "a%20b" is reported as "a%2520b", which
// decodes to "a%20b" and matches the path as it stands.
bool IsShowingHomePage(std::string_view currentAddress, std::string_view homePath) {
    std::string expected = "file://";
    if (homePath.empty() || homePath.front() != '/') expected += '/';
    expected += homePath;
    for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return UpperDecoded(currentAddress) == expected;
}

Status WriteHomePage(const HomePageModel& model, const std::string& appFolder, Dialogs& dialogs, HomePageHost& host,
                     std::string_view revised) {
    const std::string path = HomePagePath(appFolder);
    Status written = ReplaceFileAtomically(path, HomePageBytes(model, revised));
    if (!written) {
        // Translators: %1 is the file, %2 the reason.
        dialogs.MsgBox(Compose(_("The personal home page could not be saved to \"%1\".\n\n%2\n\nYour changes are "
                                 "kept until Quorvel closes."),
                               {path, written.error().description}),
                       MsgButtons::OK, MsgIcon::Exclamation, _("Home Page Not Saved"));
    }
    host.SetCategoryCaptions(model.Headings);
    // This must follow the write, or the pane would load the previous page again.
    if (IsShowingHomePage(host.CurrentAddress(), path)) host.Reload();
    return written;
}

}  // namespace quorvel
