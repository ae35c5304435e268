#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Launcher.h"

namespace quorvel::test {

// A launcher that starts nothing: it records what was asked and answers as told. The print
// reports at once, from inside the call; the real launcher reports later, from the main loop.
class RecordingLauncher : public Launcher {
public:
    Status OpenMail(const std::string& address) override {
        mails.push_back(address);
        if (mailError) return *mailError;
        return Ok();
    }
    Status OpenWithDesktop(const std::string& address) override {
        desktopAddresses.push_back(address);
        if (desktopError) return *desktopError;
        return Ok();
    }
    std::unique_ptr<PendingPrint> PrintTextFile(const std::string& path, PrintDone done) override {
        prints.push_back(path);
        if (printError)
            done(*printError);
        else
            done(Ok());
        return nullptr;
    }
    bool OpenNetworkSettings() override {
        ++networkSettings;
        return networkSettingsStart;
    }
    Status StartProgram(const std::vector<std::string>& argv) override {
        programs.push_back(argv);
        if (programError) return *programError;
        return Ok();
    }

    // Answers at once, from inside the call, as sandboxError says; or, with holdSandboxAnswer,
    // keeps done in sandboxAnswer for the test to call.
    void TryWebSandbox(std::function<void(const Status&)> done) override {
        ++sandboxTrials;
        if (holdSandboxAnswer)
            sandboxAnswer = std::move(done);
        else if (sandboxError)
            done(*sandboxError);
        else
            done(Ok());
    }

    // What was asked.
    std::vector<std::string> mails;
    std::vector<std::string> desktopAddresses;
    std::vector<std::string> prints;
    int networkSettings = 0;
    int sandboxTrials = 0;
    std::vector<std::vector<std::string>> programs;
    // How to answer: errors to return, and whether a network settings program "started".
    std::optional<Error> mailError;
    std::optional<Error> desktopError;
    std::optional<Error> printError;
    std::optional<Error> programError;
    std::optional<Error> sandboxError;
    bool holdSandboxAnswer = false;
    std::function<void(const Status&)> sandboxAnswer;
    bool networkSettingsStart = true;
};

}  // namespace quorvel::test
