// Both kinds of browser window, on pages served on the loopback by the test, with pages that
// crash, stop answering, ask for permissions, or allocate without end; and the keys every
// browser window knows besides its menus.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "browser/BrowserKeys.h"
#include "browser/ErrorPage.h"
#include "browser/PagePermissions.h"
#include "browser/SecondaryWindows.h"
#include "browser/WebContext.h"
#include "mainwindow/frmMain.h"
#include "platform/SettingsStore.h"
#include "platform/WindowLifetime.h"
#include "support/GuiEnvironment.h"
#include "support/KeyPress.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"
#include "support/MemorySettings.h"
#include "support/RecordingHost.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;
using test::RunUntil;

// The pages here are small; the one that allocates without end passes this at once.
constexpr unsigned kMemoryLimitMB = 768;

// The pages the tests serve. "/hang" asks for "/looping" just as its script starts its endless
// loop, so the test knows when the page stops answering.
LoopbackServer::Response Serve(const LoopbackServer::Request& request) {
    static const std::map<std::string, std::string> pages = {
        {"/page", "<title>Page</title>a page"},
        {"/other", "<title>Other</title>another page"},
        {"/hang",
         "<title>Hang</title><script>onload = function() { setTimeout(function() { fetch('/looping'); "
         "while (true) {} }, 50); };</script>endless"},
        {"/looping", "looping"},
        {"/memory",
         "<title>Memory</title><script>var kept = []; setInterval(function() { for (var i = 0; i < 5; i++) {"
         " var a = new Float64Array(1 << 20); a.fill(i + 1); kept.push(a); } }, 20);</script>growing"},
        {"/cached", "<title>Cached</title><img src=\"/picture\">kept for an hour"},
        {"/picture", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>"},
        {"/frame",
         "<script>onmessage = function() { document.requestStorageAccess().then(function() {"
         " parent.postMessage('granted', '*'); }, function(e) { parent.postMessage(e.name, '*'); }); };"
         "</script>"},
        {"/perm",
         "<title>Permissions</title><body style=\"height: 400px\"><script>"
         "document.write('<iframe id=\"f\" src=\"http://localhost:' + location.port + '/frame\"></iframe>');"
         "var answers = {};"
         "function tell(kind, answer) { answers[kind] = String(answer); }"
         "function media(kind, c) { navigator.mediaDevices.getUserMedia(c).then("
         "  function() { tell(kind, 'granted'); }, function(e) { tell(kind, e.name); }); }"
         "document.addEventListener('pointerlockchange', function() { tell('pointer', 'granted'); });"
         "document.addEventListener('pointerlockerror', function() { tell('pointer', 'refused'); });"
         "onmessage = function(m) { tell('data', m.data); };"
         "function ask(kind) {"
         " answers[kind] = 'pending';"
         " if (kind == 'location') navigator.geolocation.getCurrentPosition("
         "   function() { tell(kind, 'granted'); }, function(e) { tell(kind, 'error ' + e.code); });"
         " if (kind == 'notifications') Notification.requestPermission().then(function(r) { tell(kind, r); });"
         " if (kind == 'camera') media(kind, {video: true});"
         " if (kind == 'microphone') media(kind, {audio: true});"
         " if (kind == 'both') media(kind, {audio: true, video: true});"
         " if (kind == 'screen') navigator.mediaDevices.getDisplayMedia({video: true}).then("
         "   function() { tell(kind, 'granted'); }, function(e) { tell(kind, e.name); });"
         " if (kind == 'pointer') document.body.requestPointerLock();"
         " if (kind == 'clipboard') navigator.clipboard.readText().then("
         "   function() { tell(kind, 'granted'); }, function(e) { tell(kind, e.name); });"
         " if (kind == 'devices') navigator.mediaDevices.enumerateDevices().then(function(list) {"
         "   tell(kind, list.some(function(d) { return d.label || d.deviceId; }) ? 'named' : 'unnamed'); });"
         " if (kind == 'mediakeys') { if (!navigator.requestMediaKeySystemAccess) tell(kind, 'unavailable');"
         "   else navigator.requestMediaKeySystemAccess('org.w3.clearkey', [{initDataTypes: ['cenc'],"
         "     videoCapabilities: [{contentType: 'video/mp4; codecs=\"avc1.42E01E\"'}]}]).then("
         "     function() { tell(kind, 'granted'); }, function(e) { tell(kind, e.name); }); }"
         " if (kind == 'data') document.getElementById('f').contentWindow.postMessage('ask', '*');"
         " return 0; }"
         "</script></body>"},
    };
    LoopbackServer::Response response;
    auto page = pages.find(request.path);
    if (page == pages.end()) {
        response.status = 404;
        return response;
    }
    response.body = page->second;
    if (request.path == "/picture") response.contentType = "image/svg+xml";
    if (request.path == "/cached" || request.path == "/picture") {
        response.headers.push_back({"Cache-Control", "max-age=3600"});
        response.headers.push_back({"ETag", "\"1\""});
    }
    return response;
}

struct RecordingCommands : MainWindowCommands {
    std::vector<std::string> calls;
    void ShowSearch() override { calls.push_back("Search"); }
    void ShowPreferences() override {}
    void ShowAbout() override {}
    void ShowUninstall() override {}
    void ShowAddPagePopup() override {}
};

// Runs script in browser's page as a user's gesture and returns its value as text.
std::string Evaluate(WebBrowser& browser, const std::string& script) {
    auto result = std::make_shared<std::pair<std::string, bool>>();
    webkit_web_view_evaluate_javascript(
        browser.view(), script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* res, gpointer data) {
            auto* out = static_cast<std::shared_ptr<std::pair<std::string, bool>>*>(data);
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), res, nullptr)) {
                gchar* text = jsc_value_to_string(value);
                (*out)->first = text ? text : "";
                g_free(text);
                g_object_unref(value);
            }
            (*out)->second = true;
            delete out;
        },
        new std::shared_ptr<std::pair<std::string, bool>>(result));
    RunUntil([&] { return result->second; }, 10s);
    return result->first;
}

// The memory (resident, in MB) of the largest of this process's web processes.
unsigned LargestWebProcessMB() {
    std::map<int, int> parents;
    std::map<int, std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        parents[std::stoi(name)] = parent;
        names[std::stoi(name)] = line.substr(open + 1, close - open - 1);
    }
    unsigned largest = 0;
    for (const auto& [pid, name] : names) {
        if (name.rfind("WebKitWebProces", 0) != 0) continue;
        int up = pid;
        while (up > 1 && up != getpid()) up = parents.count(up) ? parents[up] : 0;
        if (up != getpid()) continue;
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) largest = std::max<unsigned>(largest, std::stoul(line.substr(6)) / 1024);
        }
    }
    return largest;
}

enum class Kind { Main, Secondary };

class PageSurvival : public ::testing::TestWithParam<Kind>, protected test::TestServices {
protected:
    static void SetUpTestSuite() {
        // Before the first view of this process, which sets the web processes' limit for good.
        SetWebProcessMemoryLimit(kMemoryLimitMB);
        ASSERT_TRUE(test::StartGtk()) << "no display";
    }

    void SetUp() override {
        server = std::make_unique<LoopbackServer>(&Serve);
        dir.Write("home.htm", "<html><head><title>Home</title></head><body><a id=\"w\" href=\"" + server->URL("/page") +
                                  "\" target=\"_blank\">new window</a></body></html>");
        secondary = std::make_unique<SecondaryWindows>(host, nullptr);
        main = std::make_unique<frmMain>(services, PaneLinks{secondary.get(), nullptr});
        main->SetCommands(&commands);
        main->onEndSession = [this] { ++endSessions; };
        main->Load(DirectoryTree{});
        ASSERT_TRUE(RunUntil([this] {
            return main->get_mapped() && !main->parts().wbMain.Busy() && main->parts().wbMain.DocumentTitle() == "Home";
        }));
        if (GetParam() == Kind::Secondary) {
            Evaluate(main->parts().wbMain, "document.getElementById('w').click()");
            ASSERT_TRUE(RunUntil([this] {
                return secondary->Count() == 1 && secondary->Newest()->get_visible() &&
                       secondary->Newest()->browser().DocumentTitle() == "Page" &&
                       !secondary->Newest()->browser().Busy();
            }));
            popup = secondary->Newest();
        }
    }

    void TearDown() override {
        secondary->DestroyAll();
        main.reset();
        secondary.reset();
        // The window first: the browser must not touch the page area its window destroyed.
        otherWindow.reset();
        other.reset();
        RunDeferredNow();
        test::RunPending();
    }

    Gtk::Window& Window() { return popup ? static_cast<Gtk::Window&>(*popup) : *main; }
    WebBrowser& Browser() { return popup ? popup->browser() : main->parts().wbMain; }
    BrowserPane& Pane() { return popup ? popup->pane() : main->pane(); }
    std::string Caption() { return Window().get_title(); }
    std::string Address() {
        return (popup ? popup->chrome().cmbURL : main->parts().chrome.cmbURL).get_entry()->get_text();
    }
    std::string Status() { return (popup ? popup->chrome().sbMain : main->parts().sbMain).sbPanel1.get_text(); }

    // Loads path in the window under test and waits for the page's title.
    void Load(const std::string& path, const std::string& title) {
        Pane().Navigate(server->URL(path));
        ASSERT_TRUE(RunUntil([&] { return Browser().DocumentTitle() == title && !Browser().Busy(); })) << path;
    }

    // Waits until the window shows our page for an ended process of address.
    bool ShowsEndedPage(const std::string& address, PageEndReason reason, std::chrono::milliseconds deadline = 20s) {
        const std::string heading = PageEndedTexts(reason).heading;
        return RunUntil(
            [&] {
                return Caption() == "Quorvel - " + address && Address() == address && Status() == heading &&
                       !Browser().Busy();
            },
            deadline);
    }

    // A window of its own, not opened from the one under test: another web process.
    void OpenUnrelatedWindow() {
        otherWindow = std::make_unique<Gtk::Window>();
        other = std::make_unique<WebBrowser>();
        otherWindow->add(other->area());
        otherWindow->show_all();
        other->Navigate(server->URL("/other"));
        ASSERT_TRUE(RunUntil([this] { return other->DocumentTitle() == "Other" && !other->Busy(); }));
    }

    // Presses a key in the window that is up as the keyboard would; true when a handler took it.
    bool PressKey(guint keyval, guint state = 0) { return test::PressKey(Window(), keyval, state); }

    // A key typed into the page itself, which a page that does not answer never takes.
    void TypeIntoPage() { test::PressKey(Browser().widget(), GDK_KEY_a); }

    // The "Stop the Page" button of the bar over a page that does not answer.
    Gtk::Button* StopThePageButton() {
        auto* area = dynamic_cast<Gtk::Box*>(&Browser().area());
        if (!area) return nullptr;
        for (Gtk::Widget* child : area->get_children()) {
            auto* bar = dynamic_cast<Gtk::InfoBar*>(child);
            if (!bar) continue;
            auto* buttons = dynamic_cast<Gtk::Container*>(bar->get_action_area());
            for (Gtk::Widget* b : buttons->get_children()) {
                auto* button = dynamic_cast<Gtk::Button*>(b);
                if (button && button->get_label() == "_Stop the Page") return button;
            }
        }
        return nullptr;
    }

    // Waits for the page under test to start its endless loop.
    void StartHanging() {
        const auto before = server->Requests().size();
        Load("/hang", "Hang");
        ASSERT_TRUE(RunUntil([&] {
            const auto requests = server->Requests();
            for (std::size_t i = before; i < requests.size(); ++i)
                if (requests[i].path == "/looping") return true;
            return false;
        }));
    }

    test::RecordingHost host;
    std::unique_ptr<SecondaryWindows> secondary;
    RecordingCommands commands;
    int endSessions = 0;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<frmMain> main;
    frmBrows* popup = nullptr;
    std::unique_ptr<Gtk::Window> otherWindow;
    std::unique_ptr<WebBrowser> other;
};

TEST_P(PageSurvival, AnEndedPageSaysSoUnderItsAddressAndReloadBringsItBack) {
    OpenUnrelatedWindow();
    Load("/page", "Page");
    const std::string address = server->URL("/page");

    webkit_web_view_terminate_web_process(Browser().view());
    ASSERT_TRUE(ShowsEndedPage(address, PageEndReason::Ended)) << Caption() << " | " << Status();
    const std::string text = Evaluate(Browser(), "document.body.innerText");
    EXPECT_NE(text.find("This page was ended"), std::string::npos) << text;
    EXPECT_NE(text.find(address), std::string::npos) << text;
    EXPECT_NE(text.find("Press F5 or click Reload to load it again."), std::string::npos) << text;
    // The other window's page goes on in its own process.
    EXPECT_EQ(Evaluate(*other, "document.title"), "Other");

    EXPECT_TRUE(PressKey(GDK_KEY_F5));
    ASSERT_TRUE(RunUntil([&] { return Caption() == "Quorvel - Page" && !Browser().Busy(); }))
        << Caption() << " | " << Browser().LocationURL() << " | " << Browser().Busy() << " | "
        << Evaluate(Browser(), "document.documentElement.outerHTML");
    EXPECT_EQ(Address(), address);

    webkit_web_view_terminate_web_process(Browser().view());
    ASSERT_TRUE(ShowsEndedPage(address, PageEndReason::Ended));
    Evaluate(Browser(), "document.querySelector('button').click()");
    ASSERT_TRUE(RunUntil([&] { return Caption() == "Quorvel - Page" && !Browser().Busy(); }))
        << Caption() << " | " << Browser().LocationURL() << " | " << Browser().Busy() << " | "
        << Evaluate(Browser(), "document.documentElement.outerHTML");
    EXPECT_EQ(Evaluate(Browser(), "document.body.innerText"), "a page");
}

TEST_P(PageSurvival, APageThatStopsAnsweringCanBeLeftStoppedAndClosed) {
    // Leaving it: the first navigation is never taken by the page, and shows the offer to stop
    // it; asked again, the window goes.
    StartHanging();
    Pane().Stop();
    Pane().Navigate(server->URL("/other"));
    ASSERT_TRUE(RunUntil([&] { return Browser().NotAnsweringShown(); }, 30s));
    EXPECT_FALSE(Browser().Answering());
    Pane().Navigate(server->URL("/other"));
    ASSERT_TRUE(RunUntil([&] { return Caption() == "Quorvel - Other" && !Browser().Busy(); })) << Caption();
    EXPECT_FALSE(Browser().NotAnsweringShown());
    EXPECT_TRUE(Browser().Answering());

    // Stopping it: the offer ends the page and says so.
    StartHanging();
    TypeIntoPage();
    ASSERT_TRUE(RunUntil([&] { return Browser().NotAnsweringShown(); }, 30s));
    Gtk::Button* stop = StopThePageButton();
    ASSERT_NE(stop, nullptr);
    stop->clicked();
    ASSERT_TRUE(ShowsEndedPage(server->URL("/hang"), PageEndReason::Ended)) << Caption() << " | " << Status();
    EXPECT_FALSE(Browser().NotAnsweringShown());

    // Closing it.
    StartHanging();
    TypeIntoPage();
    EXPECT_TRUE(PressKey(GDK_KEY_w, GDK_CONTROL_MASK));
    if (popup) {
        EXPECT_FALSE(secondary->IsOpen(popup));
        popup = nullptr;
        RunDeferredNow();
        EXPECT_EQ(secondary->Live(), 0);
    } else {
        EXPECT_TRUE(main->Unloading());
        EXPECT_FALSE(main->get_visible());
    }
}

TEST_P(PageSurvival, EveryPermissionIsRefusedAndToldOncePerPage) {
    // Fake cameras and microphones, so that asking for them reaches the question of leave.
    webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(Browser().view()), TRUE);
    Load("/perm", "Permissions");
    Window().present();
    ASSERT_TRUE(RunUntil([&] { return Window().is_active(); }));
    Browser().GrabFocus();

    auto answer = [&](const std::string& kind) {
        Evaluate(Browser(), "ask('" + kind + "')");
        std::string value;
        EXPECT_TRUE(RunUntil(
            [&] {
                value = Evaluate(Browser(), "answers['" + kind + "']");
                return value != "pending";
            },
            20s))
            << kind;
        return value;
    };
    struct Case {
        std::string kind;
        std::vector<std::string> refusals;     // what the page may be told
        std::optional<PagePermission> status;  // the line, when the request reaches the program
    };
    const Case cases[] = {
        {"location", {"error 1"}, PagePermission::Location},
        {"notifications", {"denied"}, PagePermission::Notifications},
        {"camera", {"NotAllowedError"}, PagePermission::Camera},
        {"microphone", {"NotAllowedError"}, PagePermission::Microphone},
        {"both", {"NotAllowedError"}, PagePermission::CameraAndMicrophone},
        {"screen", {"NotAllowedError"}, PagePermission::ScreenCapture},
        {"pointer", {"refused"}, PagePermission::PointerLock},
        {"clipboard", {"NotAllowedError"}, PagePermission::ClipboardRead},
        // The engine answers these itself, never granting: devices without their names, no
        // protected media in this build, and no cookies for a site embedded in another.
        {"devices", {"unnamed"}, std::nullopt},
        {"mediakeys", {"unavailable", "NotSupportedError", "NotAllowedError"}, std::nullopt},
        {"data", {"NotAllowedError"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string before = Status();
        const std::string got = answer(c.kind);
        EXPECT_NE(std::find(c.refusals.begin(), c.refusals.end(), got), c.refusals.end()) << got;
        EXPECT_EQ(Status(), c.status ? BlockedPermissionStatus(*c.status) : before);
    }

    // Asked again on the same page: refused, and not told again.
    const std::string told = Status();
    EXPECT_EQ(answer("location"), "error 1");
    EXPECT_EQ(answer("notifications"), "denied");
    EXPECT_EQ(Status(), told);
    // A new page is told again.
    Load("/perm", "Permissions");
    EXPECT_EQ(answer("location"), "error 1");
    EXPECT_EQ(Status(), BlockedPermissionStatus(PagePermission::Location));
}

TEST_P(PageSurvival, APageThatAllocatesWithoutEndIsEndedAndTheProgramGoesOn) {
    OpenUnrelatedWindow();
    Load("/page", "Page");
    Pane().Navigate(server->URL("/memory"));
    ASSERT_TRUE(ShowsEndedPage(server->URL("/memory"), PageEndReason::MemoryLimit, 60s))
        << Caption() << " | " << Status();
    EXPECT_NE(Evaluate(Browser(), "document.body.innerText").find("This page used too much memory"), std::string::npos);
    // The rest goes on, and the memory is given back.
    EXPECT_EQ(Evaluate(*other, "document.title"), "Other");
    EXPECT_TRUE(RunUntil([] { return LargestWebProcessMB() < kMemoryLimitMB / 2; })) << LargestWebProcessMB();
    Load("/page", "Page");
}

TEST_P(PageSurvival, KeysOfEveryBrowserWindow) {
    // Ctrl+Shift+R reloads the page and what it holds past the cache; F5 does not.
    Load("/cached", "Cached");
    auto pictures = [&] {
        std::vector<LoopbackServer::Request> found;
        for (const auto& r : server->Requests())
            if (r.path == "/picture") found.push_back(r);
        return found;
    };
    for (const auto& [keyval, state, bypass] :
         {std::tuple<guint, guint, bool>{GDK_KEY_F5, 0, false}, {GDK_KEY_R, GDK_CONTROL_MASK | GDK_SHIFT_MASK, true}}) {
        const auto seen = pictures().size();
        EXPECT_TRUE(PressKey(keyval, state));
        ASSERT_TRUE(RunUntil([&] { return pictures().size() > seen && !Browser().Busy(); })) << keyval;
        EXPECT_EQ(pictures().back().headers["cache-control"] == "no-cache", bypass) << keyval;
    }

    // F11 is the window's, and switches it to full screen and back (the window manager does it,
    // so the request is what can be seen here).
    EXPECT_TRUE(PressKey(GDK_KEY_F11));
    BrowserKeys keys(Window(), Pane(), nullptr);
    EXPECT_TRUE(keys.KeyPressed(GDK_KEY_F11, 0));
    EXPECT_TRUE(keys.FullScreen());
    EXPECT_TRUE(keys.KeyPressed(GDK_KEY_F11, GDK_MOD2_MASK));  // Num Lock does not count
    EXPECT_FALSE(keys.FullScreen());
    EXPECT_FALSE(keys.KeyPressed(GDK_KEY_w, GDK_CONTROL_MASK));  // no window command given to it

    // The menus keep their keys.
    if (!popup) {
        EXPECT_TRUE(PressKey(GDK_KEY_s, GDK_CONTROL_MASK));
        EXPECT_EQ(commands.calls, std::vector<std::string>{"Search"});
        Load("/page", "Page");
        EXPECT_TRUE(PressKey(GDK_KEY_b, GDK_CONTROL_MASK));
        EXPECT_TRUE(RunUntil([&] { return Browser().DocumentTitle() == "Cached" && !Browser().Busy(); }));
    }

    // Ctrl+Q ends the session; Ctrl+W closes this window only.
    EXPECT_TRUE(PressKey(GDK_KEY_q, GDK_CONTROL_MASK));
    EXPECT_EQ(popup ? host.endSessions : endSessions, 1);
    EXPECT_TRUE(PressKey(GDK_KEY_w, GDK_CONTROL_MASK));
    if (popup) {
        EXPECT_FALSE(secondary->IsOpen(popup));
        EXPECT_TRUE(main->get_visible() && !main->Unloading());
        popup = nullptr;
    } else {
        EXPECT_TRUE(main->Unloading());
    }
}

INSTANTIATE_TEST_SUITE_P(BothWindows, PageSurvival, ::testing::Values(Kind::Main, Kind::Secondary),
                         [](const auto& info) { return info.param == Kind::Main ? "Main" : "Secondary"; });

}  // namespace
}  // namespace quorvel
