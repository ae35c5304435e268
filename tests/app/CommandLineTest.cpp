#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace quorvel {
namespace {

using Action = CommandLine::Action;

struct Case {
    std::vector<std::string> args;
    Action action;
    std::string screenshot;
    std::vector<std::string> addresses;
};

TEST(CommandLine, ReadsOptionsAndLeavesAddressesInOrder) {
    const Case cases[] = {
        {{}, Action::Run, "", {}},
        {{"--help"}, Action::Help, "", {}},
        {{"-h", "--version"}, Action::Help, "", {}},
        {{"--version"}, Action::Version, "", {}},
        {{"--screenshot", "a.png"}, Action::Run, "a.png", {}},
        {{"--screenshot=b.png", "x.org"}, Action::Run, "b.png", {"x.org"}},
        // The file name after --screenshot is taken whatever it looks like.
        {{"--screenshot", "--help"}, Action::Run, "--help", {}},
        {{"https://a.org/", "--screenshot", "s.png", "b.org"}, Action::Run, "s.png", {"https://a.org/", "b.org"}},
        {{"-", "--", "--help", "-x"}, Action::Run, "", {"-", "--help", "-x"}},
        {{"--clear-website-data"}, Action::ClearWebsiteData, "", {}},
        {{"--help", "--clear-website-data"}, Action::Help, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine line = ReadCommandLine(c.args);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.screenshot, c.screenshot);
        EXPECT_EQ(line.addresses, c.addresses);
        EXPECT_TRUE(line.error.empty()) << line.error;
    }
}

TEST(CommandLine, RefusesUnknownOptionsAndAMissingFileName) {
    const std::vector<std::string> bad[] = {
        {"--frobnicate"},
        {"-x", "a.org"},
        {"--help", "--nope"},
        {"--screenshot"},
        {"--screenshot="},
        // GTK's own options are not offered: they would bypass our plain error.
        {"--display=:1"},
        // Clearing opens no window, so an address or a picture would be dropped unseen.
        {"--clear-website-data", "https://a.org/"},
        {"--screenshot", "a.png", "--clear-website-data"},
        // GApplication would warn of an id it cannot take and run under its own.
        {"--gapplication-app-id"},
        {"--gapplication-app-id=not an id"},
        {"--gapplication-app-id", "org..Quorvel"},
        // Of GApplication's options only the id is offered.
        {"--gapplication-service"},
        // Nor are GOption's own help options: the help is the program's.
        {"--help-all"},
        // A desktop action opens one window of the running copy, which an address would hide.
        {"--search", "https://a.org/"},
        {"a.htm", "--edit-home-page"},
        {"--search", "--edit-home-page"},
        {"--clear-website-data", "--search"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CommandLine line = ReadCommandLine(args);
        EXPECT_EQ(line.action, Action::Error);
        EXPECT_FALSE(line.error.empty());
    }
    // Said as the program says it, whatever GOption's own sentence is.
    EXPECT_EQ(ReadCommandLine({"--frobnicate"}).error, "unknown option '--frobnicate'");
    EXPECT_EQ(ReadCommandLine({"a.org", "-hx"}).error, "unknown option '-hx'");
    EXPECT_EQ(ReadCommandLine({"--screenshot"}).error, "option '--screenshot' needs a file name");
    EXPECT_EQ(UsageMessage("unknown option '-x'"),
              "quorvel: unknown option '-x'\nTry 'quorvel --help' for more information.\n");
}

TEST(CommandLine, ReadsTheApplicationIdWhereverItStands) {
    struct IdCase {
        std::vector<std::string> args;
        Action action;
        std::string appId;
        std::vector<std::string> addresses;
    };
    const IdCase cases[] = {
        {{"a.htm", "-"}, Action::Run, "", {"a.htm", "-"}},
        {{"--gapplication-app-id", "org.quorvel.Two", "a.htm"}, Action::Run, "org.quorvel.Two", {"a.htm"}},
        {{"--gapplication-app-id=org.quorvel.Two", "--clear-website-data"},
         Action::ClearWebsiteData,
         "org.quorvel.Two",
         {}},
        {{"--", "--gapplication-app-id=x.y", "-x"}, Action::Run, "", {"--gapplication-app-id=x.y", "-x"}},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine line = ReadCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << line.error;
        EXPECT_EQ(line.appId, c.appId);
        EXPECT_EQ(line.addresses, c.addresses);
    }
}

TEST(CommandLine, DesktopActionsNameTheApplicationActionTheyActivate) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, ""},
        {{"--search"}, kSearchAction},
        {{"--edit-home-page"}, kEditHomePageAction},
        {{"--search", "--gapplication-app-id=org.quorvel.Two", "--search"}, kSearchAction},
        {{"--screenshot", "s.png", "--edit-home-page"}, kEditHomePageAction},
        {{"--", "--search"}, ""},  // a file of that name
    };
    for (const auto& [args, action] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CommandLine line = ReadCommandLine(args);
        EXPECT_EQ(line.action, Action::Run) << line.error;
        EXPECT_EQ(line.windowAction, action);
    }
    EXPECT_EQ(ReadCommandLine({"--search", "x.org"}).error, "option '--search' takes no address");
    EXPECT_EQ(ReadCommandLine({"--edit-home-page", "--search"}).error,
              "options '--edit-home-page' and '--search' cannot be used together");
}

TEST(CommandLine, HelpListsEveryOption) {
    const std::string help = CommandLineHelp();
    for (const char* option : {"--help", "--version", "--screenshot", "--search", "--edit-home-page",
                               "--clear-website-data", "--gapplication-app-id"})
        EXPECT_NE(help.find(option), std::string::npos);
    // What an address does, and what a second start does with it.
    for (const char* text : {"An ADDRESS is", "already running"}) EXPECT_NE(help.find(text), std::string::npos);
}

}  // namespace
}  // namespace quorvel
