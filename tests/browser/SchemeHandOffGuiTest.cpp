// Addresses of schemes the engine does not show, handed to the desktop for real: a stand-in
// application registered for "tel:" in this test process's own XDG data folder (a desktop entry
// and a mimeapps.list there) writes what it was given to a file. The browser's launcher is the
// desktop launcher, as the main window sets it.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "browser/LinkPolicy.h"
#include "platform/Launcher.h"
#include "support/BrowserWindowFixture.h"
#include "support/EventWait.h"
#include "support/LoopbackServer.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::RunFor;
using test::RunUntil;

// In place before GIO first reads the folders, which is before any test runs.
const test::TempDir& Desktop() {
    static const test::TempDir dir;
    return dir;
}
const bool kDesktopReady = [] {
    const test::TempDir& dir = Desktop();
    const std::string phone = dir.Write("bin/phone", "#!/bin/sh\necho \"$1\" >> \"" + dir.path() + "called\"\n");
    chmod(phone.c_str(), 0755);
    dir.Write(
        "data/applications/quorvel-test-phone.desktop",
        "[Desktop Entry]\nType=Application\nName=Test Phone\nExec=" + phone + " %u\nMimeType=x-scheme-handler/tel;\n");
    dir.Write("data/applications/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/tel=quorvel-test-phone.desktop\n");
    g_setenv("XDG_DATA_HOME", (dir.path() + "data").c_str(), TRUE);
    return true;
}();

class SchemeHandOffGuiTest : public test::BrowserWindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(kDesktopReady);
        BrowserWindowFixture::SetUp();
        browser->SetExternalLauncher(
            [this](const std::string& address) { return launcher.OpenWithDesktop(address).ok(); });
        navigations = browser->signal_before_navigate2().connect([this](const std::string&) { ++navigated; });
    }
    void TearDown() override {
        navigations.disconnect();
        BrowserWindowFixture::TearDown();
    }

    // The lines the stand-in application has written so far, once it has written count.
    std::string Called(std::size_t count) {
        const std::string file = Desktop().path() + "called";
        const auto lines = [&] {
            if (!std::filesystem::exists(file)) return std::size_t(0);
            const std::string text = Desktop().Read("called");
            return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        };
        EXPECT_TRUE(test::RunUntilFile(
            file, [&] { return lines() >= count; }, 5s))
            << "the application was not called";
        return std::filesystem::exists(file) ? Desktop().Read("called") : "";
    }

    test::LoopbackServer server{[](const test::LoopbackServer::Request& request) {
        test::LoopbackServer::Response page;
        if (request.path == "/script")
            // Without a click: a script and a frame ask for the scheme as the page loads.
            page.body =
                "<title>Script</title><iframe src='tel:+3'></iframe>"
                "<script>setTimeout(function(){ location.href = 'tel:+4'; }, 0)</script>";
        else
            page.body =
                "<title>Call us</title><a id='call' href='tel:+49-30-1'>call</a>"
                "<a id='blank' href='tel:+49-30-2' target='_blank'>call</a>"
                "<a id='none' href='x-quorvel-unclaimed:1'>none</a>";
        return page;
    }};
    DesktopLauncher launcher;
    sigc::connection navigations;
    int navigated = 0;
};

TEST_F(SchemeHandOffGuiTest, TheUsersClickOrTypedAddressGoesToTheApplicationAndThePageStays) {
    Load(server.URL("/call"));
    ASSERT_TRUE(RunUntil([&] { return view.caption == "Quorvel - Call us"; }));
    navigated = 0;
    Evaluate(*browser, "document.getElementById('call').click()");
    EXPECT_EQ(Called(1), "tel:+49-30-1\n");
    // A new-window target opens no empty window either.
    Evaluate(*browser, "document.getElementById('blank').click()");
    EXPECT_EQ(Called(2), "tel:+49-30-1\ntel:+49-30-2\n");
    pane->Navigate("tel:+49-30-3");  // typed in the address box
    EXPECT_EQ(Called(3), "tel:+49-30-1\ntel:+49-30-2\ntel:+49-30-3\n");
    EXPECT_EQ(navigated, 0);
    EXPECT_EQ(browser->LocationURL(), server.URL("/call"));
    EXPECT_EQ(view.caption, "Quorvel - Call us");
    EXPECT_FALSE(browser->Busy());
    EXPECT_FALSE(view.progressVisible);
}

TEST_F(SchemeHandOffGuiTest, WithoutAnApplicationTheStatusBarSaysSoAndThePageStays) {
    Load(server.URL("/call"));
    ASSERT_TRUE(RunUntil([&] { return view.caption == "Quorvel - Call us"; }));
    navigated = 0;
    Evaluate(*browser, "document.getElementById('none').click()");
    ASSERT_TRUE(RunUntil([&] { return view.status == NoApplicationStatus("x-quorvel-unclaimed:1"); })) << view.status;
    EXPECT_EQ(view.status, "No application is set up to open x-quorvel-unclaimed: addresses.");
    EXPECT_EQ(navigated, 0);
    EXPECT_EQ(browser->LocationURL(), server.URL("/call"));
    EXPECT_EQ(view.caption, "Quorvel - Call us");
}

TEST_F(SchemeHandOffGuiTest, APageCannotStartTheApplicationWithoutTheUsersClick) {
    const std::string file = Desktop().path() + "called";
    const std::size_t before = std::filesystem::exists(file) ? Desktop().Read("called").size() : 0;
    Load(server.URL("/script"));
    RunFor(800ms);  // must not happen: the application called by the script or the frame
    const std::size_t after = std::filesystem::exists(file) ? Desktop().Read("called").size() : 0;
    EXPECT_EQ(after, before);
    EXPECT_EQ(browser->LocationURL(), server.URL("/script"));
}

}  // namespace
}  // namespace quorvel
