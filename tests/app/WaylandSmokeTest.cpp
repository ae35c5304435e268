// Quorvel on a Wayland compositor as well as on the X server: a headless weston of the test's own
// (skipped, saying why, where weston cannot start). The program itself takes its --screenshot
// there and ends by SIGTERM; in-process, every window opens on each backend, is pictured as
// --screenshot pictures the main window, and shows what it should, with no warning on the way.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QuorvelConfig.h"
#include "about/frmAbout.h"
#include "app/ProgramWindows.h"
#include "app/frmSplash.h"
#include "app/frmUnload.h"
#include "browser/SecondaryWindows.h"
#include "browser/frmBrows.h"
#include "homepage/frmBgColor.h"
#include "homepage/frmTemp.h"
#include "mainwindow/frmMain.h"
#include "platform/GtkDialogs.h"
#include "platform/KeyFileSettings.h"
#include "platform/UserFiles.h"
#include "platform/WindowLifetime.h"
#include "platform/WindowPicture.h"
#include "platform/WindowPlacement.h"
#include "preferences/frmPreferences.h"
#include "search/frmSearch.h"
#include "support/EventWait.h"
#include "support/GuiEnvironment.h"
#include "support/HeadlessWeston.h"
#include "support/MainLoopWait.h"
#include "support/ProgramProcess.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using test::RunUntil;

// The headless compositor has no seat: no keyboard, no pointer. GTK and the web engine say so
// whenever they look for one; a desktop session always has one, so these say nothing of ours.
bool SeatlessNoise(const std::string& message) {
    return message.find("GDK_IS_SEAT (seat)") != std::string::npos ||
           message.find("GDK_IS_DEVICE (device)") != std::string::npos;
}

// Warnings and criticals logged in this process, less the seatless compositor's.
std::vector<std::string>& Logged() {
    static std::vector<std::string> logged;
    return logged;
}

GLogWriterOutput RecordWarnings(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
        std::string domain, message;
        for (gsize i = 0; i < count; ++i) {
            const std::string key = fields[i].key;
            const auto* value = static_cast<const char*>(fields[i].value);
            if (!value || fields[i].length > 0) continue;
            if (key == "GLIB_DOMAIN") domain = value;
            if (key == "MESSAGE") message = value;
        }
        if (!SeatlessNoise(message)) Logged().push_back(domain + ": " + message);
    }
    return g_log_writer_default(level, fields, count, data);
}

// Lines of the program's standard error that warn, less the seatless compositor's: those GLib
// writes for the program (named quorvel, then after Quorvel's own application id, whatever id the
// run has). Its web processes and the desktop portal it starts speak of the test's session.
std::vector<std::string> WarningLines(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const bool ours =
            line.rfind("(quorvel:", 0) == 0 || line.rfind(std::string("(") + config::kAppId + ":", 0) == 0;
        const bool warns =
            line.find("-WARNING **") != std::string::npos || line.find("-CRITICAL **") != std::string::npos;
        if (ours && warns && !SeatlessNoise(line)) found.push_back(line);
    }
    return found;
}

struct Rgb8 {
    std::uint8_t red, green, blue;
};

// What a picture holds: its size, how many colours, and how many pixels of one colour.
struct Summary {
    int width = 0, height = 0;
    std::size_t colours = 0;
    [[nodiscard]] bool blank() const { return colours < 16; }
};

Summary Summarise(const Cairo::RefPtr<Cairo::ImageSurface>& image) {
    Summary summary{image->get_width(), image->get_height(), 0};
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image->get_height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image->get_data() + y * image->get_stride());
        for (int x = 0; x < image->get_width(); ++x) colours.insert(row[x]);
    }
    summary.colours = colours.size();
    return summary;
}

// Pixels of exactly this opaque colour.
int CountColour(const Cairo::RefPtr<Cairo::ImageSurface>& image, Rgb8 colour) {
    const std::uint32_t wanted = 0xFF000000u | (colour.red << 16) | (colour.green << 8) | colour.blue;
    int count = 0;
    for (int y = 0; y < image->get_height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image->get_data() + y * image->get_stride());
        for (int x = 0; x < image->get_width(); ++x) count += row[x] == wanted;
    }
    return count;
}

// A page in one colour and one word, so that its picture is known.
std::string ColouredPage(const char* colour, const char* word) {
    return std::string("<html><head><title>") + word + "</title></head><body style=\"margin:0;background:" + colour +
           "\">" + word + "</body></html>";
}

constexpr Rgb8 kMainPage{0x12, 0xAB, 0x34};
constexpr Rgb8 kPopupPage{0x34, 0x56, 0xAB};

// ---------------------------------------------------------------------------------------------
// The program on weston, as a user starts it there.

class WaylandProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!weston.running()) GTEST_SKIP() << "no Wayland compositor for this test: " << weston.failure();
        environment = weston.ClientEnvironment();
        // The start page, the user's own, in a colour of its own.
        home.Write(".local/share/quorvel/home.htm", ColouredPage("#12AB34", "Home"));
    }

    test::HeadlessWeston weston;
    test::TempDir home;
    std::vector<std::pair<std::string, std::string>> environment;
};

TEST_F(WaylandProgramTest, TheScreenshotIsAPictureOfTheMainWindowWithItsPage) {
    const std::string picture = home.path() + "shot.png";
    const std::string appId = "org.quorvel.WaylandShot" + std::to_string(getpid());
    test::ProgramProcess shot(home.path(), appId, {"--screenshot", picture}, "", false, home.path() + "errors.txt",
                              environment);
    ASSERT_TRUE(shot.started());
    EXPECT_EQ(shot.Wait(std::chrono::seconds(90)), 0) << home.Read("errors.txt");
    ASSERT_EQ(home.Read("shot.png").substr(0, 4), "\x89PNG");
    auto image = Cairo::ImageSurface::create_from_png(picture);
    const Summary summary = Summarise(image);
    EXPECT_FALSE(summary.blank()) << summary.colours << " colours";
    // The main window's 640 pixels across, its page a good part of it.
    EXPECT_EQ(summary.width, 640);
    EXPECT_GT(CountColour(image, kMainPage), 300 * 200);
    for (const std::string& line : WarningLines(home.Read("errors.txt"))) ADD_FAILURE() << line;
}

TEST_F(WaylandProgramTest, TheRunningCopyOpensTheDesktopsWindowsAndEndsBySigterm) {
    KeyFileSettings settings(home.path() + ".config");
    const std::string appId = "org.quorvel.WaylandRun" + std::to_string(getpid());
    test::ProgramProcess program(home.path(), appId, {}, "", false, home.path() + "errors.txt", environment);
    ASSERT_TRUE(program.started());
    std::string handle;
    const auto recorded = [&] {
        handle = settings.GetSetting(kAppName, kSectionData, kKeyHWnd, "");
        return !handle.empty();
    };
    test::RunUntilFile(settings.FileFor(kAppName), recorded, std::chrono::seconds(60));
    // The native handle of the window, in decimal: here the protocol id of its surface.
    ASSERT_FALSE(handle.empty()) << home.Read("errors.txt");
    EXPECT_EQ(handle.find_first_not_of("0123456789"), std::string::npos) << handle;
    EXPECT_NE(handle[0], '0') << handle;

    for (const char* action : {"--search", "--edit-home-page"}) {
        test::ProgramProcess start(home.path(), appId, {action}, "", false, home.path() + "action.txt", environment);
        EXPECT_EQ(start.Wait(std::chrono::seconds(30)), 0) << action << ": " << home.Read("action.txt");
    }
    // The starts have handed their actions to the running copy; the windows themselves are tried
    // in-process below. SIGTERM ends the copy with whatever it has open.
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(std::chrono::seconds(30)), 0) << home.Read("errors.txt");
    EXPECT_EQ(settings.GetSetting(kAppName, kSectionData, kKeyHWnd, "absent"), "");
    for (const std::string& line : WarningLines(home.Read("errors.txt"))) ADD_FAILURE() << line;
}

// ---------------------------------------------------------------------------------------------
// Every window in-process, on X and on Wayland.

enum class Backend { X11, Wayland };

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::X11 ? "X11" : "Wayland";
}

bool DisplayIs(Backend backend) {
    return KindOfDisplay() == (backend == Backend::X11 ? DisplayKind::X11 : DisplayKind::Wayland);
}

// The shown toplevel of type T, if there is one.
template <class T>
T* Shown() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels())
        if (auto* found = dynamic_cast<T*>(window); found && found->get_mapped()) return found;
    return nullptr;
}

// One window on the way through a case: found once it shows, pictured (until `until` holds of
// the picture, if given), then acted on (to go on to the next, or to close it).
struct Shot {
    const char* name;
    std::function<Gtk::Window*()> find;
    std::function<void(Gtk::Window&)> act;
    std::function<bool(const Cairo::RefPtr<Cairo::ImageSurface>&)> until = {};
};

struct Case {
    std::function<void()> open;  // may run a modal window's loop; the shots run from the main loop
    std::vector<Shot> shots;
};

class EveryWindowTest : public ::testing::TestWithParam<Backend>, protected test::BasicTestServices<GtkDialogs> {
protected:
    // The built application folder; the user's page in a folder of the test's own.
    EveryWindowTest() : BasicTestServices(std::string(QUORVEL_APP_DIR) + "/", test::UserFiles::InDir) {}

    static test::HeadlessWeston& Weston() {
        static test::HeadlessWeston weston;
        return weston;
    }

    void SetUp() override {
        static const bool recording = [] {
            g_log_set_writer_func(RecordWarnings, nullptr, nullptr);
            return true;
        }();
        (void)recording;
        if (!test::GtkStarted()) {
            if (GetParam() == Backend::Wayland) {
                if (!Weston().running()) GTEST_SKIP() << "no Wayland compositor for this test: " << Weston().failure();
                for (const auto& [name, value] : Weston().ClientEnvironment()) setenv(name.c_str(), value.c_str(), 1);
            } else {
                if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display for this test";
                setenv("GDK_BACKEND", "x11", 1);
            }
        }
        ASSERT_TRUE(test::StartGtk()) << "no display";
        if (!DisplayIs(GetParam()))
            GTEST_SKIP() << "GTK runs on the other backend in this process: run each backend on its own, as ctest does";

        dir.Write("main.htm", ColouredPage("#12AB34", "Main"));
        dir.Write("popup.htm", ColouredPage("#3456AB", "Popup"));
        ASSERT_TRUE(EnsureUserHomePage(services.appFolder, services.HomeFolder()).ok());
        tree.AddCategory("Arts");
        tree.AddSite("Museum", "http://127.0.0.1:9/museum");
        main = std::make_unique<frmMain>(services, PaneLinks{&secondary, nullptr});
        main->Load(tree);
        windows = std::make_unique<ProgramWindows>(services, *main, search);
        main->SetCommands(windows.get());
        ASSERT_TRUE(RunUntil([this] { return main->get_mapped(); }));
        Logged().clear();
    }

    void TearDown() override {
        if (!main) return;
        main->SetCommands(nullptr);
        search.Unload();
        secondary.DestroyAll();
        windows->Close();
        DestroyLater(std::move(windows));
        RunDeferredNow();
        main.reset();
        RunDeferredNow();
    }

    // Walks the case's windows; the picture of each, by name.
    std::map<std::string, Cairo::RefPtr<Cairo::ImageSurface>> Walk(Case& c) {
        std::map<std::string, Cairo::RefPtr<Cairo::ImageSurface>> pictures;
        std::size_t next = 0;
        sigc::connection poll = Glib::signal_timeout().connect(
            [&] {
                if (next >= c.shots.size()) return true;
                Shot& shot = c.shots[next];
                Gtk::Window* window = shot.find();
                if (!window || !window->get_mapped()) return true;
                WindowPicture picture = DrawWindowPicture(*window);
                if (!picture.image) return true;
                if (shot.until && !shot.until(picture.image)) return true;
                pictures[shot.name] = picture.image;
                ++next;
                shot.act(*window);
                return true;
            },
            50);
        c.open();
        EXPECT_TRUE(RunUntil([&] { return next >= c.shots.size(); }, std::chrono::seconds(40)))
            << "no picture of " << (next < c.shots.size() ? c.shots[next].name : "?");
        poll.disconnect();
        return pictures;
    }

    test::RecordingHost host;
    SecondaryWindows secondary{host, nullptr};
    DirectoryTree tree;
    SearchWindowSlot search;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<ProgramWindows> windows;
};

const auto nothing = [](Gtk::Window&) {};
void Press(Gtk::Button& button) { button.clicked(); }

// Runs script in view's page as the program's own (a user gesture, so it may open a window).
void RunScript(WebKitWebView* view, const std::string& script) {
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_P(EveryWindowTest, EachWindowShowsAndIsPictured) {
    frmSplash splash;
    frmUnload notice;
    const std::string mainPage = "file://" + dir.path() + "main.htm";
    WebKitWebView* mainView = main->parts().wbMain.view();
    auto showing = [](Rgb8 colour, int pixels) {
        return [colour, pixels](const Cairo::RefPtr<Cairo::ImageSurface>& image) {
            return CountColour(image, colour) > pixels;
        };
    };
    std::vector<Case> cases{
        {[&splash] { splash.show(); }, {{"splash", [&splash] { return &splash; }, [](Gtk::Window& w) { w.hide(); }}}},
        {[&] { main->pane().Navigate(mainPage); },
         {{"main window", [this] { return main.get(); }, nothing, showing(kMainPage, 300 * 200)}}},
        // A page's window with a place and a size: the place is the compositor's on Wayland.
        {[&] { RunScript(mainView, "window.open('popup.htm', '_blank', 'left=300,top=200,width=320,height=240')"); },
         {{"secondary window", [this] { return static_cast<Gtk::Window*>(secondary.Newest()); }, nothing,
           showing(kPopupPage, 300 * 200)}}},
        {[this] { windows->ShowSearch(); }, {{"search", [this] { return search.Instance(); }, nothing}}},
        {[this] { main->activate_action("show-help-overlay"); },
         {{"keyboard shortcuts", Shown<Gtk::ShortcutsWindow>, [](Gtk::Window& w) { w.hide(); }}}},
        {[this] { windows->ShowPreferences(); },
         {{"preferences", Shown<frmPreferences>,
           [](Gtk::Window& w) { Press(static_cast<frmPreferences&>(w).parts().cmdEdit); }},
          {"home page editor", Shown<frmTemp>,
           [](Gtk::Window& w) { static_cast<frmTemp&>(w).parts().optColor[0].set_active(true); }},
          {"colour chooser", Shown<frmBgColor>,
           [](Gtk::Window& w) { Press(static_cast<frmBgColor&>(w).parts().cmdCancel); }},
          {"home page editor again", Shown<frmTemp>,
           [](Gtk::Window& w) { Press(static_cast<frmTemp&>(w).parts().cmdDone); }},
          {"preferences again", Shown<frmPreferences>,
           [](Gtk::Window& w) { Press(static_cast<frmPreferences&>(w).parts().cmdCancel); }}}},
        {[this] { windows->ShowAbout(); },
         {{"About", Shown<frmAbout>,
           [](Gtk::Window& w) {
               // As wide as its content, not as its caption (1,170 pixels where GTK draws it).
               int minimum = 0, natural = 0;
               w.get_child()->get_preferred_width(minimum, natural);
               EXPECT_LE(w.get_child()->get_allocated_width(), natural);
               EXPECT_EQ(w.get_title(), AboutCaption(Glib::DateTime::create_now_local().get_year()));
               Press(static_cast<frmAbout&>(w).parts().cmdOK);
           }}}},
        {[this] {
             (void)dialogs.MsgBox("Please select a site to go to", MsgButtons::OK, MsgIcon::Exclamation,
                                  "No site selected");
         },
         {{"message box", Shown<Gtk::MessageDialog>,
           [](Gtk::Window& w) { static_cast<Gtk::Dialog&>(w).response(0); }}}},
        {[&notice] { notice.show(); },
         {{"shut-down notice", [&notice] { return &notice; }, [](Gtk::Window& w) { w.hide(); }}}},
    };
    std::map<std::string, Cairo::RefPtr<Cairo::ImageSurface>> pictures;
    for (Case& c : cases) pictures.merge(Walk(c));
    for (const auto& [name, image] : pictures) {
        const Summary summary = Summarise(image);
        EXPECT_FALSE(summary.blank()) << name << ": " << summary.colours << " colours";
        std::cout << BackendName({GetParam(), 0}) << " " << name << ": " << summary.width << " x " << summary.height
                  << ", " << summary.colours << " colours\n";
    }
    EXPECT_EQ(pictures.size(), 13u);
    for (const std::string& warning : Logged()) ADD_FAILURE() << warning;
}

INSTANTIATE_TEST_SUITE_P(Backends, EveryWindowTest, ::testing::Values(Backend::X11, Backend::Wayland), BackendName);

}  // namespace
}  // namespace quorvel
