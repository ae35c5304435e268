#pragma once

namespace quorvel {

// `quorvel --clear-website-data`: removes the website data Quorvel keeps and the history of
// visited pages, prints what was removed and returns the exit status (0, or 1 when Quorvel is
// running or the removal failed). argv holds
// the program's name and GApplication's own options (ApplicationArguments): a copy started with
// --gapplication-app-id counts as running only for a command given the same id.
int ClearWebsiteDataCommand(int argc, char** argv);

}  // namespace quorvel
