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

#include "browser/BrowserActions.h"
#include "browser/BrowserKeys.h"
#include "browser/DownloadList.h"
#include "browser/SecondaryWindows.h"
#include "browser/StatusBar.h"
#include "browser/frmBrows.h"
#include "platform/WindowLifetime.h"
#include "support/BrowserWindowFixture.h"
#include "support/LoopbackServer.h"
#include "support/RecordingHost.h"
#include "support/ScriptedSaveDialogs.h"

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
    } else if (request.path == "/medium") {
        r.contentType = "application/octet-stream";
        r.headers = {{"Content-Disposition", "attachment; filename=\"medium.bin\""}};
        r.body = std::string(64 * 1024 * 8, 'm');
        r.chunk = 64 * 1024;
        r.chunkDelay = 300ms;
    } else if (request.path == "/long") {
        r.contentType = "application/octet-stream";
        r.headers = {{"Content-Disposition", "attachment; filename=\"" + std::string(3000, 'n') + ".pdf\""}};
        r.body = "%PDF";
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
        downloads = std::make_unique<DownloadList>(dialogs);
        secondary = std::make_unique<SecondaryWindows>(host, downloads.get());
        links = {secondary.get(), downloads.get()};
        BrowserWindowFixture::SetUp();
        box.pack_start(sbMain, Gtk::PACK_SHRINK);
        sbMain.show_all();
        pane->BindStatusBar(sbMain);
        actions = std::make_unique<WindowActions>(*window, std::vector<const ActionTable*>{&BrowserWindowActions()});
        keys = std::make_unique<BrowserKeys>(*actions, *pane, &cmbURL);
        Load(server.URL("/start"));
    }
    void TearDown() override {
        secondary->DestroyAll();
        RunDeferredNow();
        downloads->CancelAll();
        keys.reset();
        actions.reset();
        BrowserWindowFixture::TearDown();
        secondary.reset();
        downloads.reset();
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
        return RunUntil([this] { return downloads->Running() == 0; });
    }
    // Navigates to a file that is offered for saving and waits for both ends: the download's,
    // and the navigation's own (its end is what hides the progress bar), which may come later.
    void NavigateToDownload(const std::string& path) {
        const int before = documents;
        pane->Navigate(server.URL(path));
        ASSERT_TRUE(RunUntil([&] { return !dialogs.asked.empty(); })) << path;
        ASSERT_TRUE(RunUntil([&] { return downloads->Running() == 0 && documents > before; })) << path;
    }

    // Starts a download as the page menu's "Download Linked File" does (no navigation of the
    // page) and waits until it shows in the status bar, data arriving.
    void StartShown(const std::string& path, std::size_t shown) {
        webkit_web_view_download_uri(browser->view(), server.URL(path).c_str());
        ASSERT_TRUE(RunUntil([&] {
            return pane->downloads().Shown().size() == shown && pane->downloads().Shown().back().percent > 0;
        })) << path;
    }
    StatusBar::DownloadItem& Item(std::size_t index) { return *sbMain.DownloadItems().at(index); }

    LoopbackServer server{&Serve};
    ScriptedSaveDialogs dialogs;
    test::RecordingHost host;
    std::unique_ptr<DownloadList> downloads;
    std::unique_ptr<SecondaryWindows> secondary;
    StatusBar sbMain{{1800, 1200, 270, 20, 0}};  // the lower of the two windows' bars
    std::unique_ptr<WindowActions> actions;
    std::unique_ptr<BrowserKeys> keys;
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
        NavigateToDownload(c.path);
        EXPECT_EQ(dialogs.asked[0].folder, DownloadFolder());
        EXPECT_EQ(dialogs.asked[0].name, c.suggested);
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
    const std::string proposed = DownloadFolder() + "/report.txt";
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
    EXPECT_EQ(dialogs.asked[0].folder, DownloadFolder());
    EXPECT_EQ(dialogs.asked[0].name, "profile");
}

TEST_F(DownloadTest, ANameTooLongForAFileIsCutSoThatTheFileCanBeSaved) {
    dialogs.respond = [&](const ScriptedSaveDialogs::Asked& asked) { return dir.path() + asked.name; };
    NavigateToDownload("/long");
    const std::string name = std::string(251, 'n') + ".pdf";
    EXPECT_EQ(dialogs.asked[0].name, name);
    EXPECT_EQ(view.status, "Download complete: " + dir.path() + name);
    EXPECT_EQ(dir.Read(name), "%PDF");
}

TEST_F(DownloadTest, ABrokenTransferLeavesNoPartialFileAndSaysWhy) {
    const std::string target = dir.path() + "broken.bin";
    dialogs.respond = [&](const ScriptedSaveDialogs::Asked&) { return target; };
    NavigateToDownload("/broken");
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
    const int height = sbMain.get_allocated_height();
    StartShown("/slow", 1);
    ASSERT_EQ(sbMain.DownloadItems().size(), 1u);
    // The bar keeps its height with a download in it.
    ASSERT_TRUE(RunUntil([&] { return Item(0).cmdCancel.get_allocated_height() > 1; }));
    EXPECT_EQ(sbMain.get_allocated_height(), height);
    // Its name, how far it has come, and the whole of it on hovering; a Cancel button whose tip
    // and name say what it cancels.
    EXPECT_EQ(Item(0).label.get_text(), "slow.bin");
    EXPECT_EQ(std::string(Item(0).amount.get_text()).back(), '%') << Item(0).amount.get_text();
    EXPECT_EQ(Item(0).label.get_tooltip_text().rfind("Downloading slow.bin: ", 0), 0u)
        << Item(0).label.get_tooltip_text();
    EXPECT_TRUE(Item(0).progress.get_visible());
    EXPECT_GT(Item(0).progress.get_fraction(), 0);
    EXPECT_TRUE(Item(0).cmdCancel.get_visible());
    EXPECT_EQ(Item(0).cmdCancel.get_tooltip_text(), "Cancel the download of slow.bin");
    EXPECT_STREQ(atk_object_get_name(Item(0).cmdCancel.get_accessible()->gobj()), "Cancel the download of slow.bin");
    EXPECT_FALSE(view.progressVisible);  // the page's own progress bar stays the page's
    // The data goes elsewhere until the whole file is there: the old file is still whole.
    EXPECT_EQ(dir.Read("slow.bin"), "the old file");
    EXPECT_GT(Entries().size(), 1u);
    downloads->CancelAll();
    EXPECT_EQ(downloads->Running(), 0u);
    EXPECT_EQ(dir.Read("slow.bin"), "the old file");
    EXPECT_EQ(Entries(), std::vector<std::string>{"slow.bin"});
}

TEST_F(DownloadTest, TheUserCancelsOneDownloadAndTheOthersGoOnAndEndOnTheirOwn) {
    const std::string slow = dir.Write("slow.bin", "the old file");
    const std::string medium = dir.path() + "medium.bin";
    dialogs.respond = [&](const ScriptedSaveDialogs::Asked& asked) { return dir.path() + asked.name; };
    StartShown("/slow", 1);
    StartShown("/medium", 2);
    ASSERT_EQ(sbMain.DownloadItems().size(), 2u);
    // In a window of the browser windows' width, each is told by its name, whole.
    window->resize(640, 480);
    ASSERT_TRUE(test::RunUntilLaidOut(*window));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Item(i).label.get_text(), i == 0 ? "slow.bin" : "medium.bin");
        EXPECT_FALSE(Item(i).label.get_layout()->is_ellipsized()) << Item(i).label.get_allocated_width();
    }

    Item(0).cmdCancel.clicked();
    EXPECT_EQ(view.status, "Download of slow.bin cancelled");
    ASSERT_EQ(pane->downloads().Shown().size(), 1u);
    EXPECT_EQ(pane->downloads().Shown()[0].name, "medium.bin");
    ASSERT_EQ(sbMain.DownloadItems().size(), 1u);
    EXPECT_EQ(Item(0).label.get_text(), "medium.bin");
    // Nothing of it is left, and the file it was to replace is whole.
    EXPECT_EQ(dir.Read("slow.bin"), "the old file");
    const std::vector<std::string> entries = Entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const std::string& e) { return e.find("slow") == 0; }),
              1);

    // The other one arrives whole, and says so.
    ASSERT_TRUE(WaitForDownloadsToEnd());
    EXPECT_EQ(view.status, "Download complete: " + medium);
    EXPECT_EQ(dir.Read("medium.bin"), std::string(64 * 1024 * 8, 'm'));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"medium.bin", "slow.bin"}));
    EXPECT_TRUE(sbMain.DownloadItems().empty());
}

TEST_F(DownloadTest, EscapeCancelsTheNewestDownloadOnceNoPageIsLoading) {
    int asked = 0;
    dialogs.respond = [&](const ScriptedSaveDialogs::Asked&) { return dir.path() + std::to_string(++asked) + ".bin"; };
    StartShown("/slow", 1);
    StartShown("/slow", 2);
    const std::uint64_t first = pane->downloads().Shown()[0].id;
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_Escape));
    ASSERT_EQ(pane->downloads().Shown().size(), 1u);
    EXPECT_EQ(pane->downloads().Shown()[0].id, first);
    EXPECT_EQ(view.status, "Download of slow.bin cancelled");

    // A page loading takes the first Escape; the next one reaches the download.
    LoopbackServer slowPage([](const LoopbackServer::Request&) { return LoopbackServer::Response::MinuteLongPage(); });
    pane->Navigate(slowPage.URL("/page"));
    ASSERT_TRUE(RunUntil([&] { return slowPage.Sending() > 0 && browser->Busy(); }));
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_Escape));
    ASSERT_TRUE(RunUntil([&] { return !browser->Busy(); }));
    EXPECT_EQ(pane->downloads().Shown().size(), 1u);
    EXPECT_TRUE(test::PressKey(*window, GDK_KEY_Escape));
    EXPECT_TRUE(pane->downloads().Shown().empty());
    // With nothing left, Escape is the page's again.
    EXPECT_FALSE(test::PressKey(*window, GDK_KEY_Escape));
    ASSERT_TRUE(WaitForDownloadsToEnd());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(DownloadTest, AWindowOpenedForADownloadClosesAndItsOpenerShowsTheDownload) {
    const std::string target = dir.path() + "report.txt";
    dialogs.respond = [&](const ScriptedSaveDialogs::Asked&) { return target; };
    Load(server.URL("/links"));
    Evaluate(*browser, "document.getElementById('file').click()");
    ASSERT_TRUE(RunUntil([&] { return !dialogs.asked.empty(); }));
    ASSERT_TRUE(WaitForDownloadsToEnd());
    EXPECT_TRUE(RunUntil([this] { return secondary->Count() == 0 && secondary->Live() == 0; }));
    EXPECT_EQ(dir.Read("report.txt"), kReport);
    EXPECT_EQ(view.status, "Download complete: " + target);

    // A window that has shown a page stays when a download starts from it, and shows it.
    Evaluate(*browser, "document.getElementById('page').click()");
    ASSERT_TRUE(RunUntil([this] {
        return secondary->Count() == 1 && secondary->Newest()->get_title() == "Quorvel - Start" &&
               !secondary->Newest()->browser().Busy();
    }));
    frmBrows& popup = *secondary->Newest();
    popup.pane().Navigate(server.URL("/report"));
    ASSERT_TRUE(RunUntil([&] { return dialogs.asked.size() == 2; }));
    ASSERT_TRUE(WaitForDownloadsToEnd());
    EXPECT_TRUE(RunUntil([&] { return popup.chrome().sbMain.sbPanel1.get_text() == "Download complete: " + target; }));
    EXPECT_EQ(secondary->Count(), 1u);
    // A message cut at the panel's end is read whole on hovering over it.
    EXPECT_EQ(popup.chrome().sbMain.sbPanel1.get_tooltip_text(), "Download complete: " + target);

    // Its status bar shows a running one with its Cancel button.
    dialogs.respond = [&](const ScriptedSaveDialogs::Asked& asked) { return dir.path() + asked.name; };
    popup.pane().Navigate(server.URL("/medium"));
    ASSERT_TRUE(RunUntil([&] { return popup.chrome().sbMain.DownloadItems().size() == 1; }));
    popup.chrome().sbMain.DownloadItems()[0]->cmdCancel.clicked();
    EXPECT_EQ(popup.chrome().sbMain.sbPanel1.get_text(), "Download of medium.bin cancelled");
    EXPECT_TRUE(popup.chrome().sbMain.DownloadItems().empty());
    ASSERT_TRUE(WaitForDownloadsToEnd());
    EXPECT_FALSE(Exists(dir.path() + "medium.bin"));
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
