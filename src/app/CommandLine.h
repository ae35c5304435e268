#pragma once

#include <string>
#include <vector>

// The program's own command line, read before the toolkit sees it so that a mistyped option gets
// a plain message and status 2 rather than a toolkit warning.
namespace quorvel {

struct CommandLine {
    enum class Action { Run, Help, Version, ClearWebsiteData, Error };
    Action action = Action::Run;
    std::string screenshot;              // --screenshot FILE
    std::vector<std::string> addresses;  // every argument that is not an option, in order
    std::string appId;                   // --gapplication-app-id ID: GApplication's own option
    std::string windowAction;            // --search, --edit-home-page: kSearchAction, kEditHomePageAction
    std::string error;                   // Action::Error: what was wrong, one line
};

// The application actions that open a window of the running copy (or of this start, when no copy
// runs), as the desktop entry's actions "Search the Directory" and "Edit Home Page" ask for them.
inline constexpr const char* kSearchAction = "search";
inline constexpr const char* kEditHomePageAction = "edit-home-page";

// args are argv[1..]. "--" ends the options: everything after it is an address, even "-x".
[[nodiscard]] CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What GApplication is given after the program's name: its own option, which it applies before
// it registers the application, then "--" and the addresses, so that an address beginning with
// '-' cannot pass for an option. Example: appId "org.a.B" and address "-x.htm" give
// {"--gapplication-app-id=org.a.B", "--", "-x.htm"}.
[[nodiscard]] std::vector<std::string> ApplicationArguments(const CommandLine& line);

// The text of --help, ending with a newline.
[[nodiscard]] std::string CommandLineHelp();

// Exit status for a command line that cannot be used, as getopt-based tools give it.
inline constexpr int kExitUsage = 2;

}  // namespace quorvel
