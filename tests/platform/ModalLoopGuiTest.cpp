// The one modal wait, with real GTK dialogs under Xvfb: a session end closes every box that is
// open, each as its Cancel or No, also the questions GTK asks by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/GtkDialogs.h"
#include "platform/SaveDialogs.h"
#include "platform/WindowLifetime.h"
#include "support/MainLoopWait.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

class ModalLoop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static auto app = Gtk::Application::create("org.quorvel.tests.modal", Gio::APPLICATION_NON_UNIQUE);
    }
    // A box that the session end failed to close would wait for ever: past the deadline the
    // test fails and answers whatever is still open.
    void SetUp() override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        rescue_ = Glib::signal_timeout().connect(
            [deadline] {
                if (std::chrono::steady_clock::now() < deadline) return true;
                for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
                    if (auto* dialog = dynamic_cast<Gtk::Dialog*>(w); dialog && dialog->get_visible()) {
                        ADD_FAILURE() << "still open: " << dialog->get_title();
                        dialog->response(0);
                    }
                }
                return true;
            },
            100);
    }
    void TearDown() override {
        rescue_.disconnect();
        AllowModalLoops();
    }

private:
    sigc::connection rescue_;
};

// The dialogs on screen.
std::vector<Gtk::Dialog*> ShownDialogs() {
    std::vector<Gtk::Dialog*> shown;
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        if (auto* dialog = dynamic_cast<Gtk::Dialog*>(w); dialog && dialog->get_mapped()) shown.push_back(dialog);
    }
    return shown;
}

// Calls act from inside the modal wait that is about to start, once count dialogs are on screen.
sigc::connection WhenShown(std::size_t count, std::function<void()> act) {
    return Glib::signal_timeout().connect(
        [count, act = std::move(act)] {
            if (ShownDialogs().size() < count) return true;
            act();
            return false;
        },
        20);
}

TEST_F(ModalLoop, ASessionEndAnswersEveryOpenBoxAsItsCancelOrNo) {
    struct Case {
        MsgButtons buttons;
        MsgResult expected;
    };
    const Case cases[] = {{MsgButtons::OK, MsgResult::OK},
                          {MsgButtons::OKCancel, MsgResult::Cancel},
                          {MsgButtons::YesNo, MsgResult::No},
                          {MsgButtons::YesNoCancel, MsgResult::Cancel},
                          {MsgButtons::RetryCancel, MsgResult::Cancel}};
    GtkDialogs dialogs;
    for (const Case& c : cases) {
        // A box over a box over an input box: the session end reaches all three.
        std::optional<std::string> input = "untouched";
        MsgResult middle = MsgResult::Retry, inner = MsgResult::Retry;
        auto first = WhenShown(1, [&] {
            auto second = WhenShown(2, [&] {
                auto third = WhenShown(3, [] { CancelModalLoops(); });
                inner = dialogs.MsgBox("Inner", c.buttons, MsgIcon::Question, "Inner");
                third.disconnect();
            });
            middle = dialogs.MsgBox("Middle", MsgButtons::YesNo, MsgIcon::Question, "Middle", 1);
            second.disconnect();
        });
        input = dialogs.InputBox("Name?", "Outer", "typed");
        first.disconnect();
        EXPECT_EQ(inner, c.expected);
        EXPECT_EQ(middle, MsgResult::No);
        EXPECT_EQ(input, std::nullopt);
        EXPECT_TRUE(test::RunUntil([] { return ShownDialogs().empty(); }, std::chrono::seconds(5)));

        // Until the run has ended, a box that comes later is answered at once, unseen.
        bool seen = false;
        auto watch = WhenShown(1, [&] {
            seen = true;
            ShownDialogs().back()->response(0);
        });
        EXPECT_EQ(dialogs.MsgBox("Later", MsgButtons::YesNo, MsgIcon::Question, "Later"), MsgResult::No);
        watch.disconnect();
        EXPECT_FALSE(seen);
        AllowModalLoops();
    }
    // A new run shows its boxes again.
    auto answer = WhenShown(1, [] { ShownDialogs().back()->response(0); });
    EXPECT_EQ(dialogs.MsgBox("Again", MsgButtons::YesNo, MsgIcon::Question, "Again"), MsgResult::Yes);
    answer.disconnect();
}

TEST_F(ModalLoop, ASessionEndClosesTheSaveDialogAndItsReplaceQuestion) {
    test::TempDir folder;
    const std::string existing = folder.Write("report.txt", "DATA");
    GtkSaveDialogs dialogs;
    int answers = 0;
    std::optional<std::string> chosen = "unanswered";
    bool questionShown = false;
    // Save on the existing name, once the chooser is in its folder: GTK asks whether to replace
    // the file, in a loop of its own.
    auto save = Glib::signal_timeout().connect(
        [] {
            for (Gtk::Dialog* dialog : ShownDialogs()) {
                auto* chooser = dynamic_cast<Gtk::FileChooserDialog*>(dialog);
                if (!chooser || chooser->get_current_folder().empty()) continue;
                chooser->response(Gtk::RESPONSE_ACCEPT);
                return false;
            }
            return true;
        },
        20);
    auto question = Glib::signal_timeout().connect(
        [&] {
            const auto shown = ShownDialogs();
            for (Gtk::Dialog* dialog : shown) {
                if (std::count(shown.begin(), shown.end(), dialog->get_transient_for())) questionShown = true;
            }
            if (!questionShown) return true;
            CancelModalLoops();
            return false;
        },
        20);
    dialogs.AskSaveFile(nullptr, folder.path(), "report.txt", [&](std::optional<std::string> path) {
        ++answers;
        chosen = std::move(path);
    });
    EXPECT_TRUE(test::RunUntil([&] { return answers > 0; }));
    save.disconnect();
    question.disconnect();
    EXPECT_TRUE(questionShown);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_TRUE(test::RunUntil([] { return ShownDialogs().empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(folder.Read("report.txt"), "DATA");
}

}  // namespace
}  // namespace quorvel
