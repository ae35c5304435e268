#include "app/CommandLine.h"

#include <gio/gio.h>

#include "common/Compose.h"
#include "common/I18n.h"

namespace quorvel {
namespace {

constexpr std::string_view kAppIdOption = "--gapplication-app-id";

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    auto fail = [&line](std::string message) {
        line.action = CommandLine::Action::Error;
        line.error = std::move(message);
        return line;
    };
    bool optionsEnded = false;
    std::string actionOption;  // the option that set windowAction, as given
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is not an option; it is passed on like an address.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.addresses.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Help;
        } else if (arg == "--version") {
            if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Version;
        } else if (arg == "--clear-website-data") {
            if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::ClearWebsiteData;
        } else if (arg == "--search" || arg == "--edit-home-page") {
            if (!actionOption.empty() && actionOption != arg)
                return fail(Compose(_("options '%1' and '%2' cannot be used together"), {actionOption, arg}));
            actionOption = arg;
            line.windowAction = arg == "--search" ? kSearchAction : kEditHomePageAction;
        } else if (arg == "--screenshot") {
            if (i + 1 >= args.size()) return fail(_("option '--screenshot' needs a file name"));
            line.screenshot = args[++i];
        } else if (arg.rfind("--screenshot=", 0) == 0) {
            line.screenshot = arg.substr(sizeof("--screenshot=") - 1);
            if (line.screenshot.empty()) return fail(_("option '--screenshot' needs a file name"));
        } else if (arg == kAppIdOption || arg.starts_with(std::string(kAppIdOption) + "=")) {
            // GApplication would only warn of an id it cannot take, and run under its own.
            if (arg == kAppIdOption && i + 1 >= args.size())
                return fail(_("option '--gapplication-app-id' needs an id"));
            line.appId = arg == kAppIdOption ? args[++i] : arg.substr(kAppIdOption.size() + 1);
            if (!g_application_id_is_valid(line.appId.c_str()))
                return fail(Compose(_("'%1' is not an application id (such as org.example.Name)"), {line.appId}));
        } else {
            return fail(Compose(_("unknown option '%1'"), {arg}));
        }
    }
    // Clearing starts no browser: an address or a picture would be silently dropped.
    if (line.action == CommandLine::Action::ClearWebsiteData && (!line.addresses.empty() || !line.screenshot.empty()))
        return fail(_("option '--clear-website-data' takes no address and no --screenshot"));
    if (line.action == CommandLine::Action::ClearWebsiteData && !actionOption.empty())
        return fail(
            Compose(_("options '%1' and '%2' cannot be used together"), {"--clear-website-data", actionOption}));
    // The window opens in the running copy, which would be brought to the front for an address
    // afterwards and hide it: one or the other.
    if (!actionOption.empty() && !line.addresses.empty())
        return fail(Compose(_("option '%1' takes no address"), {actionOption}));
    return line;
}

std::vector<std::string> ApplicationArguments(const CommandLine& line) {
    std::vector<std::string> arguments;
    if (!line.appId.empty()) arguments.push_back(std::string(kAppIdOption) + "=" + line.appId);
    if (!line.addresses.empty()) arguments.emplace_back("--");
    arguments.insert(arguments.end(), line.addresses.begin(), line.addresses.end());
    return arguments;
}

std::string CommandLineHelp() {
    return _(
        "Usage: quorvel [OPTION...] [ADDRESS...]\n"
        "A web browser built around a curated directory of web sites.\n"
        "\n"
        "  -h, --help             show this help and exit\n"
        "      --version          show the version and exit\n"
        "      --screenshot FILE  start as usual, write a PNG picture of the main window to FILE\n"
        "                         once the start page has loaded, and close\n"
        "      --search           open the directory search in the running Quorvel (which\n"
        "                         starts first when it is not running)\n"
        "      --edit-home-page   open the home page editor in the running Quorvel (which\n"
        "                         starts first when it is not running)\n"
        "      --clear-website-data\n"
        "                         remove the cookies, cache and other website data Quorvel\n"
        "                         keeps, say what was removed, and exit (not while Quorvel runs)\n"
        "      --gapplication-app-id ID\n"
        "                         run under the application id ID instead of Quorvel's own,\n"
        "                         apart from a copy running under another id\n"
        "\n"
        "An ADDRESS is an http:, https: or file: address, or a local file, relative to the\n"
        "current folder; the first one opens in the main window once that has loaded.\n"
        "Only one copy runs at a time: when Quorvel is already running, the running window\n"
        "comes to the front and opens the address, and this start ends.\n");
}

}  // namespace quorvel
