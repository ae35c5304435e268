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
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "browser/BrowserKeys.h"
#include "browser/BrowserPaneRules.h"
#include "browser/ErrorPage.h"
#include "browser/PagePermissions.h"
#include "browser/SecondaryWindows.h"
#include "browser/WebContext.h"
#include "mainwindow/frmMain.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/WindowLifetime.h"
#include "support/DialogDriver.h"
#include "support/GuiEnvironment.h"
#include "support/KeyPress.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"
#include "support/MemorySettings.h"
#include "support/RecordingHost.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingMainWindowHost.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "support/TestServices.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::DialogDriver;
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
        {"/leave",
         "<title>Leave</title><script>onbeforeunload = function(e) { e.preventDefault(); e.returnValue = ''; };"
         "</script><input id=\"i\">"},
        {"/dialogs",
         "<title>Dialogs</title><script>function later(kind) { setTimeout(function() {"
         " if (kind == 'alert') alert('a'); if (kind == 'confirm') confirm('c'); if (kind == 'prompt') prompt('p');"
         " }, 50); return 0; }</script>dialogs"},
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

// A user who takes a while over a question: meanwhile runs while it is up (with the main loop
// running), then answer is given.
class UserAtQuestion : public Dialogs {
public:
    MsgResult answer = MsgResult::No;
    std::function<void()> meanwhile;
    std::vector<std::string> asked;

    MsgResult MsgBox(const std::string& text, MsgButtons, MsgIcon, const std::string& title, int) override {
        asked.push_back(title + ": " + text);
        if (auto run = std::exchange(meanwhile, nullptr)) run();
        return answer;
    }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

// The engine's dialog in the page (a script's alert, confirm or prompt), or nullptr.
GtkWidget* EngineDialog(WebBrowser& browser) {
    GtkWidget* found = nullptr;
    gtk_container_forall(
        GTK_CONTAINER(browser.view()),
        [](GtkWidget* child, gpointer out) {
            if (g_str_equal(G_OBJECT_TYPE_NAME(child), "WebKitScriptDialogImpl"))
                *static_cast<GtkWidget**>(out) = child;
        },
        &found);
    return found;
}

// Presses the first button of the engine's dialog in the page, as the user answering it.
void AnswerEngineDialog(WebBrowser& browser) {
    std::function<bool(GtkWidget*)> press = [&press](GtkWidget* widget) {
        if (GTK_IS_BUTTON(widget)) {
            gtk_button_clicked(GTK_BUTTON(widget));
            return true;
        }
        if (!GTK_IS_CONTAINER(widget)) return false;
        g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c; c = c->next)
            if (press(GTK_WIDGET(c->data))) return true;
        return false;
    };
    if (GtkWidget* dialog = EngineDialog(browser)) press(dialog);
}

// The page processes that ended under browser, counted.
struct EndCounter {
    explicit EndCounter(WebBrowser& browser) : view(browser.view()) {
        id = g_signal_connect(view, "web-process-terminated",
                              G_CALLBACK(+[](WebKitWebView*, int, gpointer count) { ++*static_cast<int*>(count); }),
                              &ended);
    }
    ~EndCounter() { g_signal_handler_disconnect(view, id); }
    WebKitWebView* view;
    gulong id = 0;
    int ended = 0;
};

enum class Kind { Main, Secondary };

class PageSurvival : public ::testing::TestWithParam<Kind>, protected test::TestServices {
protected:
    static void SetUpTestSuite() {
        // Before the first view of this process, which would make the context with the machine's
        // share: the web processes' limit is the context's for good.
        WebContext({.memoryLimitMB = kMemoryLimitMB});
        ASSERT_TRUE(test::StartGtk()) << "no display";
    }

    void SetUp() override {
        server = std::make_unique<LoopbackServer>(&Serve);
        dir.Write("home.htm", "<html><head><title>Home</title></head><body><a id=\"w\" href=\"" + server->URL("/page") +
                                  "\" target=\"_blank\">new window</a></body></html>");
        secondary = std::make_unique<SecondaryWindows>(host, nullptr);
        main = std::make_unique<frmMain>(services, PaneLinks{secondary.get(), nullptr});
        main->SetCommands(&commands);
        main->SetHost(&mainHost);
        // Its keys, and the application's Quit that Ctrl+Q asks for.
        test::Join(*main);
        test::Application().add_action("quit", [this] { ++endSessions; });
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
        test::Application().remove_action("quit");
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
    bool ProgressShown() { return (popup ? popup->chrome().sbMain : main->parts().sbMain).pBar.get_visible(); }
    // The text of the bar that offers to stop a page that does not answer.
    std::string NotAnsweringText() {
        auto* area = dynamic_cast<Gtk::Box*>(&Browser().area());
        for (Gtk::Widget* child : area ? area->get_children() : std::vector<Gtk::Widget*>{}) {
            auto* bar = dynamic_cast<Gtk::InfoBar*>(child);
            auto* content = bar ? dynamic_cast<Gtk::Container*>(bar->get_content_area()) : nullptr;
            for (Gtk::Widget* w : content ? content->get_children() : std::vector<Gtk::Widget*>{})
                if (auto* label = dynamic_cast<Gtk::Label*>(w)) return label->get_text();
        }
        return "";
    }
    // Gives the page the user's activation (a key typed into it): it may then ask before it is left.
    void TypeIntoField() {
        Window().present();
        Browser().GrabFocus();
        Evaluate(Browser(), "document.getElementById('i').focus()");
        TypeIntoPage();
    }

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
    test::RecordingMainWindowHost mainHost;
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
    // A window opened by a page shares its process: the main window's page ended with the
    // popup's, and each says so of the other; alone, the page says the others go on.
    const std::string othersEnded = "The page of 1 other window, shown by the same part of Quorvel, ended with it.";
    if (popup) {
        EXPECT_NE(text.find(othersEnded), std::string::npos) << text;
        WebBrowser& opener = main->parts().wbMain;
        ASSERT_TRUE(RunUntil([&] { return opener.DocumentTitle() == opener.LocationURL() && !opener.Busy(); }));
        const std::string openerText = Evaluate(opener, "document.body.innerText");
        EXPECT_NE(openerText.find(othersEnded), std::string::npos) << openerText;
        EXPECT_EQ(openerText.find("not affected"), std::string::npos) << openerText;
    } else {
        EXPECT_NE(text.find("Your other windows are not affected."), std::string::npos) << text;
    }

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
    // The status bar follows the page loaded again.
    EXPECT_TRUE(RunUntil([&] { return Status() == (popup ? "Page" : _(kAdvertisingLine)); })) << Status();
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

    // Stopping it: the offer says which other windows stop with it, ends the page and says so.
    StartHanging();
    TypeIntoPage();
    ASSERT_TRUE(RunUntil([&] { return Browser().NotAnsweringShown(); }, 30s));
    const std::string sharing = " Stopping it also stops the page of 1 other window that shares it.";
    EXPECT_EQ(NotAnsweringText(),
              std::string("This page is not answering. You can wait for it, or stop it.") + (popup ? sharing : ""));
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
    // One sentence names every kind refused on the page so far: none overwrites another.
    std::vector<PagePermission> refused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string before = Status();
        const std::string got = answer(c.kind);
        EXPECT_NE(std::find(c.refusals.begin(), c.refusals.end(), got), c.refusals.end()) << got;
        if (c.status) refused.push_back(*c.status);
        EXPECT_EQ(Status(), c.status ? BlockedPermissionStatus(refused) : before);
    }
    EXPECT_NE(Status().find("know your location, show notifications, use your camera"), std::string::npos);

    // Asked again on the same page: refused, and not told again.
    const std::string told = Status();
    EXPECT_EQ(answer("location"), "error 1");
    EXPECT_EQ(answer("notifications"), "denied");
    EXPECT_EQ(Status(), told);
    // A new page is told again.
    Load("/perm", "Permissions");
    EXPECT_EQ(answer("location"), "error 1");
    EXPECT_EQ(Status(), BlockedPermissionStatus({PagePermission::Location}));
}

TEST_P(PageSurvival, APageThatAllocatesWithoutEndIsEndedNearItsLimitAndTheProgramGoesOn) {
    OpenUnrelatedWindow();
    // Twice, since the engine's own look at the memory comes once or twice a second, and may
    // come just in time for a page now and then.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Load("/page", "Page");
        unsigned peak = 0;
        Pane().Navigate(server->URL("/memory"));
        const std::string heading = PageEndedTexts(PageEndReason::MemoryLimit).heading;
        ASSERT_TRUE(RunUntil(
            [&] {
                peak = std::max(peak, LargestWebProcessMB());
                return Caption() == "Quorvel - " + server->URL("/memory") && Status() == heading && !Browser().Busy();
            },
            60s))
            << Caption() << " | " << Status();
        // The page allocates two gigabytes a second: it is ended near its limit, not at twice it
        // (the engine alone lets it reach 1.6 to 1.8 times it here).
        EXPECT_LT(peak, kMemoryLimitMB * 7 / 4);
        EXPECT_NE(Evaluate(Browser(), "document.body.innerText").find("This page used too much memory"),
                  std::string::npos);
        // The rest goes on, and the memory is given back.
        EXPECT_EQ(Evaluate(*other, "document.title"), "Other");
        EXPECT_TRUE(RunUntil([] { return LargestWebProcessMB() < kMemoryLimitMB / 2; })) << LargestWebProcessMB();
    }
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
    const BrowserKeys& keys = (popup ? popup->chrome() : main->parts().chrome).keys();
    EXPECT_TRUE(PressKey(GDK_KEY_F11));
    EXPECT_TRUE(keys.FullScreen());
    EXPECT_TRUE(PressKey(GDK_KEY_F11, GDK_MOD2_MASK));  // Num Lock does not count
    EXPECT_FALSE(keys.FullScreen());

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
    EXPECT_EQ(endSessions, 1);
    EXPECT_TRUE(PressKey(GDK_KEY_w, GDK_CONTROL_MASK));
    if (popup) {
        EXPECT_FALSE(secondary->IsOpen(popup));
        EXPECT_TRUE(main->get_visible() && !main->Unloading());
        popup = nullptr;
    } else {
        EXPECT_TRUE(main->Unloading());
    }
}

TEST_P(PageSurvival, StayingOnAPageThatAsksBeforeItIsLeftKeepsItAndItsAddress) {
    Load("/leave", "Leave");
    TypeIntoField();
    const std::string address = server->URL("/leave");
    UserAtQuestion user;
    Browser().SetDialogs(&user);
    // Asked whether to leave the page for another address, the user stays.
    Pane().Navigate(server->URL("/other"));
    ASSERT_TRUE(RunUntil([&] { return user.asked.size() == 1; }));
    EXPECT_EQ(user.asked[0].rfind("Leave Page: This page asks whether you really want to leave it", 0), 0u)
        << user.asked[0];
    EXPECT_TRUE(RunUntil([&] { return Address() == address && Caption() == "Quorvel - Leave" && !ProgressShown(); }))
        << Address() << " | " << Caption() << " | " << ProgressShown();
    EXPECT_FALSE(Browser().Busy());
    EXPECT_EQ(Browser().LocationURL(), address);
    EXPECT_EQ(Evaluate(Browser(), "document.title"), "Leave");
    // Going back and reloading ask again; leaving goes.
    user.answer = MsgResult::Yes;
    Pane().Refresh();
    ASSERT_TRUE(
        RunUntil([&] { return user.asked.size() == 2 && Caption() == "Quorvel - Leave" && !Browser().Busy(); }));
    TypeIntoField();
    Pane().Navigate(server->URL("/other"));
    ASSERT_TRUE(RunUntil([&] { return Caption() == "Quorvel - Other" && !Browser().Busy(); })) << Caption();
    EXPECT_EQ(user.asked.size(), 3u);
    EXPECT_EQ(Address(), server->URL("/other"));
}

TEST_P(PageSurvival, APageWaitingForTheUserIsNeverOfferedToBeStopped) {
    EndCounter counter(Browser());
    // Its leave question: a Reload asked for meanwhile waits for the page, which waits for the user.
    Load("/leave", "Leave");
    TypeIntoField();
    UserAtQuestion user;
    bool barWhileAsked = true, answeringWhileAsked = false;
    user.meanwhile = [&] {
        Pane().Refresh();
        test::RunFor(4500ms);
        barWhileAsked = Browser().NotAnsweringShown();
        answeringWhileAsked = Browser().Answering();
        user.answer = MsgResult::Yes;
    };
    Browser().SetDialogs(&user);
    Pane().Navigate(server->URL("/other"));
    // The Reload comes after the answer, asks in its turn, and is let go.
    ASSERT_TRUE(RunUntil([&] { return user.asked.size() == 2 && Caption() == "Quorvel - Leave" && !Browser().Busy(); }))
        << Caption() << " | " << testing::PrintToString(user.asked);
    EXPECT_FALSE(barWhileAsked);
    EXPECT_TRUE(answeringWhileAsked);

    // A script's alert, confirm and prompt in the page: the user clicks Reload meanwhile, and
    // then goes elsewhere; the page is not ended for it.
    for (const char* kind : {"alert", "confirm", "prompt"}) {
        SCOPED_TRACE(kind);
        Load("/dialogs", "Dialogs");
        Evaluate(Browser(), std::string("later('") + kind + "')");
        ASSERT_TRUE(RunUntil([&] { return EngineDialog(Browser()) != nullptr; }));
        EXPECT_TRUE(Browser().WaitingForUser());
        Pane().Refresh();
        test::RunFor(4500ms);
        EXPECT_FALSE(Browser().NotAnsweringShown());
        EXPECT_TRUE(Browser().Answering());
        Pane().Navigate(server->URL("/page"));
        AnswerEngineDialog(Browser());
        ASSERT_TRUE(RunUntil([&] { return Caption() == "Quorvel - Page" && !Browser().Busy(); })) << Caption();
        EXPECT_FALSE(Browser().NotAnsweringShown());
    }

    // Its print dialog (window.print()), which the page waits on.
    bool barWhilePrinting = true, printed = false;
    DialogDriver driver("GtkPrintUnixDialog", [&](GtkWindow* dialog) {
        Pane().Refresh();
        test::RunFor(4500ms);
        barWhilePrinting = Browser().NotAnsweringShown();
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        printed = true;
        return true;
    });
    webkit_web_view_evaluate_javascript(Browser().view(), "print()", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return printed; }, 30s));
    EXPECT_FALSE(barWhilePrinting);
    EXPECT_TRUE(RunUntil([&] { return Caption() == "Quorvel - Page" && !Browser().Busy(); }));
    EXPECT_EQ(counter.ended, 0);
}

INSTANTIATE_TEST_SUITE_P(BothWindows, PageSurvival, ::testing::Values(Kind::Main, Kind::Secondary),
                         [](const auto& info) { return info.param == Kind::Main ? "Main" : "Secondary"; });

}  // namespace
}  // namespace quorvel
