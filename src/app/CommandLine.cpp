#include "app/CommandLine.h"

namespace quorvel {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    auto fail = [&line](std::string message) {
        line.action = CommandLine::Action::Error;
        line.error = std::move(message);
        return line;
    };
    bool optionsEnded = false;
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
        } else if (arg == "--screenshot") {
            if (i + 1 >= args.size()) return fail("option '--screenshot' needs a file name");
            line.screenshot = args[++i];
        } else if (arg.rfind("--screenshot=", 0) == 0) {
            line.screenshot = arg.substr(sizeof("--screenshot=") - 1);
            if (line.screenshot.empty()) return fail("option '--screenshot' needs a file name");
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    // Clearing starts no browser: an address or a picture would be silently dropped.
    if (line.action == CommandLine::Action::ClearWebsiteData && (!line.addresses.empty() || !line.screenshot.empty()))
        return fail("option '--clear-website-data' takes no address and no --screenshot");
    return line;
}

std::string CommandLineHelp() {
    return "Usage: quorvel [OPTION...] [ADDRESS...]\n"
           "A web browser built around a curated directory of web sites.\n"
           "\n"
           "  -h, --help             show this help and exit\n"
           "      --version          show the version and exit\n"
           "      --screenshot FILE  start as usual, write a PNG picture of the main window to FILE\n"
           "                         once the start page has loaded, and close\n"
           "      --clear-website-data\n"
           "                         remove the cookies, cache and other website data Quorvel\n"
           "                         keeps, say what was removed, and exit (not while Quorvel runs)\n"
           "\n"
           "An ADDRESS is an http:, https: or file: address, or a local file, relative to the\n"
           "current folder; the first one opens in the main window once that has loaded.\n"
           "Only one copy runs at a time: when Quorvel is already running, the running window\n"
           "comes to the front and opens the address, and this start ends.\n";
}

}  // namespace quorvel
