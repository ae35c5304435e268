// Pages that cannot be loaded, in a real browser window: a certificate WebKit rejects, served by
// a TLS server the test starts with a certificate it has just made, and a refused connection.
#include <gtest/gtest.h>

#include <string>

#include "browser/ErrorPage.h"
#include "support/BrowserWindowFixture.h"
#include "support/LoopbackServer.h"

namespace quorvel {
namespace {

using test::LoopbackServer;
using test::RunUntil;

LoopbackServer::Response Secret(const LoopbackServer::Request&) {
    return {200, "text/html", {}, "<html><body>the secret page</body></html>"};
}

class ErrorPageTest : public test::BrowserWindowFixture {
protected:
    // Loads target and waits until the window has settled on what it shows for it.
    void LoadFailing(const std::string& target) {
        const auto settled = [&] {
            return !browser->Busy() && browser->LocationURL() == target && view.caption == "Quorvel - " + target;
        };
        pane->Navigate(target);
        bool shown = RunUntil(settled);
        // On a loaded two-core machine the engine now and then ends a new view's first load of a
        // rejected certificate as cancelled by nobody, with its own one-line page, instead of
        // telling of the certificate (seen in whole runs only, never alone); the test then tries
        // once more, as a user would.
        if (!shown && !browser->Busy() && PageText().find("cancelled") != std::string::npos) {
            pane->Navigate(target);
            shown = RunUntil(settled);
        }
        // What the window shows instead tells a failing run on another machine from a slow one.
        ASSERT_TRUE(shown) << "caption: " << view.caption << "\nstatus: " << view.status
                           << "\nbusy: " << browser->Busy() << "\nlocation: " << browser->LocationURL()
                           << "\npage: " << PageText();
    }
};

TEST_F(ErrorPageTest, ARejectedCertificateExplainsAndNeverShowsThePage) {
    ASSERT_TRUE(test::MakeSelfSignedCertificate(dir.path()));
    LoopbackServer server(&Secret, dir.path() + "cert.pem", dir.path() + "key.pem");
    const std::string target = server.URL("/secret?a=%3Cb%3E");
    LoadFailing(target);
    EXPECT_EQ(view.address, target);
    EXPECT_EQ(view.status, kNotSecureStatus);
    EXPECT_FALSE(view.progressVisible);
    const std::string text = PageText();
    EXPECT_NE(text.find(target), std::string::npos) << text;
    EXPECT_NE(text.find("not signed by an authority this computer trusts"), std::string::npos) << text;
    EXPECT_NE(text.find("was not loaded, to protect you"), std::string::npos) << text;
    EXPECT_EQ(text.find("the secret page"), std::string::npos);
    EXPECT_FALSE(server.Seen("/secret?a=%3Cb%3E"));
}

TEST_F(ErrorPageTest, ARefusedConnectionNamesTheAddressAndTheReason) {
    // A port that was free a moment ago and has nobody listening on it.
    std::string target;
    {
        LoopbackServer closed(&Secret);
        target = closed.URL("/gone");
    }
    LoadFailing(target);
    EXPECT_EQ(view.address, target);
    const std::string text = PageText();
    EXPECT_NE(text.find("This page could not be loaded"), std::string::npos) << text;
    EXPECT_NE(text.find(target), std::string::npos) << text;
    EXPECT_NE(text.find("refused"), std::string::npos) << text;
}

TEST_F(ErrorPageTest, ThePageThatCouldNotBeLoadedLoadsItAgainFromItsReloadButton) {
    // Another page cannot have the browser reload it by going to the button's address.
    Load(FileURI(dir.Write("plain.htm", "<title>Plain</title>plain")));
    const int loaded = documents;
    Evaluate(*browser, std::string("location.replace('") + kReloadPageAddress + "')");
    test::RunFor(std::chrono::milliseconds(500));  // must not happen: a load
    EXPECT_EQ(documents, loaded);
    EXPECT_EQ(view.caption, "Quorvel - Plain");

    const std::string path = dir.path() + "later.htm";
    const std::string target = FileURI(path);
    LoadFailing(target);
    EXPECT_NE(PageText().find("Press F5 or click Reload to try again."), std::string::npos) << PageText();
    // The file is there now: the button brings it.
    dir.Write("later.htm", "<title>Later</title>here at last");
    Evaluate(*browser, "document.querySelector('button').click()");
    ASSERT_TRUE(RunUntil([&] { return view.caption == "Quorvel - Later" && !browser->Busy(); })) << view.caption;
    EXPECT_EQ(view.address, target);
    EXPECT_EQ(PageText(), "here at last");
}

}  // namespace
}  // namespace quorvel
