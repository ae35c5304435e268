#pragma once

// A real browser window for the GUI tests of what the program adds around WebKit: a window of the
// test's application with an address box and a WebBrowser under a pane whose controls are plain
// values.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "browser/BrowserPane.h"
#include "browser/WebBrowser.h"
#include "support/FakePane.h"
#include "support/GuiEnvironment.h"
#include "support/KeyPress.h"
#include "support/MainLoopWait.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

namespace quorvel::test {

class BrowserWindowFixture : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::StartGtk()) << "no display"; }

    void SetUp() override {
        window = std::make_unique<Gtk::ApplicationWindow>();
        test::Join(*window);
        window->set_default_size(400, 300);
        browser = std::make_unique<WebBrowser>();
        box.pack_start(cmbURL, Gtk::PACK_SHRINK);
        box.pack_start(browser->widget(), Gtk::PACK_EXPAND_WIDGET);
        window->add(box);
        window->show_all();
        pane = std::make_unique<BrowserPane>(PaneKind::Main, *browser, view, links);
        pane->BindAddressBox(cmbURL);
        completed = browser->signal_document_complete().connect([this](const std::string&) { ++documents; });
    }

    void TearDown() override {
        completed.disconnect();
        pane.reset();
        window.reset();
        browser.reset();
    }

    // Navigates and waits for the page's DocumentComplete.
    void Load(const std::string& target) {
        const int before = documents;
        pane->Navigate(target);
        ASSERT_TRUE(RunUntil([&] { return documents > before && !browser->Busy(); })) << target;
    }

    // The page's text, as a script in it reads it.
    std::string PageText() { return Evaluate(*browser, "document.documentElement.innerText"); }

    // Runs script in target's page (as a user gesture, as WebKit runs the program's scripts) and
    // returns its value as text.
    static std::string Evaluate(WebBrowser& target, const std::string& script) {
        std::string text;
        bool done = false;
        webkit_web_view_evaluate_javascript(
            target.view(), script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
                auto* out = static_cast<std::pair<std::string*, bool*>*>(data);
                if (JSCValue* value =
                        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
                    gchar* s = jsc_value_to_string(value);
                    *out->first = s ? s : "";
                    g_free(s);
                    g_object_unref(value);
                }
                *out->second = true;
                delete out;
            },
            new std::pair<std::string*, bool*>(&text, &done));
        EXPECT_TRUE(RunUntil([&done] { return done; }));
        return text;
    }

    static std::string FileURI(const std::string& path) {
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        std::string result(uri);
        g_free(uri);
        return result;
    }

    TempDir dir;
    FakeView view;
    // What the pane reaches beyond its window; set before SetUp.
    PaneLinks links;
    Gtk::Box box{Gtk::ORIENTATION_VERTICAL};
    Gtk::ComboBoxText cmbURL{true};
    std::unique_ptr<Gtk::ApplicationWindow> window;
    std::unique_ptr<WebBrowser> browser;
    std::unique_ptr<BrowserPane> pane;
    sigc::connection completed;
    int documents = 0;
};

}  // namespace quorvel::test
