#include <gtest/gtest.h>

#include <gio/gio.h>

#include <string>

#include "browser/DownloadTexts.h"
#include "browser/ErrorPage.h"
#include "browser/FileNames.h"

namespace quorvel {
namespace {

TEST(ErrorPage, CertificateFlagsInWords) {
    struct Case {
        unsigned flags;
        std::vector<std::string> words;
    };
    // The whole list is compared, so the order counts too: EXPIRED is written first below, but
    // BAD_IDENTITY has the lower bit and its sentence comes first.
    const Case cases[] = {
        {G_TLS_CERTIFICATE_UNKNOWN_CA,
         {"The certificate is not signed by an authority this computer trusts (it may be self-signed)."}},
        {G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_BAD_IDENTITY,
         {"The certificate belongs to another site.", "The certificate has expired."}},
        {G_TLS_CERTIFICATE_NOT_ACTIVATED, {"The certificate is not valid yet."}},
        {G_TLS_CERTIFICATE_REVOKED | G_TLS_CERTIFICATE_INSECURE | G_TLS_CERTIFICATE_GENERIC_ERROR,
         {"The certificate has been revoked.", "The certificate uses an insecure algorithm.",
          "The certificate could not be checked."}},
        {0, {"The certificate was rejected."}},  // never left without a reason
    };
    for (const auto& c : cases) EXPECT_EQ(CertificateProblems(c.flags), c.words) << c.flags;
}

TEST(ErrorPage, OutsideTextCannotChangeThePage) {
    const std::string address = "https://x.example/\"><script>alert(1)</script>&";
    const std::string reason = "<img src=x onerror=alert(2)>";
    for (const std::string& html :
         {CertificateErrorPage(address, G_TLS_CERTIFICATE_UNKNOWN_CA), LoadErrorPage(address, reason)}) {
        EXPECT_EQ(html.find("<script"), std::string::npos) << html;
        EXPECT_EQ(html.find("<img"), std::string::npos) << html;
        EXPECT_EQ(html.find("<a "), std::string::npos) << html;  // no way on to the page
        EXPECT_NE(html.find("<title>https://x.example/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;&amp;</title>"),
                  std::string::npos)
            << html;
    }
    EXPECT_NE(LoadErrorPage(address, reason).find("&lt;img src=x onerror=alert(2)&gt;"), std::string::npos);
    // Its Reload button asks the browser; the address is nowhere in a script.
    EXPECT_NE(LoadErrorPage(address, reason)
                  .find("<button type=\"button\" onclick=\"location.replace('quorvel-reload:')\">Reload</button>"),
              std::string::npos);
    // Bytes that are not UTF-8 cannot break out either.
    EXPECT_EQ(LoadErrorPage("http://x/\xff<b>", "r").find("<b>"), std::string::npos);
}

TEST(FileNames, PrintToFileIsNamedAfterThePage) {
    const std::pair<std::string, std::string> cases[] = {
        {"Quarterly report", "Quarterly report"},
        {"Sales / Q3 \\ draft", "Sales - Q3 - draft"},  // no folder in the name
        {"..hidden", "hidden"},
        {"tab\tand\nline", "tabandline"},
        {"  spaced  ", "spaced"},
        {"", "Untitled"},
        {"...", "Untitled"},
        {"bad\xff", "bad\xef\xbf\xbd"},
    };
    for (const auto& [title, name] : cases) EXPECT_EQ(PrintFileBaseName(title), name) << title;
    // A long title leaves room for the extension the dialog adds, cut between characters.
    std::string longTitle;
    for (int i = 0; i < 300; ++i) longTitle += "\xc3\xa9";
    const std::string name = PrintFileBaseName(longTitle);
    EXPECT_LE(name.size() + std::string(".pdf").size(), 255u);
    EXPECT_GE(name.size(), 250u);
    EXPECT_TRUE(g_utf8_validate(name.c_str(), -1, nullptr));
}

TEST(FileNames, ALongNameIsCutToWhatTheFileSystemTakesKeepingItsExtension) {
    const std::string a300(300, 'a');
    struct Case {
        std::string name, fitted;
    };
    const Case cases[] = {
        {"short.txt", "short.txt"},
        {std::string(255, 'a'), std::string(255, 'a')},
        {a300 + ".pdf", std::string(251, 'a') + ".pdf"},
        {a300 + ".tar.gz", std::string(248, 'a') + ".tar.gz"},
        {a300, std::string(255, 'a')},
        // A "extension" too long to be one is only the name's end.
        {"a." + a300, "a." + std::string(253, 'a')},
    };
    for (const Case& c : cases) EXPECT_EQ(FitFileName(c.name), c.fitted) << c.name.size();
    // Cut between characters, never inside one.
    std::string accents;
    for (int i = 0; i < 200; ++i) accents += "\xc3\xa9";
    const std::string fitted = FitFileName(accents + ".txt");
    EXPECT_EQ(fitted.size(), 254u);
    EXPECT_TRUE(g_utf8_validate(fitted.c_str(), -1, nullptr));
    EXPECT_EQ(fitted.substr(fitted.size() - 4), ".txt");
}

TEST(DownloadTexts, TheSiteNamesTheFileButNotWhereItGoes) {
    const std::pair<const char*, const char*> cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../.bashrc", "bashrc"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\win.ini", "win.ini"},
        {"a\nb\tc.txt", "abc.txt"},
        {"...", "download"},
        {"", "download"},
        {"dir/", "download"},
        {" spaced name.txt ", "spaced name.txt"},
        {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},
        {"bad\xff.txt", "download"},
    };
    for (const auto& [suggested, expected] : cases) EXPECT_EQ(SafeDownloadName(suggested), expected) << suggested;
    // A name longer than a file's can be is cut to fit, keeping its extension: it can be saved.
    EXPECT_EQ(SafeDownloadName(std::string(3000, 'x') + ".pdf"), std::string(251, 'x') + ".pdf");
}

TEST(DownloadTexts, TheTemporaryFileSitsBesideTheChosenOneAndItsNameFits) {
    EXPECT_EQ(DownloadTemporaryTemplate("/d/report.txt"), "/d/report.txt.XXXXXX.part");
    EXPECT_EQ(DownloadTemporaryTemplate("report.txt"), "report.txt.XXXXXX.part");
    // A name as long as the file system allows, of two-byte characters: the temporary name and
    // the engine's working name (".wkdownload" added) both stay within 255 bytes, and whole.
    std::string longName;
    // These are 254 bytes. The suffix takes 12 and ".wkdownload" 11, which leaves 232 of the 255,
    // or 116 whole characters.
    for (int i = 0; i < 127; ++i) longName += "\xc3\xa9";
    const std::string made = DownloadTemporaryTemplate("/d/" + longName);
    const std::string name = made.substr(3);
    EXPECT_EQ(made.substr(0, 3), "/d/");
    EXPECT_LE(name.size() + std::string(".wkdownload").size(), 255u);
    EXPECT_GE(name.size() + std::string(".wkdownload").size(), 254u);
    EXPECT_TRUE(g_utf8_validate(name.c_str(), -1, nullptr));
    EXPECT_EQ(name.substr(name.size() - 12), ".XXXXXX.part");
}

TEST(DownloadTexts, ProgressWithAndWithoutAKnownSize) {
    EXPECT_EQ(DownloadProgressText("a.zip", 0.426, 0), "Downloading a.zip: 42%");
    EXPECT_EQ(DownloadProgressText("a.zip", 1.5, 0), "Downloading a.zip: 100%");
    EXPECT_EQ(DownloadProgressText("a.zip", -1, 2000000), "Downloading a.zip: 2.0\u00a0MB");
    EXPECT_EQ(DownloadAmountText(0.426, 0), "42%");
    EXPECT_EQ(DownloadAmountText(-1, 2000000), "2.0\u00a0MB");
}

}  // namespace
}  // namespace quorvel
