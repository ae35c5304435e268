// Downloads when windows close and the program ends, in the whole program: the user is asked
// before the program's end cancels them, the end of the session cancels them without a word, and
// a window that closes hands its downloads to a window still open.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/QuorvelApplication.h"
#include "app/TerminationSignals.h"
#include "browser/DownloadList.h"
#include "browser/SecondaryWindows.h"
#include "directory/DirectoryFixture.h"
#include "mainwindow/frmMain.h"
#include "platform/WindowLifetime.h"
#include "support/KeyPress.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"
#include "support/ScriptedSaveDialogs.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;
using test::RunUntil;

constexpr std::size_t kPiece = 64 * 1024;

LoopbackServer::Response Serve(const LoopbackServer::Request& request) {
    LoopbackServer::Response r;
    if (request.path == "/slow" || request.path == "/medium") {
        const bool slow = request.path == "/slow";
        r.contentType = "application/octet-stream";
        r.headers = {
            {"Content-Disposition", std::string("attachment; filename=\"") + (slow ? "slow" : "medium") + ".bin\""}};
        r.body = std::string(kPiece * (slow ? 100 : 12), 'd');
        r.chunk = kPiece;
        r.chunkDelay = slow ? 400ms : 250ms;
    } else {
        r.body = "<title>Popup</title>popup";
    }
    return r;
}

const char* const kQuestion = "1 download is still running. Quit and cancel it?";

// The program over a one-category directory whose start page opens a page of the server in a new
// window; downloads are saved into saves, where "slow.bin" holds an old file to replace.
class DownloadsAtEnd : public ::testing::Test, protected test::TestServices {
protected:
    DownloadsAtEnd() {
        test::WriteDirectory(dir, {{"A", ""}});
        dir.Write("home.htm", "<HTML><HEAD><TITLE>Home</TITLE></HEAD><BODY><a id=\"w\" href=\"" + server.URL("/popup") +
                                  "\" target=\"_blank\">popup</a></BODY></HTML>\r\n");
        saves.Write("slow.bin", "the old file");
        answers.respond = [this](const ScriptedSaveDialogs::Asked& asked) { return saves.path() + asked.name; };
    }

    // Runs the program until it ends; script runs once the start page is shown, with the main
    // loop running, and its last step ends the program (or leaves that to the deadline).
    int Run(const std::function<void(QuorvelApplication&)>& script) {
        TerminationSignals signals;
        QuorvelApplication::Options options;
        options.appId = "org.quorvel.DownloadsAtEndTest";
        options.unique = false;
        options.saveDialogs = &answers;
        auto app = QuorvelApplication::create(services, options);
        signals.SetHandler([&app] { app->EndSession(); });
        app->signal_main_window_shown().connect([&] {
            Glib::signal_idle().connect_once([&] {
                frmMain* main = app->mainWindow();
                ASSERT_TRUE(RunUntil(
                    [main] { return !main->parts().wbMain.Busy() && main->parts().wbMain.DocumentTitle() == "Home"; }));
                script(*app.get());
            });
        });
        const int status = test::RunToEnd(app, 60s);
        downloadsLeft = app->downloads() ? app->downloads()->Running() : 99;
        RunDeferredNow();
        return status;
    }

    // Starts a download in the window of pane and waits until its data arrives there.
    static void StartDownload(BrowserPane& pane, const std::string& url) {
        webkit_web_view_download_uri(pane.browser().view(), url.c_str());
        ASSERT_TRUE(
            RunUntil([&] { return !pane.downloads().Shown().empty() && pane.downloads().Shown()[0].percent > 0; }));
    }

    // Opens the start page's new window and waits until it shows its page.
    static frmBrows* OpenPopup(QuorvelApplication& app) {
        webkit_web_view_evaluate_javascript(app.mainWindow()->parts().wbMain.view(),
                                            "document.getElementById('w').click()", -1, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
        SecondaryWindows& secondary = *app.secondaryWindows();
        EXPECT_TRUE(RunUntil([&] {
            return secondary.Count() == 1 && secondary.Newest()->get_visible() &&
                   secondary.Newest()->browser().DocumentTitle() == "Popup" && !secondary.Newest()->browser().Busy();
        }));
        return secondary.Count() == 1 ? secondary.Newest() : nullptr;
    }

    // The questions asked so far.
    std::vector<std::string> Questions() const {
        std::vector<std::string> texts;
        for (const auto& shown : dialogs.shown()) texts.push_back(shown.text);
        return texts;
    }

    // What the download folder holds once the program has ended: the old file, whole, alone.
    void ExpectNothingLeftButTheOldFile() {
        EXPECT_EQ(downloadsLeft, 0u);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(saves.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"slow.bin"});
        EXPECT_EQ(saves.Read("slow.bin"), "the old file");
    }

    LoopbackServer server{&Serve};
    test::TempDir saves;
    ScriptedSaveDialogs answers;
    std::size_t downloadsLeft = 99;
};

TEST_F(DownloadsAtEnd, QuittingAsksFirstAndCancelKeepsTheDownloadRunning) {
    bool keptRunning = false;
    EXPECT_EQ(Run([&](QuorvelApplication& app) {
                  frmMain& main = *app.mainWindow();
                  StartDownload(main.pane(), server.URL("/slow"));
                  // Ctrl+Q, answered Cancel: nothing ends.
                  dialogs.AnswerMsgBox(MsgResult::Cancel);
                  test::PressKey(main, GDK_KEY_q, GDK_CONTROL_MASK);
                  ASSERT_EQ(dialogs.shown().size(), 1u);
                  EXPECT_EQ(dialogs.shown()[0].text, kQuestion);
                  EXPECT_EQ(dialogs.shown()[0].buttons, MsgButtons::OKCancel);
                  EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Question);
                  // Exit, answered Cancel: the window stays, and so does the download.
                  dialogs.AnswerMsgBox(MsgResult::Cancel);
                  main.parts().mnuBar.mnuExit.activate();
                  test::RunPending();
                  keptRunning = main.get_visible() && !main.Unloading() && app.downloads()->Running() == 1 &&
                                main.parts().sbMain.DownloadItems().size() == 1;
                  // Ctrl+Q, answered OK: the program ends, and the download with it.
                  dialogs.AnswerMsgBox(MsgResult::OK);
                  test::PressKey(main, GDK_KEY_q, GDK_CONTROL_MASK);
              }),
              0);
    EXPECT_TRUE(keptRunning);
    EXPECT_EQ(Questions(), (std::vector<std::string>{kQuestion, kQuestion, kQuestion}));
    ExpectNothingLeftButTheOldFile();
}

TEST_F(DownloadsAtEnd, ClosingTheLastWindowAsksFirstAndAnotherWindowTakesTheDownloadsOver) {
    bool shownInPopup = false, popupKept = false;
    std::size_t questionsWhileMainClosed = 99;
    EXPECT_EQ(Run([&](QuorvelApplication& app) {
                  frmMain& main = *app.mainWindow();
                  StartDownload(main.pane(), server.URL("/slow"));
                  frmBrows* popup = OpenPopup(app);
                  ASSERT_NE(popup, nullptr);
                  // The main window closes without a question: the program goes on in the popup,
                  // which shows the download from now on.
                  main.parts().mnuBar.mnuExit.activate();
                  ASSERT_TRUE(RunUntil([&] { return app.mainWindow() == nullptr; }));
                  questionsWhileMainClosed = dialogs.shown().size();
                  StatusBar& bar = popup->chrome().sbMain;
                  shownInPopup =
                      bar.DownloadItems().size() == 1 &&
                      bar.DownloadItems()[0]->cmdCancel.get_tooltip_text() == "Cancel the download of slow.bin";
                  // The popup is the last window: Cancel keeps it open.
                  dialogs.AnswerMsgBox(MsgResult::Cancel);
                  popup->parts().mnuExit.activate();
                  popupKept =
                      app.secondaryWindows()->IsOpen(popup) && popup->get_visible() && app.downloads()->Running() == 1;
                  dialogs.AnswerMsgBox(MsgResult::OK);
                  test::PressKey(*popup, GDK_KEY_w, GDK_CONTROL_MASK);
              }),
              0);
    EXPECT_EQ(questionsWhileMainClosed, 0u);
    EXPECT_TRUE(shownInPopup);
    EXPECT_TRUE(popupKept);
    EXPECT_EQ(Questions(), (std::vector<std::string>{kQuestion, kQuestion}));
    ExpectNothingLeftButTheOldFile();
}

TEST_F(DownloadsAtEnd, TheEndOfTheSessionCancelsWithoutAQuestion) {
    EXPECT_EQ(Run([&](QuorvelApplication& app) {
                  StartDownload(app.mainWindow()->pane(), server.URL("/slow"));
                  kill(getpid(), SIGTERM);
              }),
              0);
    EXPECT_TRUE(dialogs.shown().empty());
    ExpectNothingLeftButTheOldFile();
}

TEST_F(DownloadsAtEnd, ADownloadOfAClosedWindowGoesOnInTheMainWindowToItsEnd) {
    std::string itemShown, ended;
    EXPECT_EQ(Run([&](QuorvelApplication& app) {
                  frmMain& main = *app.mainWindow();
                  frmBrows* popup = OpenPopup(app);
                  ASSERT_NE(popup, nullptr);
                  StartDownload(popup->pane(), server.URL("/medium"));
                  popup->parts().mnuExit.activate();
                  ASSERT_FALSE(app.secondaryWindows()->IsOpen(popup));
                  StatusBar& bar = main.parts().sbMain;
                  ASSERT_TRUE(RunUntil([&] { return bar.DownloadItems().size() == 1; }));
                  itemShown = bar.DownloadItems()[0]->cmdCancel.get_tooltip_text();
                  ASSERT_TRUE(RunUntil([&] { return app.downloads()->Running() == 0; }));
                  ended = bar.sbPanel1.get_text();
                  EXPECT_TRUE(bar.DownloadItems().empty());
                  app.RequestExit();
              }),
              0);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(itemShown, "Cancel the download of medium.bin");
    EXPECT_EQ(ended, "Download complete: " + saves.path() + "medium.bin");
    EXPECT_EQ(saves.Read("medium.bin"), std::string(kPiece * 12, 'd'));
}

}  // namespace
}  // namespace quorvel
