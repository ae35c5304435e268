#pragma once

#include <string>
#include <vector>

// The program's own command line, read by GLib's option parser before the application object is
// made: gtkmm's application starts GTK as it is made, which ends a process that has no display,
// and --help, --version, a mistyped option and --clear-website-data must answer without one.
namespace quorvel {

struct CommandLine {
    enum class Action { Run, Help, Version, ClearWebsiteData, Error };
    Action action = Action::Run;
    std::string screenshot;              // --screenshot FILE
    std::vector<std::string> addresses;  // every argument that is not an option, in order
    std::string appId;                   // --gapplication-app-id ID: run under this id instead
    std::string windowAction;            // --search, --edit-home-page: kSearchAction, kEditHomePageAction
    std::string error;                   // Action::Error: what was wrong, one line
};

// The application actions that open a window of the running copy (or of this start, when no copy
// runs), as the desktop entry's actions "Search the Directory" and "Edit Home Page" ask for them.
inline constexpr const char* kSearchAction = "search";
inline constexpr const char* kEditHomePageAction = "edit-home-page";

// args are argv[1..], read as GOption reads a command line: options and addresses in any order,
// "--" ends the options (everything after it is an address, even "-x"), an option's value may
// follow it or come after '='. --help wins over --version, which wins over --clear-website-data.
// A command line that cannot be used gives Action::Error, with error saying why in the program's
// words. Example: {"--search", "x.org"} gives "option '--search' takes no address".
[[nodiscard]] CommandLine ReadCommandLine(const std::vector<std::string>& args);

// What a start that cannot use its command line prints (error, such as "unknown option '-x'",
// with a pointer to --help); ends with a newline.
[[nodiscard]] std::string UsageMessage(const std::string& error);

// The text of --help, ending with a newline.
[[nodiscard]] std::string CommandLineHelp();

// Exit status for a command line that cannot be used, as getopt-based tools give it.
inline constexpr int kExitUsage = 2;

}  // namespace quorvel
