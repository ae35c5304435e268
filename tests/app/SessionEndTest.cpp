// The end of the session (SIGTERM, SIGHUP, SIGINT) in the whole program, with real dialogs: it
// ends the program whatever is open, each box and modal window answering as its Cancel or No,
// and the secondary windows that Exit leaves open closing too.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>

#include "about/frmAbout.h"
#include "app/QuorvelApplication.h"
#include "app/TerminationSignals.h"
#include "browser/DownloadList.h"
#include "browser/EditCommands.h"
#include "browser/SecondaryWindows.h"
#include "directory/DirectoryFixture.h"
#include "mainwindow/frmMain.h"
#include "platform/GtkDialogs.h"
#include "platform/WindowLifetime.h"
#include "preferences/frmPreferences.h"
#include "search/frmSearch.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"
#include "support/RecordingLauncher.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using Clock = std::chrono::steady_clock;

// The print command of the About box, which has not reported yet; or which reports failure from
// the main loop, as the real one does.
class PrintLauncher : public test::RecordingLauncher {
public:
    std::optional<Error> failLater;

    std::unique_ptr<PendingPrint> PrintTextFile(const std::string& path, PrintDone done) override {
        prints.push_back(path);
        auto pending = std::make_unique<Pending>();
        if (failLater) {
            Glib::signal_idle().connect_once([alive = pending->alive, done, error = *failLater] {
                if (*alive) done(error);
            });
        }
        return pending;
    }

private:
    struct Pending : PendingPrint {
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
        ~Pending() override { *alive = false; }
    };
};

template <typename T>
T* Shown(const std::string& title = "") {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        auto* window = dynamic_cast<T*>(w);
        if (window && window->get_mapped() && (title.empty() || window->get_title() == title)) return window;
    }
    return nullptr;
}

bool ShownOfType(const std::string& type) {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        if (w->get_mapped() && G_OBJECT_TYPE_NAME(w->gobj()) == type) return true;
    }
    return false;
}

bool AnyWindowShown() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        if (w->get_visible() && w->get_type_hint() != Gdk::WINDOW_TYPE_HINT_TOOLTIP) return true;
    }
    return false;
}

void Click(WebBrowser& browser, const std::string& id) {
    const std::string script = "document.getElementById('" + id + "').click()";
    webkit_web_view_evaluate_javascript(browser.view(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

bool StartPageShown(frmMain* main) {
    return main && main->get_visible() && !main->parts().wbMain.Busy() &&
           main->parts().wbMain.DocumentTitle() == "Home";
}

struct Ending {
    int status = -1;
    bool closed = false;  // the main window's shut-down sequence ran
    std::string hWndAtEnd;
    bool signalSent = false;
    // What the program still held once it had ended.
    std::size_t secondaryWindows = 99;
    bool searchWindow = true;
    std::size_t downloads = 99;
};

// The program over a one-site directory whose start page links to a page in a new window, with
// real message boxes. A case opens what it needs from the shown main window (often a modal
// window, which does not return), and says when the signal is due.
class SessionEnd : public ::testing::Test, protected test::BasicTestServices<GtkDialogs, PrintLauncher> {
protected:
    struct Case {
        const char* name;
        std::function<void(QuorvelApplication&)> open;
        std::function<bool(QuorvelApplication&)> due;
        int signal = SIGTERM;
    };

    SessionEnd() {
        test::WriteDirectory(dir, {{"A", ""}, {"http://a", "A"}});
        dir.Write("home.htm",
                  "<HTML><HEAD><TITLE>Home</TITLE></HEAD><BODY>"
                  "<a id=\"w\" href=\"popup.htm\" target=\"_blank\">popup</a></BODY></HTML>\r\n");
        dir.Write("popup.htm", "<title>Popup</title>popup");
        dir.Write("readme.txt", "Read me.\r\n");
    }
    void TearDown() override { AllowModalLoops(); }

    // Runs the program until it ends; the signal goes once the case's window is up.
    Ending Run(const Case& c) {
        TerminationSignals signals;
        QuorvelApplication::Options options;
        options.appId = "org.quorvel.SessionEndTest";
        options.unique = false;
        auto app = QuorvelApplication::create(services, options);
        signals.SetHandler([&app] { app->EndSession(); });
        Ending ending;
        sigc::connection poll, rescue;
        app->signal_main_window_shown().connect([&] {
            poll = Glib::signal_timeout().connect(
                [&] {
                    if (!c.due(*app.get())) return true;
                    ending.signalSent = true;
                    kill(getpid(), c.signal);
                    return false;
                },
                20);
            // A window that the end of the session left open would keep the program for ever:
            // past the deadline the case fails and its modal windows are answered.
            const auto deadline = Clock::now() + std::chrono::seconds(40);
            rescue = Glib::signal_timeout().connect(
                [&, deadline] {
                    if (Clock::now() < deadline) return true;
                    ADD_FAILURE() << c.name << ": the program did not end";
                    CancelModalLoops();
                    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
                        if (auto* dialog = dynamic_cast<Gtk::Dialog*>(w); dialog && dialog->get_visible())
                            dialog->response(Gtk::RESPONSE_CANCEL);
                    }
                    app->RequestExit();
                    return false;
                },
                100);
            c.open(*app.get());
        });
        app->signal_closed().connect([&] {
            ending.closed = true;
            ending.hWndAtEnd = settings.GetSetting(kAppName, kSectionData, kKeyHWnd, "absent");
        });
        ending.status = test::RunToEnd(app, std::chrono::seconds(60));
        if (ending.status == 0) ending.status = app->exitStatus();
        ending.secondaryWindows = app->secondaryWindows() ? app->secondaryWindows()->Count() : 0;
        ending.searchWindow = app->searchWindow().Instance() != nullptr;
        ending.downloads = app->downloads() ? app->downloads()->Running() : 0;
        poll.disconnect();
        rescue.disconnect();
        AllowModalLoops();  // after a rescue
        return ending;
    }

    Ending Expect(const Case& c) {
        const Ending ending = Run(c);
        EXPECT_TRUE(ending.signalSent) << c.name;
        EXPECT_EQ(ending.status, 0) << c.name;
        EXPECT_TRUE(ending.closed) << c.name;
        EXPECT_EQ(ending.hWndAtEnd, "") << c.name;
        EXPECT_EQ(ending.secondaryWindows, 0u) << c.name;
        EXPECT_FALSE(ending.searchWindow) << c.name;
        RunDeferredNow();
        EXPECT_FALSE(AnyWindowShown()) << c.name;
        return ending;
    }
};

TEST_F(SessionEnd, ClosesEveryModalWindowAsItsCancel) {
    const auto menu = [](Gtk::MenuItem MainMenuBar::*item) {
        return [item](QuorvelApplication& app) { (app.mainWindow()->parts().mnuBar.*item).activate(); };
    };
    const Case cases[] = {
        {"the Open dialog", menu(&MainMenuBar::mnuOpen),
         [](QuorvelApplication&) { return Shown<Gtk::FileChooserDialog>(kOpenDialogTitle) != nullptr; }},
        {"the About box", menu(&MainMenuBar::mnuAbout),
         [](QuorvelApplication&) { return Shown<frmAbout>() != nullptr; }},
        {"the About box's print", menu(&MainMenuBar::mnuAbout),
         [this](QuorvelApplication&) {
             frmAbout* about = Shown<frmAbout>();
             if (about && launcher.prints.empty()) about->parts().cmdPrint.clicked();
             return !launcher.prints.empty();
         }},
        {"Preferences", menu(&MainMenuBar::mnuPreferences),
         [](QuorvelApplication&) { return Shown<frmPreferences>() != nullptr; }},
        {"the print dialog", menu(&MainMenuBar::mnuPrint),
         [](QuorvelApplication&) { return ShownOfType("GtkPrintUnixDialog"); }},
    };
    for (const Case& c : cases) Expect(c);

    // A message box over the About box: the print could not be started.
    launcher.failLater = Error{1, "lp: not found"};
    launcher.prints.clear();
    Expect({"a message box over the About box", menu(&MainMenuBar::mnuAbout), [this](QuorvelApplication&) {
                frmAbout* about = Shown<frmAbout>();
                if (about && launcher.prints.empty()) about->parts().cmdPrint.clicked();
                return Shown<Gtk::MessageDialog>() != nullptr;
            }});
}

TEST_F(SessionEnd, ClosesTheSaveDialogAndItsReplaceQuestionAsCancel) {
    // The site's file exists already in the download folder.
    const std::string name = "session-end-" + std::to_string(getpid()) + ".bin";
    const std::string existing = DownloadFolder() + name;
    ASSERT_TRUE(g_file_set_contents(existing.c_str(), "KEEP", -1, nullptr));
    test::LoopbackServer server([&name](const test::LoopbackServer::Request&) {
        test::LoopbackServer::Response r;
        r.contentType = "application/octet-stream";
        r.headers = {{"Content-Disposition", "attachment; filename=\"" + name + "\""}};
        r.body = "NEW";
        return r;
    });
    const auto download = [&server](QuorvelApplication& app) {
        webkit_web_view_download_uri(app.mainWindow()->parts().wbMain.view(), server.URL("/file").c_str());
    };
    const auto chooser = [] { return Shown<Gtk::FileChooserDialog>("Save File"); };
    EXPECT_EQ(Expect({"the save dialog", download, [&chooser](QuorvelApplication&) { return chooser() != nullptr; }})
                  .downloads,
              0u);

    bool saved = false;
    const Ending replacing =
        Expect({"the save dialog's question whether to replace the file", download, [&](QuorvelApplication&) {
                    Gtk::FileChooserDialog* dialog = chooser();
                    if (!dialog) return false;
                    // Save, once the chooser is in its folder: the name is taken.
                    if (!saved && !dialog->get_current_folder().empty()) {
                        dialog->response(Gtk::RESPONSE_ACCEPT);
                        saved = true;
                    }
                    auto* question = Shown<Gtk::MessageDialog>();
                    return question && question->get_transient_for() == dialog;
                }});
    EXPECT_EQ(replacing.downloads, 0u);
    gchar* kept = nullptr;
    EXPECT_TRUE(g_file_get_contents(existing.c_str(), &kept, nullptr, nullptr));
    EXPECT_STREQ(kept, "KEEP");
    g_free(kept);
    g_unlink(existing.c_str());
}

TEST_F(SessionEnd, ClosesTheSecondaryWindowsThatExitLeavesOpen) {
    // Each step waits for the one before; the signal is due after the last.
    bool clicked = false;
    const auto popupShown = [&clicked](QuorvelApplication& app) {
        if (!clicked && StartPageShown(app.mainWindow())) {
            Click(app.mainWindow()->parts().wbMain, "w");
            clicked = true;
        }
        SecondaryWindows* secondary = app.secondaryWindows();
        return secondary->Count() == 1 && secondary->Newest()->get_visible() &&
               secondary->Newest()->browser().DocumentTitle() == "Popup";
    };
    Expect({"a secondary window", [](QuorvelApplication&) {}, popupShown, SIGHUP});

    // The main window has gone; the secondary window shows the search window and Preferences.
    clicked = false;
    bool mainClosing = false, preferencesAsked = false;
    Expect(
        {"a secondary window with the search window and Preferences, after the main window", [](QuorvelApplication&) {},
         [&](QuorvelApplication& app) {
             if (!mainClosing) {
                 if (!popupShown(app)) return false;
                 app.mainWindow()->Unload();
                 mainClosing = true;
             }
             if (app.mainWindow()) return false;
             frmBrows* popup = app.secondaryWindows()->Newest();
             if (!preferencesAsked) {
                 gtk_button_clicked(GTK_BUTTON(gtk_bin_get_child(GTK_BIN(popup->parts().Toolbar3Buttons[5]->gobj()))));
                 // Modal: it waits from an idle of its own, while this poll goes on.
                 Glib::signal_idle().connect_once([popup] { popup->parts().mnuPreferences.activate(); });
                 preferencesAsked = true;
             }
             frmSearch* search = app.searchWindow().Instance();
             return search && search->get_visible() && Shown<frmPreferences>() != nullptr;
         },
         SIGINT});
}

}  // namespace
}  // namespace quorvel
