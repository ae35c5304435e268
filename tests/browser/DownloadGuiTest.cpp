// Downloads in a real browser window, from a server on the loopback: where they are asked to go,
// what they leave behind when they do not complete, and what the window shows.
#include <gtest/gtest.h>

#include <glib/gstdio.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BrowserWindowFixture.h"
#include "browser/Downloads.h"
#include "support/LoopbackServer.h"

namespace quorvel {
namespace {

using test::LoopbackServer;
using test::RunUntil;
using namespace std::chrono_literals;

const std::string kReport = "quarterly figures\n";

LoopbackServer::Response Serve(const LoopbackServer::Request& request) {
    LoopbackServer::Response r;
    if (request.path == "/report") {
        r.contentType = "text/plain";
        r.headers = {{"Content-Disposition", "attachment; filename=\"report.txt\""}};
        r.body = kReport;
    } else if (request.path == "/archive.zip") {
        // No "attachment": WebKit cannot show it, so it is offered for saving all the same.
        r.contentType = "application/zip";
        r.body = std::string("PK\x03\x04", 4) + std::string(100, 'z');
    } else if (request.path == "/nothing") {
        r.status = 204;
        r.contentType = "application/x-nothing";
    } else if (request.path == "/sneaky") {
        r.contentType = "application/octet-stream";
        r.headers = {{"Content-Disposition", "attachment; filename=\"../../.profile\""}};
        r.body = "export X=1\n";
    } else if (request.path == "/broken") {
        r.contentType = "application/octet-stream";
        r.headers = {{"Content-Disposition", "attachment; filename=\"broken.bin\""}};
        r.body = std::string(1000, 'b');
        r.announcedLength = 100000;  // the transfer breaks off
    } else if (request.path == "/slow") {
        r.contentType = "application/octet-stream";
        r.headers = {{"Content-Disposition", "attachment; filename=\"slow.bin\""}};
        r.body = std::string(64 * 1024 * 60, 's');
        r.chunk = 64 * 1024;
        r.chunkDelay = 500ms;
    } else {
        r.body = "<html><head><title>Start</title></head><body>start</body></html>";
    }
    return r;
}

class DownloadTest : public test::BrowserWindowFixture {
protected:
    void SetUp() override {
        BrowserWindowFixture::SetUp();
        Downloads::SetSaveDialogs(&dialogs);
        Load(server.URL("/start"));
    }
    void TearDown() override {
        Downloads::CancelAll();
        Downloads::SetSaveDialogs(nullptr);
        BrowserWindowFixture::TearDown();
    }
    bool Exists(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS); }
    bool WaitForDownloadsToEnd() {
        return RunUntil([] { return Downloads::Running() == 0; });
    }

    LoopbackServer server{&Serve};
    ScriptedSaveDialogs dialogs;
};

TEST_F(DownloadTest, AFileIsSavedOnlyWhereTheUserChoseIt) {
    struct Case {
        const char* path;
        const char* suggested;
    };
    for (const Case& c : {Case{"/report", "report.txt"}, Case{"/archive.zip", "archive.zip"}}) {
        SCOPED_TRACE(c.path);
        dialogs.asked.clear();
        // An existing file is replaced only because the dialog confirmed it.
        const std::string target = dir.Write("chosen", "the old file");
        dialogs.respond = [&](const ScriptedSaveDialogs::Asked&) { return target; };
        pane->Navigate(server.URL(c.path));
        ASSERT_TRUE(RunUntil([&] { return !dialogs.asked.empty(); }));
        EXPECT_EQ(dialogs.asked[0].folder, Downloads::DownloadFolder());
        EXPECT_EQ(dialogs.asked[0].name, c.suggested);
        ASSERT_TRUE(WaitForDownloadsToEnd());
        EXPECT_NE(dir.Read("chosen"), "the old file");
        EXPECT_EQ(view.status, "Download complete: " + target);
        EXPECT_FALSE(view.progressVisible);
        EXPECT_EQ(browser->LocationURL(), server.URL("/start"));  // the page stays, and its address
        EXPECT_EQ(view.address, server.URL("/start"));
    }
    EXPECT_EQ(dir.Read("chosen").substr(0, 2), "PK");
}

TEST_F(DownloadTest, CancellingTheDialogSavesNothing) {
    dialogs.respond = [](const ScriptedSaveDialogs::Asked&) { return std::nullopt; };
    pane->Navigate(server.URL("/report"));
    ASSERT_TRUE(RunUntil([&] { return !dialogs.asked.empty(); }));
    ASSERT_TRUE(WaitForDownloadsToEnd());
    const std::string proposed = Downloads::DownloadFolder() + "/report.txt";
    EXPECT_FALSE(Exists(proposed));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(DownloadTest, AnAnswerWithNoContentIsNoDownload) {
    pane->Navigate(server.URL("/nothing"));
    ASSERT_TRUE(RunUntil([&] { return server.Seen("/nothing") && !browser->Busy(); }));
    // A download would be asked about from the main loop: give it the chance.
    bool over = false;
    RunUntil([&over] { return over; }, 300ms);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(browser->LocationURL(), server.URL("/start"));
}

TEST_F(DownloadTest, ThePageNamesTheFileButNeverItsFolder) {
    pane->Navigate(server.URL("/sneaky"));
    ASSERT_TRUE(RunUntil([&] { return !dialogs.asked.empty(); }));
    EXPECT_EQ(dialogs.asked[0].folder, Downloads::DownloadFolder());
    EXPECT_EQ(dialogs.asked[0].name, "profile");
}

TEST_F(DownloadTest, ABrokenTransferLeavesNoPartialFileAndSaysWhy) {
    const std::string target = dir.path() + "broken.bin";
    dialogs.respond = [&](const ScriptedSaveDialogs::Asked&) { return target; };
    pane->Navigate(server.URL("/broken"));
    ASSERT_TRUE(RunUntil([&] { return !dialogs.asked.empty(); }));
    ASSERT_TRUE(WaitForDownloadsToEnd());
    EXPECT_FALSE(Exists(target));
    EXPECT_EQ(view.status.rfind("Download of broken.bin failed: ", 0), 0u) << view.status;
    EXPECT_FALSE(view.progressVisible);
}

TEST_F(DownloadTest, ARunningDownloadShowsProgressAndEndingTheProgramRemovesItsPartialFile) {
    const std::string target = dir.path() + "slow.bin";
    dialogs.respond = [&](const ScriptedSaveDialogs::Asked&) { return target; };
    // As the page menu's "Download Linked File" starts it: not a navigation of the page.
    webkit_web_view_download_uri(browser->view(), server.URL("/slow").c_str());
    ASSERT_TRUE(RunUntil([&] { return view.status.find("Downloading slow.bin: ") == 0 && view.progress > 0; }))
        << view.status;
    EXPECT_TRUE(view.progressVisible);
    EXPECT_TRUE(Exists(target));
    Downloads::CancelAll();
    EXPECT_EQ(Downloads::Running(), 0u);
    EXPECT_FALSE(Exists(target));
}

class GtkSaveDialogsTest : public test::BrowserWindowFixture {
protected:
    static Gtk::FileChooserDialog* ShownDialog() {
        for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
            if (auto* d = dynamic_cast<Gtk::FileChooserDialog*>(w); d && d->get_visible()) return d;
        }
        return nullptr;
    }
};

TEST_F(GtkSaveDialogsTest, ProposesTheNameAsksBeforeReplacingAndCancelsToNothing) {
    GtkSaveDialogs dialogs;
    // Accepting goes through the chooser's own checks of the name typed (and the overwrite
    // question), which a synthesised response does not pass: only the ways out are driven here.
    struct Case {
        int response;
        bool chosen;
    };
    for (Case c : {Case{Gtk::RESPONSE_CANCEL, false}, Case{Gtk::RESPONSE_DELETE_EVENT, false}}) {
        std::optional<std::optional<std::string>> answer;
        Gtk::FileChooserDialog* dialog = nullptr;
        // The dialog is modal: it is looked at and answered from inside its wait.
        auto inspect = Glib::signal_timeout().connect(
            [&] {
                dialog = ShownDialog();
                if (!dialog) return true;
                EXPECT_TRUE(dialog->get_do_overwrite_confirmation());
                EXPECT_TRUE(dialog->get_modal());
                EXPECT_EQ(dialog->get_transient_for(), window.get());
                EXPECT_EQ(dialog->get_current_name(), "report.txt");
                EXPECT_FALSE(answer.has_value());  // nothing until the user answers
                dialog->response(c.response);
                return false;
            },
            20);
        dialogs.AskSaveFile(window.get(), dir.path(), "report.txt",
                            [&](std::optional<std::string> path) { answer = path; });
        inspect.disconnect();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(answer.has_value());  // answered before the question returned
        EXPECT_EQ(answer->has_value(), c.chosen);
        if (c.chosen) {
            EXPECT_EQ(**answer, dir.path() + "report.txt");
        }
        EXPECT_EQ(ShownDialog(), nullptr);
    }
}

}  // namespace
}  // namespace quorvel
