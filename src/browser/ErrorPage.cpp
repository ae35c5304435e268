/*
 * Builds the HTML documents shown in place of a page that failed, and the translated sentences
 * that go with them. The page builders put together a body of markup, escaping the texts they
 * place in it, and hand it to Page, which escapes the address and heading itself but inserts the
 * body as it stands. The sentences about an ended web process and the windows sharing it come from
 * functions that return plain text, so they must be escaped before they go into a page.
 */
#include "browser/ErrorPage.h"

#include <gio/gio.h>

#include "common/Compose.h"
#include "common/I18n.h"

namespace quorvel {
namespace {

std::string Escape(const std::string& text) {
    // Invalid UTF-8 would be passed on by the escaping unchanged.
    g_autofree gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
    // Length -1 reads up to the terminating nul, which loses nothing: given an explicit length,
    // g_utf8_make_valid has already turned nul bytes inside the text into replacement characters.
    g_autofree gchar* escaped = g_markup_escape_text(valid, -1);
    return escaped;
}

std::string Page(const std::string& address, const std::string& heading, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + Escape(address) +
           "</title>\n<style>body{font-family:sans-serif;margin:2em 3em;color:#222}"
           "h1{font-size:1.4em}.address{font-family:monospace;word-break:break-all}</style></head>\n<body>"
           "<h1>" +
           Escape(heading) + "</h1>\n<p class=\"address\">" + Escape(address) + "</p>\n" + body + "</body></html>\n";
}

// Loads the lost address again, as F5 does. A script of our page could not: a reload would load
// our page again, and a page under a file's address may not go to that file; so the button asks
// the browser, which takes the request only from its own page.
std::string ReloadButton() {
    // The address goes in unescaped, within a single-quoted script string inside a double-quoted
    // attribute, so the constant must hold neither kind of quote.
    return std::string("<p><button type=\"button\" onclick=\"location.replace('") + kReloadPageAddress + "')\">" +
           Escape(_("Reload")) + "</button></p>\n";
}

}  // namespace

std::vector<std::string> CertificateProblems(unsigned flags) {
    // The order here is the order of the sentences on the page. N_ only marks them for
    // translation; they are looked up when a bit matches.
    static const std::pair<unsigned, const char*> kWords[] = {
        {G_TLS_CERTIFICATE_UNKNOWN_CA,
         N_("The certificate is not signed by an authority this computer trusts (it may be self-signed).")},
        {G_TLS_CERTIFICATE_BAD_IDENTITY, N_("The certificate belongs to another site.")},
        {G_TLS_CERTIFICATE_NOT_ACTIVATED, N_("The certificate is not valid yet.")},
        {G_TLS_CERTIFICATE_EXPIRED, N_("The certificate has expired.")},
        {G_TLS_CERTIFICATE_REVOKED, N_("The certificate has been revoked.")},
        {G_TLS_CERTIFICATE_INSECURE, N_("The certificate uses an insecure algorithm.")},
        {G_TLS_CERTIFICATE_GENERIC_ERROR, N_("The certificate could not be checked.")},
    };
    std::vector<std::string> problems;
    for (const auto& [bit, words] : kWords) {
        // Several bits may be set at once: flags 9, unknown authority (1) and expired (8), gives
        // two sentences, the authority's first.
        if (flags & bit) problems.emplace_back(_(words));
    }
    // Flags of 0, or with only bits the table lacks, still give one sentence, so the page's list
    // is never empty.
    if (problems.empty()) problems.emplace_back(_("The certificate was rejected."));
    return problems;
}

std::string CertificateErrorPage(const std::string& address, unsigned flags) {
    std::string list;
    // Escaped although the sentences are our own: a translation may hold "&" or "<".
    for (const auto& problem : CertificateProblems(flags)) list += "<li>" + Escape(problem) + "</li>\n";
    return Page(address, _("This connection is not secure"),
                "<p>" + Escape(_("The site's certificate was rejected:")) + "</p>\n<ul>\n" + list + "</ul>\n<p>" +
                    Escape(_("The page was not loaded, to protect you: someone could be pretending to be this site, "
                             "or reading what you send to it.")) +
                    "</p>\n");
}

std::string LoadErrorPage(const std::string& address, const std::string& reason) {
    return Page(address, _("This page could not be loaded"),
                "<p>" + Escape(reason) + "</p>\n<p>" + Escape(_("Press F5 or click Reload to try again.")) + "</p>\n" +
                    ReloadButton());
}

PageEndTexts PageEndedTexts(PageEndReason reason) {
    switch (reason) {
        case PageEndReason::MemoryLimit:
            return {_("This page used too much memory"),
                    _("Quorvel ended it before it could slow down your computer.")};
        case PageEndReason::Ended:
            return {_("This page was ended"), _("It had stopped answering, and it was stopped.")};
        // Leaves the switch for the return below it, which also answers for a value outside the
        // enumerators.
        case PageEndReason::Crashed: break;
    }
    return {_("This page crashed"), _("Something went wrong in the part of Quorvel that showed it.")};
}

std::string OtherWindowsText(std::size_t othersEnded) {
    if (othersEnded == 0) return _("Your other windows are not affected.");
    // The count is used twice: as a number it picks the plural form by the language's own rule,
    // and as text it fills %1.
    return Compose(
        g_dngettext(GETTEXT_PACKAGE, "The page of %1 other window, shown by the same part of Quorvel, ended with it.",
                    "The pages of %1 other windows, shown by the same part of Quorvel, ended with it.", othersEnded),
        {std::to_string(othersEnded)});
}

std::string PageEndedPage(const std::string& address, PageEndReason reason, std::size_t othersEnded) {
    const PageEndTexts texts = PageEndedTexts(reason);
    return Page(address, texts.heading,
                "<p>" + Escape(texts.explanation) + " " + Escape(OtherWindowsText(othersEnded)) + "</p>\n<p>" +
                    Escape(_("Press F5 or click Reload to load it again.")) + "</p>\n" + ReloadButton());
}

std::string NotAnsweringText(std::size_t sharing) {
    const std::string text = _("This page is not answering. You can wait for it, or stop it.");
    // With no other window the second sentence would have nothing to say; a count of 2 adds that
    // stopping also stops the pages of 2 other windows.
    if (sharing == 0) return text;
    return text + " " +
           Compose(g_dngettext(GETTEXT_PACKAGE, "Stopping it also stops the page of %1 other window that shares it.",
                               "Stopping it also stops the pages of %1 other windows that share it.", sharing),
                   {std::to_string(sharing)});
}

}  // namespace quorvel
