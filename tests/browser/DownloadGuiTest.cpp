// Downloads in a real browser window, from a server on the loopback: where they are asked to go,
// what they leave behind when they do not complete, and what the window shows.
#include <gtest/gtest.h>

#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BrowserWindowFixture.h"
#include "browser/Downloads.h"
#include "browser/frmBrows.h"
#include "platform/WindowLifetime.h"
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
    } else if (request.path == "/links") {
        r.body =
            "<html><head><title>Links</title></head><body>"
            "<a id='file' href='/report' target='_blank'>file</a>"
            "<a id='page' href='/start' target='_blank'>page</a></body></html>";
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
        frmBrows::DestroyAll();
        RunDeferredNow();
        Downloads::CancelAll();
        Downloads::SetSaveDialogs(nullptr);
        BrowserWindowFixture::TearDown();
    }
    bool Exists(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS); }
    // A folder apart from the test's own, for a chosen file that must not spill out of it.
    std::string Folder() { return dir.path() + "downloads"; }
    // The names in folder (the test's own by default), sorted.
    std::vector<std::string> Entries(const std::string& folder = "") {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? dir.path() : folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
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

TEST_F(DownloadTest, ABrokenTransferLeavesTheFileItWasToReplaceWhole) {
    const std::string target = dir.Write("broken.bin", "the old file");
    dialogs.respond = [&](const ScriptedSaveDialogs::Asked&) { return target; };
    pane->Navigate(server.URL("/broken"));
    ASSERT_TRUE(RunUntil([&] { return !dialogs.asked.empty(); }));
    ASSERT_TRUE(WaitForDownloadsToEnd());
    EXPECT_EQ(view.status.rfind("Download of broken.bin failed: ", 0), 0u) << view.status;
    EXPECT_EQ(dir.Read("broken.bin"), "the old file");
    EXPECT_EQ(Entries(), std::vector<std::string>{"broken.bin"});
}

TEST_F(DownloadTest, ASymbolicLinkChosenIsReplacedAndTheFileItPointsToIsNeverWritten) {
    const std::string victim = dir.Write("victim.txt", "DATA");
    ASSERT_EQ(g_mkdir(Folder().c_str(), 0700), 0);
    const std::string link = Folder() + "/report.txt";
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    dialogs.respond = [&](const ScriptedSaveDialogs::Asked&) { return link; };
    pane->Navigate(server.URL("/report"));
    ASSERT_TRUE(RunUntil([&] { return !dialogs.asked.empty(); }));
    ASSERT_TRUE(WaitForDownloadsToEnd());
    EXPECT_EQ(dir.Read("victim.txt"), "DATA");
    EXPECT_FALSE(g_file_test(link.c_str(), G_FILE_TEST_IS_SYMLINK));
    EXPECT_EQ(dir.Read("downloads/report.txt"), kReport);
    // An ordinary new file, not the private one the data was gathered in.
    const mode_t mask = umask(0);
    umask(mask);
    GStatBuf saved{};
    ASSERT_EQ(g_stat(link.c_str(), &saved), 0);
    EXPECT_EQ(saved.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(Entries(Folder()), std::vector<std::string>{"report.txt"});
}

TEST_F(DownloadTest, ARunningDownloadShowsProgressAndEndingTheProgramRemovesItsPartialFile) {
    const std::string target = dir.Write("slow.bin", "the old file");
    dialogs.respond = [&](const ScriptedSaveDialogs::Asked&) { return target; };
    // As the page menu's "Download Linked File" starts it: not a navigation of the page.
    webkit_web_view_download_uri(browser->view(), server.URL("/slow").c_str());
    ASSERT_TRUE(RunUntil([&] { return view.status.find("Downloading slow.bin: ") == 0 && view.progress > 0; }))
        << view.status;
    EXPECT_TRUE(view.progressVisible);
    // The data goes elsewhere until the whole file is there: the old file is still whole.
    EXPECT_EQ(dir.Read("slow.bin"), "the old file");
    EXPECT_GT(Entries().size(), 1u);
    Downloads::CancelAll();
    EXPECT_EQ(Downloads::Running(), 0u);
    EXPECT_EQ(dir.Read("slow.bin"), "the old file");
    EXPECT_EQ(Entries(), std::vector<std::string>{"slow.bin"});
}

TEST_F(DownloadTest, AWindowOpenedForADownloadClosesAndItsOpenerShowsTheDownload) {
    const std::string target = dir.path() + "report.txt";
    dialogs.respond = [&](const ScriptedSaveDialogs::Asked&) { return target; };
    Load(server.URL("/links"));
    Evaluate(*browser, "document.getElementById('file').click()");
    ASSERT_TRUE(RunUntil([&] { return !dialogs.asked.empty(); }));
    ASSERT_TRUE(WaitForDownloadsToEnd());
    EXPECT_TRUE(RunUntil([] { return frmBrows::Count() == 0 && frmBrows::Live() == 0; }));
    EXPECT_EQ(dir.Read("report.txt"), kReport);
    EXPECT_EQ(view.status, "Download complete: " + target);

    // A window that has shown a page stays when a download starts from it, and shows it.
    Evaluate(*browser, "document.getElementById('page').click()");
    ASSERT_TRUE(RunUntil([] {
        return frmBrows::Count() == 1 && frmBrows::Newest()->get_title() == "Quorvel - Start" &&
               !frmBrows::Newest()->browser().Busy();
    }));
    frmBrows& popup = *frmBrows::Newest();
    popup.pane().Navigate(server.URL("/report"));
    ASSERT_TRUE(RunUntil([&] { return dialogs.asked.size() == 2; }));
    ASSERT_TRUE(WaitForDownloadsToEnd());
    EXPECT_TRUE(RunUntil([&] { return popup.sbMain.sbPanel1.get_text() == "Download complete: " + target; }));
    EXPECT_EQ(frmBrows::Count(), 1u);
}

class GtkSaveDialogsTest : public test::BrowserWindowFixture {
protected:
    Gtk::FileChooserDialog* OpenDialog() {
        Gtk::FileChooserDialog* found = nullptr;
        RunUntil([&] {
            for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
                if (auto* d = dynamic_cast<Gtk::FileChooserDialog*>(w); d && d->get_visible()) found = d;
            }
            return found != nullptr;
        });
        return found;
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
        dialogs.AskSaveFile(window.get(), dir.path(), "report.txt",
                            [&](std::optional<std::string> path) { answer = path; });
        Gtk::FileChooserDialog* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->get_do_overwrite_confirmation());
        EXPECT_TRUE(dialog->get_modal());
        EXPECT_EQ(dialog->get_transient_for(), window.get());
        EXPECT_EQ(dialog->get_current_name(), "report.txt");
        EXPECT_FALSE(answer.has_value());  // nothing until the user answers
        dialog->response(c.response);
        ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->has_value(), c.chosen);
        if (c.chosen) {
            EXPECT_EQ(**answer, dir.path() + "report.txt");
        }
        RunUntil([&] { return !dialog->get_visible(); });
    }
}

}  // namespace
}  // namespace quorvel
