// Start-up and shut-down of the whole program in this process, with scripted dialogs and
// settings in memory: the splash, the tree load, the main window, and the ordered close.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>

#include "app/QuorvelApplication.h"
#include "app/SecondaryWindowCommands.h"
#include "app/frmSplash.h"
#include "app/frmUnload.h"
#include "browser/DownloadList.h"
#include "common/ErrorCodes.h"
#include "directory/DirectoryFixture.h"
#include "mainwindow/frmMain.h"
#include "platform/DesktopEntry.h"
#include "platform/WindowLifetime.h"
#include "search/frmSearch.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedSaveDialogs.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using test::TempDir;

// The program makes the desktop shortcut on a first start and the uninstaller deletes it: both
// happen in a home of the tests' own, never on the real desktop.
class IsolatedHome : public ::testing::Environment {
public:
    void SetUp() override {
        g_setenv("HOME", home_.path().c_str(), TRUE);
        g_setenv("XDG_CONFIG_HOME", (home_.path() + ".config").c_str(), TRUE);
    }

private:
    TempDir home_;
};
[[maybe_unused]] const auto* const kIsolatedHome = ::testing::AddGlobalTestEnvironment(new IsolatedHome);

bool ShortcutOnDesktop() { return g_file_test((DesktopFolder() + "Quorvel.desktop").c_str(), G_FILE_TEST_EXISTS); }

struct ProgramRun {
    bool mainAliveAfterCloseInNestedLoop = false;
    bool closedDuringNestedLoop = true;
    bool searchOpened = false;
    bool searchGoneAtClose = false;
    bool printDialogShown = false;
    bool shown = false;
    bool closed = false;
    std::size_t nodesAtShow = 0;
    std::string hWndAtShow;
    std::string hWndAtClose;
    bool ended = false;  // by the uninstaller
    bool closedAtEnd = false;
    std::size_t nodesAtClose = 99;
    int status = -1;
    // When the main window was first there: hidden under the splash, its start page already
    // asked for before the tree had loaded. And how often the start page was asked for at all.
    bool firstSeenHiddenUnderSplash = false;
    std::size_t nodesAtFirstSight = 99;
    std::string addressAtFirstSight;
    int startPageRequests = 0;
    bool startPageLoaded = false;
    bool addressSelectedAtShow = true;
    bool shortcutWhenSplashCame = true;
};

// Runs the program over its folder until it ends, closing it through Exit once it is shown, or
// while the modal Preferences window is open, or while another nested loop runs.
enum class CloseFrom {
    Exit,
    Preferences,
    NestedLoop,
    SignalInNestedLoop,
    SignalInPrintDialog,
    Uninstall,
    AfterStartPage,
    SplashComing
};
// AfterStartPage: through Exit once the main window is shown and its start page has loaded.
// SplashComing: the session ends (SIGTERM) as the splash comes, before it has been painted.

bool PrintDialogShown() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        if (window->get_visible() && G_OBJECT_TYPE_NAME(window->gobj()) == std::string("GtkPrintUnixDialog"))
            return true;
    }
    return false;
}

ProgramRun RunProgram(test::TestServices& program, CloseFrom closeFrom = CloseFrom::Exit) {
    QuorvelApplication::Options options;
    options.appId = "org.quorvel.StartupTest";
    options.unique = false;
    ProgramRun run;
    Glib::RefPtr<QuorvelApplication> app;
    options.endProcess = [&] {
        run.ended = true;
        run.closedAtEnd = run.closed;
        app->quit();
    };
    app = QuorvelApplication::create(program.services, options);
    g_remove((DesktopFolder() + "Quorvel.desktop").c_str());
    app->signal_window_added().connect([&](Gtk::Window* window) {
        if (window != app->splash()) return;
        run.shortcutWhenSplashCame = ShortcutOnDesktop();
        if (closeFrom == CloseFrom::SplashComing)
            Glib::signal_idle().connect_once([&app] { app->EndSession(); }, G_PRIORITY_HIGH);
    });
    auto firstSight = Glib::signal_timeout().connect(
        [&] {
            frmMain* main = app->mainWindow();
            if (!main) return true;
            run.firstSeenHiddenUnderSplash = !main->get_visible() && app->splash() && app->splash()->get_visible();
            run.nodesAtFirstSight = main->tree().Count();
            run.addressAtFirstSight = main->parts().wbMain.LocationURL();
            main->parts().wbMain.signal_before_navigate2().connect([&run](const std::string& url) {
                if (url.find("home.htm") != std::string::npos) ++run.startPageRequests;
            });
            main->parts().wbMain.signal_document_complete().connect([&run, closeFrom, main](const std::string&) {
                run.startPageLoaded = true;
                if (run.shown && closeFrom == CloseFrom::AfterStartPage) {
                    Glib::signal_idle().connect_once([main] { main->Unload(); });
                }
            });
            return false;
        },
        1);
    app->signal_main_window_shown().connect([&] {
        run.shown = true;
        frmMain* main = app->mainWindow();
        run.nodesAtShow = main->tree().Count();
        run.hWndAtShow = program.settings.GetSetting(kAppName, kSectionData, kKeyHWnd, "absent");
        int from = 0, to = 0;
        run.addressSelectedAtShow = main->parts().chrome.cmbURL.get_entry()->get_selection_bounds(from, to);
        EXPECT_TRUE(main->get_visible());
        main->Toolbar5_ButtonClick(3);  // "Search Sites"
        frmSearch* search = app->searchWindow().Instance();
        run.searchOpened = search != nullptr && search->get_visible();
        if (closeFrom == CloseFrom::NestedLoop) {
            // A modal loop of the toolkit's (a print dialog) is running when the close comes:
            // the main window must outlive it, as its code is still on the stack.
            auto loop = Glib::MainLoop::create();
            const NestedLoop nested;
            Glib::signal_timeout().connect_once([main] { main->Unload(); }, 100);
            Glib::signal_timeout().connect_once(
                [&run, &app, loop] {
                    run.mainAliveAfterCloseInNestedLoop = run.closed && app->mainWindow() != nullptr;
                    loop->quit();
                },
                800);
            loop->run();
            return;
        }
        if (closeFrom == CloseFrom::SignalInNestedLoop) {
            // An exit asked for (as the uninstaller and --screenshot ask) while a loop that is
            // not a modal window's runs: the close waits for the loop to end.
            auto loop = Glib::MainLoop::create();
            const NestedLoop nested;
            Glib::signal_timeout().connect_once([&app] { app->RequestExit(); }, 100);
            Glib::signal_timeout().connect_once(
                [&run, loop] {
                    run.closedDuringNestedLoop = run.closed;
                    loop->quit();
                },
                600);
            loop->run();
            return;
        }
        if (closeFrom == CloseFrom::Uninstall) {
            main->parts().mnuBar.mnuUninstall.activate();
            return;
        }
        if (closeFrom == CloseFrom::SignalInPrintDialog) {
            // SIGTERM while the print dialog waits: it closes as Cancel, the program as Exit.
            Glib::signal_timeout().connect_once(
                [&run, &app] {
                    run.printDialogShown = PrintDialogShown();
                    app->RequestExit();
                },
                500);
            main->parts().mnuBar.mnuPrint.activate();  // modal until dismissed
            return;
        }
        if (closeFrom == CloseFrom::Preferences) {
            // SIGTERM while Preferences waits for its answer: the close must not wait for it.
            Glib::signal_timeout().connect_once([main] { main->Unload(); }, 300);
            main->Toolbar2_ButtonClick(6);  // "Modify your Preferences": modal until closed
            return;
        }
        if (closeFrom == CloseFrom::AfterStartPage && !run.startPageLoaded) return;
        main->Unload();  // what Exit does
    });
    app->signal_closed().connect([&] {
        run.closed = true;
        run.searchGoneAtClose = app->searchWindow().Instance() == nullptr;
        run.hWndAtClose = program.settings.GetSetting(kAppName, kSectionData, kKeyHWnd, "absent");
        run.nodesAtClose = app->mainWindow()->tree().Count();
    });
    run.status = test::RunToEnd(app);
    if (run.status == 0) run.status = app->exitStatus();
    firstSight.disconnect();
    return run;
}

TEST(Startup, LoadsTheTreeShowsTheMainWindowAndClosesInOrder) {
    test::TestServices program;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int c = 0; c < 3; ++c) {
        entries.emplace_back("Category " + std::to_string(c), "");
        for (int s = 0; s < 150; ++s) entries.emplace_back("http://s" + std::to_string(s) + ".example/", "Site");
    }
    test::WriteDirectory(program.dir, entries);
    program.dir.Write("home.htm", "<HTML><HEAD><TITLE>Home</TITLE></HEAD><BODY>home</BODY></HTML>\r\n");

    const ProgramRun run = RunProgram(program);
    EXPECT_TRUE(run.shown);
    EXPECT_TRUE(run.closed);
    EXPECT_TRUE(run.searchOpened);
    EXPECT_TRUE(run.searchGoneAtClose);  // unloaded with the main window
    EXPECT_EQ(run.nodesAtShow, 453u);
    EXPECT_FALSE(run.hWndAtShow.empty());
    EXPECT_NE(run.hWndAtShow, "absent");
    EXPECT_EQ(run.hWndAtShow.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(run.hWndAtClose, "");
    EXPECT_EQ(run.nodesAtClose, 0u);  // the notice emptied the tree
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(program.dialogs.shown().empty());
    // The installation folder is recorded scrambled.
    const std::string path = program.settings.GetSetting(kAppName, kSectionRegistration, kKeyPath, "");
    EXPECT_FALSE(path.empty());
    EXPECT_NE(path, program.dir.path());
}

// A one-category program folder, run with its own settings and dialogs.
struct SmallProgram : test::TestServices {
    SmallProgram() {
        test::WriteDirectory(dir, {{"A", ""}, {"http://a", "A"}});
        dir.Write("home.htm", "<HTML><HEAD><TITLE>Home</TITLE></HEAD><BODY>home</BODY></HTML>\r\n");
    }
    ProgramRun Run(CloseFrom closeFrom) { return RunProgram(*this, closeFrom); }
};

// The splash comes as early as it can: what start-up writes besides the installation record
// (the desktop entry of a first start, the user's start page) waits until it is up, and a start
// ended before it was painted still leaves the desktop entry.
TEST(Startup, TheSplashComesBeforeTheDesktopEntryIsWritten) {
    for (const CloseFrom closeFrom : {CloseFrom::Exit, CloseFrom::SplashComing}) {
        SmallProgram program;
        const ProgramRun run = program.Run(closeFrom);
        EXPECT_FALSE(run.shortcutWhenSplashCame);
        EXPECT_TRUE(ShortcutOnDesktop());
        EXPECT_EQ(run.shown, closeFrom == CloseFrom::Exit);
        EXPECT_EQ(run.status, 0);
    }
}

TEST(Startup, TheStartPageLoadsUnderTheSplashAndOnlyOnce) {
    // The engine is slower to start than the splash is shown: the page is asked for as soon as
    // the main window exists, hidden, before the tree has loaded; the load itself does not ask again.
    SmallProgram program;
    const ProgramRun run = program.Run(CloseFrom::AfterStartPage);
    EXPECT_TRUE(run.shown);
    EXPECT_TRUE(run.startPageLoaded);
    EXPECT_TRUE(run.firstSeenHiddenUnderSplash);
    EXPECT_EQ(run.nodesAtFirstSight, 0u);
    EXPECT_EQ(run.addressAtFirstSight, "file://" + program.dir.path() + "home.htm");
    EXPECT_EQ(run.startPageRequests, 1);
    // Its address, there before the window, is not selected when the window takes the focus.
    EXPECT_FALSE(run.addressSelectedAtShow);
    EXPECT_EQ(run.status, 0);
}

TEST(Startup, ClosingWhilePreferencesIsOpenEndsTheProgram) {
    SmallProgram program;
    const ProgramRun run = program.Run(CloseFrom::Preferences);
    EXPECT_TRUE(run.closed);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.hWndAtClose, "");
    // Closing Preferences any way stores the choice it shows.
    EXPECT_EQ(program.settings.GetSetting(kAppName, kSectionData, kKeyHP, "absent"), "True");
}

TEST(Startup, ClosingInsideANestedLoopKeepsTheMainWindowUntilTheLoopEnds) {
    SmallProgram program;
    const ProgramRun run = program.Run(CloseFrom::NestedLoop);
    EXPECT_TRUE(run.closed);
    EXPECT_TRUE(run.mainAliveAfterCloseInNestedLoop);
    EXPECT_EQ(run.status, 0);
}

TEST(Startup, AnExitAskedForInANestedLoopClosesOnceTheLoopHasEnded) {
    SmallProgram program;
    const ProgramRun run = program.Run(CloseFrom::SignalInNestedLoop);
    EXPECT_FALSE(run.closedDuringNestedLoop);
    EXPECT_TRUE(run.closed);
    EXPECT_EQ(run.hWndAtClose, "");
    EXPECT_EQ(run.status, 0);
}

TEST(Startup, UninstallAnsweredNoEndsAtOnceWithoutTheShutDownNotice) {
    SmallProgram program;
    program.dialogs.AnswerMsgBox(MsgResult::No);
    const ProgramRun run = program.Run(CloseFrom::Uninstall);
    EXPECT_TRUE(run.ended);
    EXPECT_FALSE(run.closedAtEnd);
    EXPECT_FALSE(run.closed);
    EXPECT_TRUE(ShortcutOnDesktop());
    ASSERT_EQ(program.dialogs.shown().size(), 1u);
    EXPECT_EQ(program.dialogs.shown()[0].title, "Uninstall");
}

TEST(Startup, UninstallAnsweredYesRunsTheShutDownSequenceBeforeEnding) {
    SmallProgram program;
    program.dialogs.AnswerMsgBox(MsgResult::Yes);
    const ProgramRun run = program.Run(CloseFrom::Uninstall);
    EXPECT_TRUE(run.ended);
    EXPECT_TRUE(run.closedAtEnd);
    EXPECT_FALSE(ShortcutOnDesktop());
    EXPECT_EQ(run.hWndAtClose, "");
    EXPECT_EQ(run.nodesAtClose, 0u);                // the notice emptied the tree
    EXPECT_EQ(program.dialogs.shown().size(), 1u);  // no other message, though no remover is there
}

TEST(Startup, ADownloadStillRunningWhenTheProgramEndsLeavesNoPartialFile) {
    SmallProgram program;
    TempDir saves;
    const std::string target = saves.path() + "big.bin";
    test::LoopbackServer server([](const test::LoopbackServer::Request&) {
        test::LoopbackServer::Response r;
        r.contentType = "application/octet-stream";
        r.headers = {{"Content-Disposition", "attachment; filename=\"big.bin\""}};
        r.body = std::string(64 * 1024 * 100, 'b');
        r.chunk = 64 * 1024;
        r.chunkDelay = std::chrono::milliseconds(300);
        return r;
    });
    ScriptedSaveDialogs answers;
    answers.respond = [&](const ScriptedSaveDialogs::Asked&) { return target; };

    QuorvelApplication::Options options;
    options.appId = "org.quorvel.StartupTestDownload";
    options.unique = false;
    options.saveDialogs = &answers;
    auto app = QuorvelApplication::create(program.services, options);
    bool receiving = false;
    sigc::connection poll;
    app->signal_main_window_shown().connect([&] {
        webkit_web_view_download_uri(app->mainWindow()->parts().wbMain.view(), server.URL("/big").c_str());
        // Once the file is being written, the user closes the program.
        poll = Glib::signal_timeout().connect(
            [&] {
                if (std::filesystem::is_empty(saves.path())) return true;
                receiving = true;
                app->RequestExit();
                return false;
            },
            50);
    });
    EXPECT_EQ(test::RunToEnd(app), 0);
    poll.disconnect();
    EXPECT_TRUE(receiving);
    EXPECT_TRUE(std::filesystem::is_empty(saves.path()));
    ASSERT_NE(app->downloads(), nullptr);
    EXPECT_EQ(app->downloads()->Running(), 0u);
}

TEST(Startup, ASignalDuringThePrintDialogCancelsItAndCloses) {
    SmallProgram program;
    const ProgramRun run = program.Run(CloseFrom::SignalInPrintDialog);
    EXPECT_TRUE(run.printDialogShown);
    EXPECT_TRUE(run.closed);
    EXPECT_EQ(run.hWndAtClose, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(PrintDialogShown());
}

TEST(Startup, ABrokenDirectoryEndsTheProgramWithTheTreeLoadError) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        enum { None, Written, NoFiles } files;
        int number;
    };
    const Case cases[] = {
        {"missing files", {}, Case::None, errors::kFileNotFound},
        {"site first", {{"http://a", "A"}}, Case::Written, errors::kElementNotFound},
        {"duplicate", {{"A", ""}, {"A", ""}}, Case::Written, errors::kKeyNotUnique},
        // Would block in open() or read until memory runs out.
        {"a FIFO and /dev/zero", {}, Case::NoFiles, errors::kFileAccess},
    };
    for (const auto& c : cases) {
        test::TestServices program;
        if (c.files == Case::Written) test::WriteDirectory(program.dir, c.entries);
        if (c.files == Case::NoFiles) {
            ASSERT_EQ(mkfifo((program.dir.path() + "Links1.dat").c_str(), 0600), 0);
            ASSERT_EQ(symlink("/dev/zero", (program.dir.path() + "Links2.dat").c_str()), 0);
        }
        const ProgramRun run = RunProgram(program);
        EXPECT_FALSE(run.shown) << c.name;
        EXPECT_EQ(run.status, QuorvelApplication::kExitStartupFailed) << c.name;
        ASSERT_EQ(program.dialogs.shown().size(), 1u) << c.name;
        EXPECT_EQ(program.dialogs.shown()[0].title, "QVL: TreeLoad Error");
        EXPECT_EQ(program.dialogs.shown()[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(program.dialogs.shown()[0].text.rfind(std::to_string(c.number) + " : ", 0), 0u)
            << program.dialogs.shown()[0].text;
    }
}

TEST(Startup, AFailedInstallRecordEndsTheProgramWithTheRegError) {
    test::TestServices program;
    test::WriteDirectory(program.dir, {{"A", ""}});
    program.settings.FailWrites(true);
    const ProgramRun run = RunProgram(program);
    EXPECT_FALSE(run.shown);
    EXPECT_EQ(run.status, QuorvelApplication::kExitStartupFailed);
    ASSERT_EQ(program.dialogs.shown().size(), 1u);
    EXPECT_EQ(program.dialogs.shown()[0].title, "QVL: REG ERROR");
    EXPECT_EQ(program.dialogs.shown()[0].text.rfind("75 : ", 0), 0u);
}

// The user's start page cannot be made from the default (here a file stands where its folder
// would go): the program starts, and says so over the main window, after it is shown.
TEST(Startup, AStartPageThatCannotBeMadeIsToldAndTheProgramGoesOn) {
    SmallProgram program;
    TempDir user;
    user.Write("quorvel", "not a folder");
    program.services.homeFolder = user.path() + "quorvel/";
    const ProgramRun run = RunProgram(program);
    EXPECT_TRUE(run.shown);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(program.dialogs.shown().size(), 1u);
    EXPECT_EQ(program.dialogs.shown()[0].title, "Home Page Not Saved");
    EXPECT_EQ(program.dialogs.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_NE(program.dialogs.shown()[0].text.find(user.path() + "quorvel/"), std::string::npos)
        << program.dialogs.shown()[0].text;
}

// A start page that is no file: a link to /dev/zero was offered as a download at every start,
// and the engine waited on a FIFO for ever. Both are refused as the editor refuses them ("Home
// Page Not Read"): at start, once the window is shown, and by Home in the main window and in a
// secondary one. Nothing is ever offered to save.
TEST(Startup, AStartPageThatIsNoFileIsRefusedAndNeverOfferedAsADownload) {
    struct Case {
        const char* what;
        std::function<int(const std::string&)> make;
    };
    const Case cases[] = {
        {"a link to /dev/zero", [](const std::string& path) { return symlink("/dev/zero", path.c_str()); }},
        {"a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0600); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallProgram program;
        const std::string page = program.dir.path() + "home.htm";
        std::filesystem::remove(page);
        ASSERT_EQ(c.make(page), 0);
        ScriptedSaveDialogs offers;
        Services& services = program.services;
        QuorvelApplication::Options options;
        options.appId = "org.quorvel.StartupTestNoFile";
        options.unique = false;
        options.saveDialogs = &offers;
        auto app = QuorvelApplication::create(services, options);
        std::size_t toldAtShow = 0;
        std::optional<std::string> secondaryHome = "not asked";
        std::string shownAddress;
        app->signal_main_window_shown().connect([&] {
            toldAtShow = program.dialogs.shown().size();
            frmMain* main = app->mainWindow();
            main->Toolbar3_ButtonClick(7);  // Home, with the personal page chosen
            SearchWindowSlot search;
            SecondaryWindowCommands secondary(services, search,
                                              {.mainWindow = [] { return nullptr; },
                                               .windows = [] { return nullptr; },
                                               .secondaryWindows = [] { return nullptr; },
                                               .mayEnd = [] { return true; }});
            secondaryHome = secondary.HomeAddress();
            shownAddress = main->parts().wbMain.LocationURL();
            main->Unload();
        });
        EXPECT_EQ(test::RunToEnd(app), 0);
        EXPECT_EQ(toldAtShow, 1u);
        ASSERT_EQ(program.dialogs.shown().size(), 3u);
        for (const auto& told : program.dialogs.shown()) {
            EXPECT_EQ(told.title, "Home Page Not Read");
            EXPECT_NE(told.text.find(page), std::string::npos) << told.text;
            EXPECT_NE(told.text.find("not a regular file"), std::string::npos) << told.text;
        }
        EXPECT_FALSE(secondaryHome.has_value());  // the secondary window stays where it is
        EXPECT_EQ(shownAddress.find("home.htm"), std::string::npos) << shownAddress;
        EXPECT_TRUE(offers.asked.empty());
    }
}

// The engine ends the program when its sandbox cannot start, so the sandbox is tried first: while
// the splash shows (the splash does not wait for it), and before anything makes a web view. A
// sandbox that cannot start ends the start with a message; no window is made without it. Nor after
// the session has ended while the trial ran.
TEST(Startup, TheSandboxIsTriedUnderTheSplashBeforeAnyWebView) {
    enum class Outcome { Starts, CannotStart, SessionEndsMeanwhile };
    for (const Outcome outcome : {Outcome::Starts, Outcome::CannotStart, Outcome::SessionEndsMeanwhile}) {
        const bool starts = outcome != Outcome::CannotStart;
        SCOPED_TRACE(outcome == Outcome::Starts        ? "the sandbox starts"
                     : outcome == Outcome::CannotStart ? "the sandbox cannot start"
                                                       : "the session ends meanwhile");
        SmallProgram program;
        test::RecordingLauncher& launcher = program.launcher;
        launcher.holdSandboxAnswer = true;
        QuorvelApplication::Options options;
        options.appId = "org.quorvel.StartupTestSandbox";
        options.unique = false;
        auto app = QuorvelApplication::create(program.services, options);
        bool paintedWhileTrying = false;
        bool windowBeforeAnswer = false;
        bool windowAfterEnd = false;
        bool shown = false;
        sigc::connection painted;
        auto sawSplash = Glib::signal_timeout().connect(
            [&] {
                frmSplash* splash = app->splash();
                if (!splash) return true;
                painted = splash->signal_draw().connect(
                    [&](const Cairo::RefPtr<Cairo::Context>&) {
                        painted.disconnect();
                        paintedWhileTrying = static_cast<bool>(launcher.sandboxAnswer);
                        // Past the turn in which the main window would be made after the splash's
                        // first paint: still none, until the trial answers.
                        Glib::signal_idle().connect_once(
                            [&] {
                                windowBeforeAnswer = app->mainWindow() != nullptr;
                                if (outcome == Outcome::SessionEndsMeanwhile) app->EndSession();
                                auto answer = std::exchange(launcher.sandboxAnswer, nullptr);
                                answer(starts ? Ok() : Status(Error{75, "bwrap: Can't mount proc"}));
                                windowAfterEnd =
                                    outcome == Outcome::SessionEndsMeanwhile && app->mainWindow() != nullptr;
                            },
                            Glib::PRIORITY_LOW);
                        return false;
                    },
                    true);
                splash->queue_draw();
                return false;
            },
            1);
        app->signal_main_window_shown().connect([&] {
            shown = true;
            app->mainWindow()->Unload();
        });
        const int status = test::RunToEnd(app);
        sawSplash.disconnect();
        EXPECT_EQ(launcher.sandboxTrials, 1);
        EXPECT_TRUE(paintedWhileTrying);
        EXPECT_FALSE(windowBeforeAnswer);
        EXPECT_EQ(shown, outcome == Outcome::Starts);
        if (outcome == Outcome::SessionEndsMeanwhile) {
            EXPECT_EQ(status, 0);
            EXPECT_FALSE(windowAfterEnd);
            EXPECT_TRUE(program.dialogs.shown().empty());
        } else if (starts) {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(program.dialogs.shown().empty());
        } else {
            EXPECT_EQ(app->exitStatus(), QuorvelApplication::kExitStartupFailed);
            EXPECT_EQ(app->mainWindow(), nullptr);
            ASSERT_EQ(program.dialogs.shown().size(), 1u);
            EXPECT_EQ(program.dialogs.shown()[0].title, "Error Loading Program");
            EXPECT_NE(program.dialogs.shown()[0].text.find("bwrap: Can't mount proc"), std::string::npos)
                << program.dialogs.shown()[0].text;
        }
    }
}

// The session ends in the moment a screenshot run gives the window to paint before its picture:
// nothing of that run is left to fire once the program has gone. No picture is written later,
// and the ended program is never touched (the sanitizer build sees a timer that would).
TEST(Startup, AScreenshotRunEndedBeforeItsPictureLeavesNothingBehind) {
    SmallProgram program;
    QuorvelApplication::Options options;
    options.appId = "org.quorvel.StartupTestScreenshotEnded";
    options.unique = false;
    options.screenshot = program.dir.path() + "shot.png";
    auto app = QuorvelApplication::create(program.services, options);
    bool ended = false;
    sigc::connection loaded;
    app->signal_main_window_shown().connect([&] {
        // The picture is due a moment after the start page has loaded, which it may have by now.
        WebBrowser& browser = app->mainWindow()->parts().wbMain;
        auto end = [&] {
            ended = true;
            app->EndSession();
        };
        if (browser.HasShownAPage() && !browser.Busy()) {
            end();
        } else {
            loaded = app->mainWindow()->signal_page_loaded().connect([&, end](const std::string&) {
                loaded.disconnect();
                end();
            });
        }
    });
    EXPECT_EQ(test::RunToEnd(app), 0);
    ASSERT_TRUE(ended);
    app.reset();
    test::RunFor(std::chrono::milliseconds(1500));
    EXPECT_FALSE(g_file_test(options.screenshot.c_str(), G_FILE_TEST_EXISTS));
}

TEST(Splash, ShowsTheVersionWithoutLeadingZeros) {
    EXPECT_EQ(frmSplash::VersionText(1, 4, 5), "Version 1.4.5");
    EXPECT_EQ(frmSplash::VersionText(10, 0, 12), "Version 10.0.12");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST(ShutdownNotice, EmptiesTheTreeFromTheEndPausingEveryHundredNodes) {
    auto app = Gtk::Application::create("org.quorvel.NoticeTest", Gio::APPLICATION_NON_UNIQUE);
    DirectoryTree tree;
    for (int c = 0; c < 10; ++c) {
        tree.AddCategory("C" + std::to_string(c));
        for (int s = 0; s < 24; ++s) tree.AddSite("S", "http://s");
    }
    ASSERT_EQ(tree.Count(), 250u);
    frmUnload notice;
    EXPECT_EQ(notice.parts().Label1.get_text(), "Please be patient as Quorvel safely closes down.");
    EXPECT_EQ(notice.get_title(), " ");
    bool done = false;
    notice.Run(tree, [&] { done = true; });
    // Each turn of the main loop sees the tree whole, then at a pause: 200, 100, then empty.
    std::vector<std::size_t> pauses{tree.Count()};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        Glib::MainContext::get_default()->iteration(true);
        if (pauses.back() != tree.Count()) pauses.push_back(tree.Count());
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(pauses, (std::vector<std::size_t>{250, 200, 100, 0}));
    EXPECT_FALSE(notice.get_visible());
}

}  // namespace
}  // namespace quorvel
