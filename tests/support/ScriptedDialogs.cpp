/*
 * Answers dialog calls without opening a window. A call is recorded first, then takes the oldest
 * answer queued for its kind, or a default when that queue is empty. Message boxes and input boxes
 * draw on separate queues, so an answer for one kind never reaches the other.
 */
#include "support/ScriptedDialogs.h"

namespace quorvel {
namespace {

// With no scripted answer, the default button answers, as pressing Enter would.
MsgResult DefaultAnswer(MsgButtons buttons, int defaultButton) {
    switch (buttons) {
        case MsgButtons::OK: return MsgResult::OK;
        case MsgButtons::OKCancel: return defaultButton == 2 ? MsgResult::Cancel : MsgResult::OK;
        case MsgButtons::YesNo: return defaultButton == 2 ? MsgResult::No : MsgResult::Yes;
        // Buttons count from 1: 2 gives No, 3 gives Cancel, and any other number, 0 included,
        // gives Yes.
        case MsgButtons::YesNoCancel:
            return defaultButton == 3 ? MsgResult::Cancel : defaultButton == 2 ? MsgResult::No : MsgResult::Yes;
        case MsgButtons::RetryCancel: return defaultButton == 2 ? MsgResult::Cancel : MsgResult::Retry;
    }
    return MsgResult::OK;
}

}  // namespace

MsgResult ScriptedDialogs::MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                                  int defaultButton) {
    shown_.push_back(Shown{"MsgBox", title, text, buttons, icon});
    if (msgAnswers_.empty()) return DefaultAnswer(buttons, defaultButton);
    const MsgResult answer = msgAnswers_.front();
    msgAnswers_.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogs::InputBox(const std::string& prompt, const std::string& title,
                                                     const std::string& defaultText) {
    shown_.push_back(Shown{"InputBox", title, prompt, MsgButtons::OKCancel, MsgIcon::None});
    // Only an empty queue yields the default text; a queued nullopt is an answer and is returned
    // as it is.
    if (inputAnswers_.empty()) return defaultText;
    auto answer = inputAnswers_.front();
    inputAnswers_.pop_front();
    return answer;
}

}  // namespace quorvel
