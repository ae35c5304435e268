/*
 * Holds the answers in two first-in, first-out queues and the questions in one list shared by both
 * kinds. A test queues its answers before it runs the code that asks, because a call never waits
 * for one, and reads the list afterwards.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

// Dialogs for tests: answers come from a script, every question is recorded.
namespace quorvel {

class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        std::string kind;  // "MsgBox" or "InputBox"
        std::string title;
        std::string text;
        MsgButtons buttons = MsgButtons::OK;
        MsgIcon icon = MsgIcon::None;
    };

    void AnswerMsgBox(MsgResult answer) { msgAnswers_.push_back(answer); }
    void AnswerInputBox(std::optional<std::string> answer) { inputAnswers_.push_back(std::move(answer)); }

    MsgResult MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                     int defaultButton = 1) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText = "") override;

    // This refers to the live list: later dialogs add to it and clear() empties it.
    [[nodiscard]] const std::vector<Shown>& shown() const { return shown_; }
    // Forgets the recorded questions only; answers still queued remain for later calls.
    void clear() { shown_.clear(); }

private:
    std::deque<MsgResult> msgAnswers_;
    std::deque<std::optional<std::string>> inputAnswers_;
    std::vector<Shown> shown_;
};

}  // namespace quorvel
