/*
 * Table-driven checks of how the browser treats a link: whether a click opens it here or in a new
 * window, whether its address goes to the engine, the mail program or the desktop, and what the
 * status line says when no application takes it. The functions are called directly with plain
 * values, so no window or running engine is involved. The tests share no state and can run in any
 * order.
 */
#include "browser/LinkPolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

TEST(LinkPolicyTest, MiddleControlAndShiftClicksOpenANewWindow) {
    struct Case {
        LinkClick click;
        LinkOpens opens;
    };
    // The values are link, gesture, button, control and shift, in the order the failure message
    // prints them. A new window takes a link, a user gesture and a fitting button together: button
    // 2 by itself, or button 1 with Control or Shift.
    const std::vector<Case> cases = {
        {{true, true, 1, false, false}, LinkOpens::Here},
        {{true, true, 2, false, false}, LinkOpens::NewWindow},
        {{true, true, 1, true, false}, LinkOpens::NewWindow},
        {{true, true, 1, false, true}, LinkOpens::NewWindow},
        {{true, true, 2, true, true}, LinkOpens::NewWindow},
        // a key (Enter on a focused link) with Control held is no mouse click
        {{true, true, 0, true, false}, LinkOpens::Here},
        {{true, true, 3, false, false}, LinkOpens::Here},
        // a click a script made, or something other than a link, never opens a window
        {{true, false, 2, false, false}, LinkOpens::Here},
        {{true, false, 1, true, false}, LinkOpens::Here},
        {{false, true, 2, false, false}, LinkOpens::Here},
        {{false, true, 1, true, false}, LinkOpens::Here},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WhereLinkOpens(c.click), c.opens)
            << "link " << c.click.linkClicked << " gesture " << c.click.userGesture << " button " << c.click.button
            << " control " << c.click.control << " shift " << c.click.shift;
    }
}

TEST(LinkPolicyTest, SchemesTheEngineDoesNotShowGoToTheDesktop) {
    struct Case {
        const char* address;
        AddressGoes goes;
    };
    // The scheme is matched whole and without regard to case, so HTTPS is the engine's while
    // https-x and filex are not. In /tmp/x:y a slash comes before the colon, so nothing there
    // counts as a scheme.
    const std::vector<Case> cases = {
        {"http://127.0.0.1/", AddressGoes::Engine},
        {"HTTPS://example.org/", AddressGoes::Engine},
        {"file:///tmp/a.htm", AddressGoes::Engine},
        {"data:text/html,hi", AddressGoes::Engine},
        {"javascript:alert(1)", AddressGoes::Engine},
        {"about:blank", AddressGoes::Engine},
        {"blob:http://a/1", AddressGoes::Engine},
        {"webkit-pdfjs-viewer://pdfjs/web/viewer.html", AddressGoes::Engine},
        // no scheme: the engine reports what it cannot load
        {"", AddressGoes::Engine},
        {"/tmp/x:y", AddressGoes::Engine},
        {"mailto:a@example.org", AddressGoes::MailProgram},
        {"MailTo:a@example.org", AddressGoes::MailProgram},
        {"tel:+4930123", AddressGoes::Desktop},
        {"magnet:?xt=urn:btih:abc", AddressGoes::Desktop},
        {"sms:+4930123", AddressGoes::Desktop},
        {"irc://irc.example.org/chan", AddressGoes::Desktop},
        {"zoommtg://zoom.us/join?confno=1", AddressGoes::Desktop},
        {"x-test+scheme.1:thing", AddressGoes::Desktop},
        // looks like an engine scheme but is not one
        {"https-x://a", AddressGoes::Desktop},
        {"filex:a", AddressGoes::Desktop},
    };
    for (const Case& c : cases) EXPECT_EQ(WhereAddressGoes(c.address), c.goes) << c.address;
}

// The scheme is put in lower case and the number is left out: TEL:+4930123 is reported as tel:.
TEST(LinkPolicyTest, TheStatusLineNamesTheScheme) {
    EXPECT_EQ(NoApplicationStatus("TEL:+4930123"), "No application is set up to open tel: addresses.");
}

}  // namespace
}  // namespace quorvel
