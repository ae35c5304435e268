#pragma once

// What the main window's close asks and tells the program, recorded: every step but the question
// whether it may close, which is answered with mayClose.
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/MainWindowHost.h"

namespace quorvel::test {

class RecordingMainWindowHost : public MainWindowHost {
public:
    bool MayClose() override { return mayClose; }
    void UnloadOtherWindows() override { calls.push_back("others"); }
    void ShowUnloadNotice(std::function<void()> done) override {
        calls.push_back("notice");
        if (whileNoticeShows) whileNoticeShows();
        done();
    }
    void Unloaded() override { calls.push_back("unloaded"); }

    bool mayClose = true;
    std::function<void()> whileNoticeShows;
    std::vector<std::string> calls;
};

}  // namespace quorvel::test
