#pragma once

#include <sigc++/sigc++.h>

#include <functional>
#include <string>
#include <vector>

namespace quorvel {

// Mail addresses ("mailto:") a page or the program navigates to: the browser shows none, and
// hands those the user asked for to the desktop's mail program, through the launcher the window
// that owns the browser sets. A page must not start programs by itself, with a frame or a script.
class MailAddresses : public sigc::trackable {
public:
    using Launcher = std::function<void(const std::string&)>;

    [[nodiscard]] static bool IsMailAddress(const std::string& uri);

    // Nothing is started until a launcher is set.
    void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    [[nodiscard]] const Launcher& launcher() const { return launcher_; }

    // The program's own navigation to uri, which the user asked for.
    void Requested(const std::string& uri) { requested_ = uri; }
    // A navigation to the mail address uri was decided (and turned away): it goes to the
    // launcher when it was the user's (a click, or the program's navigation), once the engine's
    // signal has returned, since the launcher may show a message box.
    void Decided(const std::string& uri, bool userGesture);

private:
    void HandOver();

    Launcher launcher_;
    std::string requested_;  // the address of the last Navigate, until it is decided
    std::vector<std::string> pending_;
    sigc::connection idle_;
};

}  // namespace quorvel
