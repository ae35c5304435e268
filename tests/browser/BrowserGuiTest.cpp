// Drives the real WebKit view with local pages under Xvfb: the order of the control's events, the
// pane's caption and address box, frames, new windows and the history buttons.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/BrowserPane.h"
#include "browser/WebBrowser.h"
#include "support/BrowserWindowFixture.h"
#include "support/KeyPress.h"
#include "support/LoopbackServer.h"
#include "support/MainLoopWait.h"

namespace quorvel {
namespace {

using test::RunFor;
using test::RunUntil;
using test::SilentServer;

using namespace std::chrono_literals;

// Runs a script in the page and waits for it to have run.
void RunScript(WebBrowser& browser, const std::string& script) {
    bool finished = false;
    webkit_web_view_evaluate_javascript(
        browser.view(), script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            g_autoptr(JSCValue) value =
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
            *static_cast<bool*>(data) = true;
        },
        &finished);
    ASSERT_TRUE(RunUntil([&finished] { return finished; }));
}

class BrowserGuiTest : public test::BrowserWindowFixture {
protected:
    BrowserGuiTest() { links = PaneLinks{&newWindows, nullptr}; }

    void SetUp() override {
        BrowserWindowFixture::SetUp();
        // The control's events in the order they arrive.
        connections.push_back(browser->signal_before_navigate2().connect(
            [this](const std::string& url) { events.push_back("BeforeNavigate2 " + url); }));
        connections.push_back(browser->signal_navigate_complete2().connect(
            [this](const std::string& url) { events.push_back("NavigateComplete2 " + url); }));
        connections.push_back(browser->signal_document_complete().connect(
            [this](const std::string& url) { events.push_back("DocumentComplete " + url); }));
        connections.push_back(browser->signal_status_text_change().connect([this](const std::string& text) {
            if (text == "Done") events.push_back("StatusTextChange Done");
        }));
        connections.push_back(browser->signal_frame_complete().connect(
            [this](const std::string& url) { events.push_back("FrameComplete " + url); }));
    }

    void TearDown() override {
        for (auto& c : connections) c.disconnect();
        BrowserWindowFixture::TearDown();
    }

    std::vector<std::string> Matching(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        }
        return out;
    }

    // Serves a page's request for a new window as serve says; by default it refuses.
    struct ScriptedWindowFactory : NewWindowFactory {
        WebBrowser* OpenWindow(WebBrowser& opener) override { return serve ? serve(opener) : nullptr; }
        void OpenLink(WebBrowser&, const std::string& address) override { links.push_back(address); }
        std::function<WebBrowser*(WebBrowser&)> serve;
        std::vector<std::string> links;
    };

    ScriptedWindowFactory newWindows;
    std::vector<sigc::connection> connections;
    std::vector<std::string> events;
};

TEST_F(BrowserGuiTest, NavigationRaisesTheEventsInOrderAndSetsTheCaption) {
    const std::string path =
        dir.Write("first.htm", "<html><head><title>First Page</title></head><body>x</body></html>");
    const std::string uri = FileURI(path);
    Load(path);  // a file path, as the program opens home.htm
    ASSERT_TRUE(RunUntil([&] { return view.caption == "Quorvel - First Page"; }));

    const std::vector<std::string> expected = {"BeforeNavigate2 " + uri, "NavigateComplete2 " + uri,
                                               "DocumentComplete " + uri, "StatusTextChange Done"};
    EXPECT_EQ(events, expected);
    // While loading, the caption named the address.
    EXPECT_NE(std::find(view.captions.begin(), view.captions.end(), "Quorvel - " + uri), view.captions.end());
    EXPECT_EQ(view.address, uri);
    EXPECT_FALSE(view.progressVisible);
    EXPECT_DOUBLE_EQ(view.progress, 100);
    EXPECT_EQ(view.status, kAdvertisingLine);
    EXPECT_EQ(browser->LocationURL(), uri);
    EXPECT_EQ(browser->LocationName(), "First Page");
    EXPECT_EQ(browser->DocumentTitle(), "First Page");
    EXPECT_TRUE(pane->rules().AddressList().empty());
}

TEST_F(BrowserGuiTest, FailedNavigationShowsTheErrorPageAndEndsTheProgress) {
    const std::string missing = dir.path() + "missing.htm";
    pane->Navigate(missing);
    // The failure ends the load, then WebKit's error page loads under the failing address.
    ASSERT_TRUE(RunUntil([&] { return documents >= 2 && !browser->Busy(); }));
    EXPECT_EQ(Matching("NavigateComplete2"), std::vector<std::string>{"NavigateComplete2 " + FileURI(missing)});
    EXPECT_EQ(view.address, FileURI(missing));
    EXPECT_FALSE(view.progressVisible);
    EXPECT_EQ(view.status, kAdvertisingLine);
}

TEST_F(BrowserGuiTest, UntitledPageIsNamedByItsAddress) {
    const std::string path = dir.Write("untitled.htm", "<html><body>no title</body></html>");
    Load(path);
    EXPECT_EQ(browser->DocumentTitle(), "");
    EXPECT_EQ(browser->LocationName(), FileURI(path));
    EXPECT_EQ(view.caption, "Quorvel - ");
}

// A pane view over an address box, a caption, a status label and a progress bar, as a browser
// window has them.
class AddressBoxView : public BrowserPaneView {
public:
    AddressBoxView(Gtk::Window& window, Gtk::ComboBoxText& cmbURL, Gtk::Label& status, Gtk::ProgressBar& pBar)
        : window_(window),
          cmbURL_(cmbURL),
          status_(status),
          pBar_(pBar) {}
    void SetCaption(const std::string& text) override { window_.set_title(text); }
    [[nodiscard]] std::string AddressText() const override { return cmbURL_.get_entry_text(); }
    void SetAddressText(const std::string& text) override { cmbURL_.get_entry()->set_text(text); }
    void SetAddressList(const std::vector<std::string>& entries) override {
        const std::string text = AddressText();
        cmbURL_.remove_all();
        for (const auto& e : entries) cmbURL_.append(e);
        SetAddressText(text);
    }
    void SetStatusText(const std::string& text) override { status_.set_text(text); }
    void ShowProgress(bool visible) override { pBar_.set_visible(visible); }
    void SetProgress(double percent) override { pBar_.set_fraction(percent / 100.0); }
    void SetBackEnabled(bool) override {}
    void SetForwardEnabled(bool) override {}

private:
    Gtk::Window& window_;
    Gtk::ComboBoxText& cmbURL_;
    Gtk::Label& status_;
    Gtk::ProgressBar& pBar_;
};

TEST_F(BrowserGuiTest, TypedAddressEntersTheListThroughTheAddressBox) {
    Gtk::Window bar;
    Gtk::ComboBoxText cmbURL(true);
    bar.add(cmbURL);
    bar.show_all();
    Gtk::Label status;
    Gtk::ProgressBar pBar;
    AddressBoxView widgets(*window, cmbURL, status, pBar);
    BrowserPane typedPane(PaneKind::Main, *browser, widgets);
    typedPane.BindAddressBox(cmbURL);

    const std::string uri = FileURI(dir.Write("typed.htm", "<title>Typed</title>"));
    Gtk::Entry& entry = *cmbURL.get_entry();
    entry.set_text(uri);
    test::PressKey(entry, GDK_KEY_a);  // other characters do nothing in the main window
    EXPECT_FALSE(typedPane.rules().RecordNavigation());
    entry.set_text(uri);
    const int before = documents;
    test::PressKey(entry, GDK_KEY_Return);
    EXPECT_TRUE(typedPane.rules().RecordNavigation());
    ASSERT_TRUE(RunUntil([&] { return documents > before; }));
    ASSERT_EQ(typedPane.rules().AddressList().size(), 1u);
    EXPECT_EQ(typedPane.rules().AddressList().front(), uri);
    // WebKit may report the title after the load has finished.
    EXPECT_TRUE(RunUntil([&] { return window->get_title() == "Quorvel - Typed"; })) << window->get_title();
    EXPECT_EQ(entry.get_text(), uri);
    EXPECT_FALSE(pBar.get_visible());
    EXPECT_EQ(status.get_text(), kAdvertisingLine);
    // Rebuilding the list is not a choice of the user: no second navigation followed.
    RunFor(300ms);  // must not happen: a second navigation
    EXPECT_EQ(Matching("BeforeNavigate2").size(), 1u);

    // Choosing the entry navigates again, without adding to the list.
    cmbURL.set_active(0);
    ASSERT_TRUE(RunUntil([&] { return documents > before + 1; }));
    EXPECT_EQ(typedPane.rules().AddressList().size(), 1u);
    EXPECT_EQ(Matching("BeforeNavigate2").size(), 2u);
}

TEST_F(BrowserGuiTest, SelectAllAndCopyPutThePageTextOnTheClipboard) {
    Load(dir.Write("text.htm", "<title>T</title><p>clipboard words</p>"));
    auto clipboard = Gtk::Clipboard::get();
    clipboard->set_text("before");
    browser->ExecWB(OLECMDID::SelectAll);
    browser->ExecWB(OLECMDID::Copy);
    // Asked for without a nested loop; the state outlives a request still open at the deadline.
    struct State {
        std::string text;
        bool asking = false;
    };
    auto state = std::make_shared<State>();
    ASSERT_TRUE(RunUntil([&] {
        if (!state->asking) {
            state->asking = true;
            clipboard->request_text([state](const Glib::ustring& text) {
                state->text = text;
                state->asking = false;
            });
        }
        return state->text.find("clipboard words") != std::string::npos;
    })) << state->text;
}

TEST_F(BrowserGuiTest, FramePageReportsEachFrameAndEndsOnThePageAddress) {
    const std::string inner = FileURI(dir.Write("inner.htm", "<title>Inner</title><p>inner</p>"));
    const std::string outer = FileURI(dir.Write(
        "outer.htm", "<html><head><title>Outer</title></head><body><iframe src=\"inner.htm\"></iframe></body></html>"));
    Load(outer);
    ASSERT_TRUE(RunUntil([&] { return !Matching("FrameComplete").empty(); }));

    const auto starts = Matching("BeforeNavigate2");
    EXPECT_EQ(starts, (std::vector<std::string>{"BeforeNavigate2 " + outer, "BeforeNavigate2 " + inner}));
    EXPECT_EQ(Matching("FrameComplete"), std::vector<std::string>{"FrameComplete " + inner});
    EXPECT_EQ(Matching("DocumentComplete"), std::vector<std::string>{"DocumentComplete " + outer});
    // The frame's start showed its address; its completion put the page's address back.
    EXPECT_NE(std::find(view.captions.begin(), view.captions.end(), "Quorvel - " + inner), view.captions.end());
    EXPECT_EQ(view.address, outer);
    EXPECT_EQ(view.caption, "Quorvel - Outer");
    EXPECT_FALSE(view.progressVisible);

    // A frame navigating on its own after the page has loaded: no load events of the page, yet
    // the progress bar shown at its start is hidden again at its end.
    const std::string second = FileURI(dir.Write("second.htm", "<title>Second</title>"));
    events.clear();
    RunScript(*browser, "frames[0].location.href = 'second.htm'");
    ASSERT_TRUE(RunUntil([&] { return !Matching("FrameComplete").empty(); }));
    EXPECT_EQ(Matching("BeforeNavigate2"), std::vector<std::string>{"BeforeNavigate2 " + second});
    EXPECT_TRUE(Matching("DocumentComplete").empty());
    EXPECT_EQ(view.address, outer);
    EXPECT_EQ(view.caption, "Quorvel - Outer");
    EXPECT_FALSE(view.progressVisible);
}

TEST_F(BrowserGuiTest, BackAndForwardFollowTheHistory) {
    const std::string a = dir.Write("a.htm", "<title>A</title>");
    const std::string b = dir.Write("b.htm", "<title>B</title>");
    Load(a);
    EXPECT_FALSE(view.back);
    EXPECT_FALSE(view.forward);
    Load(b);
    EXPECT_TRUE(view.back);
    EXPECT_FALSE(view.forward);

    int before = documents;
    pane->GoBack();
    ASSERT_TRUE(RunUntil([&] { return documents > before; }));
    EXPECT_EQ(browser->LocationURL(), FileURI(a));
    EXPECT_FALSE(view.back);
    EXPECT_TRUE(view.forward);

    before = documents;
    pane->GoForward();
    ASSERT_TRUE(RunUntil([&] { return documents > before; }));
    EXPECT_EQ(browser->LocationURL(), FileURI(b));
    EXPECT_TRUE(view.back);
    EXPECT_FALSE(view.forward);

    // At the end of the history the call does nothing.
    pane->GoForward();
    RunFor(300ms);  // must not happen: a navigation
    EXPECT_EQ(browser->LocationURL(), FileURI(b));
}

TEST_F(BrowserGuiTest, StopRightAfterNavigateDoesNotLeaveTheViewStuck) {
    // The stop comes before the engine has started the load, which it would ignore. A local page
    // may still commit before the held stop is carried out, so only the page that never answers
    // shows that nothing was committed.
    SilentServer server;
    const std::string local = dir.Write("a.htm", "<title>A</title>");
    const std::string b = dir.Write("b.htm", "<title>B</title>");
    for (const std::string& stopped : {server.URL("/never"), local}) {
        SCOPED_TRACE(stopped);
        events.clear();
        const int before = documents;
        pane->Navigate(stopped);
        pane->Stop();
        ASSERT_TRUE(RunUntil([&] { return documents > before && !browser->Busy(); })) << testing::PrintToString(events);
        if (stopped != local) {
            EXPECT_TRUE(Matching("NavigateComplete2").empty()) << testing::PrintToString(events);
        }
        Load(b);
        EXPECT_EQ(browser->LocationURL(), FileURI(b));
        EXPECT_TRUE(RunUntil([&] { return view.caption == "Quorvel - B"; })) << view.caption;
    }
}

TEST_F(BrowserGuiTest, NewWindowHandlerServesTheRequestOrRefusesIt) {
    const std::string opener =
        dir.Write("opener.htm", "<a id=\"l\" href=\"#\" onclick=\"window.open('about:blank');return false\">open</a>");
    Load(opener);
    int requests = 0;
    std::unique_ptr<WebBrowser> served;
    newWindows.serve = [&](WebBrowser& from) -> WebBrowser* {
        ++requests;
        if (requests == 1) return nullptr;  // refused
        served = std::make_unique<WebBrowser>(WebBrowser::RelatedTo{from});
        return served.get();
    };
    RunScript(*browser, "document.getElementById('l').click()");
    ASSERT_TRUE(RunUntil([&] { return requests == 1; }));
    RunScript(*browser, "document.getElementById('l').click()");
    ASSERT_TRUE(RunUntil([&] { return requests == 2; }));
    EXPECT_NE(served, nullptr);
    newWindows.serve = nullptr;
}

// WebKit raises no load events for a jump within the page, and for some none at all: each ends
// with the address box on the page's real address, the caption on its title and no progress.
TEST_F(BrowserGuiTest, JumpsWithinThePageLeaveTheAddressAndTitleOfThePage) {
    const std::string uri = FileURI(dir.Write("long.htm",
                                              "<title>Long Page</title><a id=\"l\" href=\"#bottom\">down</a>"
                                              "<div style=\"height:5000px\"></div><p id=\"mid\">mid</p>"
                                              "<div style=\"height:5000px\"></div><p id=\"bottom\">bottom</p>"));
    Load(uri);
    ASSERT_TRUE(RunUntil([&] { return view.caption == "Quorvel - Long Page"; }));
    const auto click = [this] { RunScript(*browser, "document.getElementById('l').click()"); };
    const auto typed = [this](const std::string& address) {
        view.address = address;
        pane->AddressKeyPress(kEnterKey);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string address;
    };
    const Step steps[] = {
        {"a fragment link", click, uri + "#bottom"},
        {"the same link again", click, uri + "#bottom"},
        {"a fragment typed", [&] { typed(uri + "#mid"); }, uri + "#mid"},
        {"Back", [this] { pane->GoBack(); }, uri + "#bottom"},
        {"Back to the top", [this] { pane->GoBack(); }, uri},
        {"Forward", [this] { pane->GoForward(); }, uri + "#bottom"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = documents;
        step.act();
        ASSERT_TRUE(RunUntil([&] { return browser->LocationURL() == step.address && documents > before; }))
            << browser->LocationURL();
        EXPECT_EQ(view.address, step.address);
        EXPECT_EQ(view.caption, "Quorvel - Long Page");
        EXPECT_FALSE(view.progressVisible);
        EXPECT_EQ(view.status, "Long Page");
    }
    // The typed one entered the list; the others were no typed navigations.
    EXPECT_EQ(pane->rules().AddressList(), std::deque<std::string>{uri + "#mid"});
}

// A script's history.pushState and replaceState change the page's address without any navigation.
TEST_F(BrowserGuiTest, TheAddressBoxFollowsAnAddressTheScriptSets) {
    test::LoopbackServer server([](const test::LoopbackServer::Request&) {
        test::LoopbackServer::Response page;
        page.body = "<title>Application</title><p>one page</p>";
        return page;
    });
    Load(server.URL("/app"));
    RunScript(*browser, "history.pushState({}, '', '/app/settings')");
    EXPECT_TRUE(RunUntil([&] { return view.address == server.URL("/app/settings"); })) << view.address;
    RunScript(*browser, "history.replaceState({}, '', '/app/profile')");
    EXPECT_TRUE(RunUntil([&] { return view.address == server.URL("/app/profile"); })) << view.address;
    pane->GoBack();
    EXPECT_TRUE(RunUntil([&] { return view.address == server.URL("/app"); })) << view.address;
    EXPECT_EQ(view.caption, "Quorvel - Application");
    EXPECT_FALSE(view.progressVisible);
    EXPECT_EQ(Matching("BeforeNavigate2").size(), 1u) << "no navigation but the first";
}

TEST_F(BrowserGuiTest, BlankFrameAddedByAScriptLeavesThePaneOnThePage) {
    // As advertising scripts do: an empty frame after the page has loaded, which loads nothing.
    const std::string uri = FileURI(
        dir.Write("ads.htm",
                  "<title>Ads</title><body onload=\"setTimeout(function() {"
                  "var f = document.createElement('iframe'); f.src = 'about:blank'; document.body.appendChild(f);"
                  "document.title = 'Ads done'; }, 50)\">page</body>"));
    Load(uri);
    ASSERT_TRUE(RunUntil([&] { return view.caption == "Quorvel - Ads done"; })) << view.caption;
    RunFor(300ms);  // must not happen: the frame taken for a navigation of the pane
    EXPECT_EQ(Matching("BeforeNavigate2"), std::vector<std::string>{"BeforeNavigate2 " + uri});
    EXPECT_EQ(view.address, uri);
    EXPECT_EQ(view.caption, "Quorvel - Ads done");
    EXPECT_FALSE(view.progressVisible);
}

TEST_F(BrowserGuiTest, BlankFrameInThePageLeavesThePaneOnThePage) {
    const std::string uri =
        FileURI(dir.Write("blank.htm", "<title>Framed</title><iframe src=\"about:blank\"></iframe><iframe></iframe>"));
    Load(uri);
    ASSERT_TRUE(RunUntil([&] { return view.caption == "Quorvel - Framed"; })) << view.caption;
    RunFor(300ms);  // must not happen: a frame taken for a navigation of the pane
    EXPECT_EQ(view.address, uri) << testing::PrintToString(events);
    EXPECT_EQ(view.caption, "Quorvel - Framed");
    EXPECT_FALSE(view.progressVisible);
}

TEST_F(BrowserGuiTest, NavigatingWhileAPageLoadsEndsOnTheNewPage) {
    SilentServer server;
    const std::string framed =
        FileURI(dir.Write("framed.htm", "<title>Framed</title><iframe src=\"" + server.URL("/frame") + "\"></iframe>"));
    const std::string b2 = FileURI(dir.Write("b2.htm", "<title>B2</title>"));
    // The page itself still loading, then a page whose frame is still loading.
    for (const std::string& slow : {framed, server.URL("/page")}) {
        SCOPED_TRACE(slow);
        const std::size_t accepted = server.Accepted();
        pane->Navigate(slow);
        ASSERT_TRUE(RunUntil([&] { return server.Accepted() > accepted; }, 5s)) << testing::PrintToString(events);
        RunFor(100ms);  // must not happen: the load ending without an answer
        ASSERT_TRUE(browser->Busy());
        events.clear();
        const int before = documents;
        pane->Navigate(b2);
        ASSERT_TRUE(RunUntil([&] { return documents > before && !browser->Busy(); }));
        RunFor(200ms);  // must not happen: a late event of the page left
        std::vector<std::string> after;
        auto start = std::find(events.begin(), events.end(), "BeforeNavigate2 " + b2);
        ASSERT_NE(start, events.end()) << testing::PrintToString(events);
        for (auto it = start; it != events.end(); ++it) {
            if (it->rfind("StatusTextChange", 0) != 0) after.push_back(*it);
        }
        EXPECT_EQ(after, (std::vector<std::string>{"BeforeNavigate2 " + b2, "NavigateComplete2 " + b2,
                                                   "DocumentComplete " + b2}))
            << testing::PrintToString(events);
        EXPECT_TRUE(RunUntil([&] { return view.caption == "Quorvel - B2"; })) << view.caption;
        EXPECT_EQ(view.address, b2);
        EXPECT_FALSE(view.progressVisible);
    }

    // Stop is no newer navigation: the stopped page still completes.
    const std::size_t accepted = server.Accepted();
    pane->Navigate(framed);
    ASSERT_TRUE(RunUntil([&] {
        return browser->Busy() && !Matching("NavigateComplete2 " + framed).empty() && server.Accepted() > accepted;
    }));
    const int before = documents;
    pane->Stop();
    ASSERT_TRUE(RunUntil([&] { return documents > before && !browser->Busy(); }));
    EXPECT_EQ(events.back(), "StatusTextChange Done");
    EXPECT_EQ(view.caption, "Quorvel - Framed");
    EXPECT_FALSE(view.progressVisible);
}

TEST_F(BrowserGuiTest, MailAddressGoesToTheMailProgramAndThePageStays) {
    std::vector<std::string> launched;
    browser->SetExternalLauncher([&launched](const std::string& uri) {
        launched.push_back(uri);
        return true;
    });
    const std::string uri = FileURI(dir.Write("contact.htm",
                                              "<title>Contact</title><a id=\"m\" "
                                              "href=\"mailto:link@example.org\">mail</a>"));
    Load(uri);
    ASSERT_TRUE(RunUntil([&] { return view.caption == "Quorvel - Contact"; }));
    events.clear();
    pane->Navigate("mailto:x@example.org");  // typed, as the pane passes it on
    ASSERT_TRUE(RunUntil([&] { return launched.size() == 1; }));
    RunScript(*browser, "document.getElementById('m').click()");
    ASSERT_TRUE(RunUntil([&] { return launched.size() == 2; }));
    RunFor(600ms);  // must not happen: a third launch, or a navigation of the page
    EXPECT_EQ(launched, (std::vector<std::string>{"mailto:x@example.org", "mailto:link@example.org"}));
    EXPECT_EQ(events, std::vector<std::string>{});
    EXPECT_FALSE(browser->Busy());
    EXPECT_EQ(browser->LocationURL(), uri);
    EXPECT_EQ(view.address, uri);
    EXPECT_EQ(view.caption, "Quorvel - Contact");
    EXPECT_FALSE(view.progressVisible);

    // A page cannot start the mail program by itself, with a frame or a script.
    const std::string spam =
        FileURI(dir.Write("spam.htm",
                          "<title>Spam</title><iframe src=\"mailto:frame@example.org\"></iframe><script>"
                          "setTimeout(function() { location.href = 'mailto:script@example.org'; }, 10)</script>"));
    Load(spam);
    RunFor(300ms);  // must not happen: a launch by the frame or the script
    EXPECT_EQ(launched.size(), 2u) << testing::PrintToString(launched);
    EXPECT_EQ(browser->LocationURL(), spam);
}

TEST_F(BrowserGuiTest, HostNameIsLoadedOverHttp) {
    // A host name with no scheme, as typed; the loopback server never answers, which is enough
    // to see the request arrive.
    SilentServer server;
    const std::string typed = server.URL("/start").substr(std::string("http://").size());
    pane->Navigate(typed);
    ASSERT_TRUE(RunUntil([&] { return server.Accepted() > 0 && !Matching("BeforeNavigate2").empty(); }));
    EXPECT_EQ(Matching("BeforeNavigate2"), std::vector<std::string>{"BeforeNavigate2 http://" + typed});
}

TEST_F(BrowserGuiTest, StopQueuedForOneNavigationDoesNotCancelTheNext) {
    const std::string a = dir.Write("a.htm", "<title>A</title>");
    const std::string b = FileURI(dir.Write("b.htm", "<title>B</title>"));
    // The next navigation comes as soon as the first load has started, before the stop queued
    // for it has run.
    struct Next {
        BrowserPane* pane;
        std::string target;
        bool sent = false;
    } next{pane.get(), b};
    const gulong id = g_signal_connect_after(
        browser->view(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
            auto* next = static_cast<Next*>(data);
            if (event != WEBKIT_LOAD_STARTED || next->sent) return;
            next->sent = true;
            Glib::signal_idle().connect_once([next] { next->pane->Navigate(next->target); }, Glib::PRIORITY_HIGH_IDLE);
        }),
        &next);
    pane->Navigate(a);
    pane->Stop();
    ASSERT_TRUE(RunUntil([&] { return browser->LocationURL() == b && !browser->Busy() && !view.progressVisible; }))
        << browser->LocationURL() << testing::PrintToString(events);
    g_signal_handler_disconnect(browser->view(), id);
    EXPECT_TRUE(next.sent);
    EXPECT_TRUE(RunUntil([&] { return view.caption == "Quorvel - B"; })) << view.caption;
}

}  // namespace
}  // namespace quorvel
