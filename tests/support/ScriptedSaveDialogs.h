#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/SaveDialogs.h"

namespace quorvel {

// Save dialogs for tests: every question is recorded and answered by respond (nullopt cancels; by default
// every question is cancelled).
class ScriptedSaveDialogs : public SaveDialogs {
public:
    struct Asked {
        std::string folder, name;
    };
    std::function<std::optional<std::string>(const Asked&)> respond;

    void AskSaveFile(Gtk::Window*, const std::string& folder, const std::string& name, Answer answer) override {
        asked.push_back({folder, name});
        answer(respond ? respond(asked.back()) : std::nullopt);
    }
    std::vector<Asked> asked;
};

}  // namespace quorvel
