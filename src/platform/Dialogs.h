#pragma once

#include <optional>
#include <string>

// Every message box and input box of the program goes through this service, so that tests can
// answer them while the program shows real GTK dialogs (GtkDialogs).
namespace quorvel {

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { OK, Cancel, Yes, No, Retry };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows text under title and waits for the answer. defaultButton counts from 1.
    virtual MsgResult MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                             int defaultButton = 1) = 0;
    // Asks for a line of text; nullopt when the user cancels.
    virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText = "") = 0;
};

}  // namespace quorvel
