#pragma once

// What the secondary browser windows ask of the program above them, recorded: the search window,
// Preferences and the About box (with the window that asked).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "browser/frmBrows.h"
#include "support/ScriptedDialogs.h"

namespace quorvel::test {

class RecordingHost : public SecondaryWindowHost {
public:
    Dialogs& dialogs() override { return dialogs_; }
    std::string AppFolder() override { return "/"; }
    std::optional<std::string> HomeAddress() override { return home; }
    void ShowSearch(frmBrows& from) override { calls.push_back({"Search", &from}); }
    void ShowPreferences(frmBrows& from) override { calls.push_back({"Preferences", &from}); }
    void ShowAbout(frmBrows& from) override { calls.push_back({"About", &from}); }

    std::string home = "about:blank";
    std::vector<std::pair<std::string, frmBrows*>> calls;

private:
    ScriptedDialogs dialogs_;
};

}  // namespace quorvel::test
