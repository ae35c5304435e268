/*
 * Pure decisions on plain values: nothing here navigates or keeps state. Clicks are judged by
 * button and modifier keys, addresses by scheme alone.
 */
#include "browser/LinkPolicy.h"

#include <array>

#include "common/Compose.h"
#include "common/I18n.h"
#include "common/UriScheme.h"

namespace quorvel {

LinkOpens WhereLinkOpens(const LinkClick& click) {
    // Both flags must hold, so a middle click made by a script still gives Here.
    if (!click.linkClicked || !click.userGesture) return LinkOpens::Here;
    if (click.button == 2) return LinkOpens::NewWindow;
    if (click.button == 1 && (click.control || click.shift)) return LinkOpens::NewWindow;
    return LinkOpens::Here;
}

AddressGoes WhereAddressGoes(std::string_view address) {
    static constexpr std::array<std::string_view, 8> kEngineSchemes{
        "http", "https", "file", "data", "blob", "about", "javascript", "webkit-pdfjs-viewer"};
    const std::string scheme = UriScheme(address);
    if (scheme.empty()) return AddressGoes::Engine;
    // The comparison is exact: a scheme matches only in the spelling the list has.
    for (std::string_view own : kEngineSchemes)
        if (scheme == own) return AddressGoes::Engine;
    if (scheme == "mailto") return AddressGoes::MailProgram;
    return AddressGoes::Desktop;
}

std::string NoApplicationStatus(std::string_view address) {
    // The colon comes from the sentence, not from UriScheme: "tel:123" reads "open tel:
    // addresses".
    return Compose(_("No application is set up to open %1: addresses."), {UriScheme(address)});
}

}  // namespace quorvel
