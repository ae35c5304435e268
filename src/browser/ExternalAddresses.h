#pragma once

#include <sigc++/sigc++.h>

#include <functional>
#include <string>
#include <vector>

namespace quorvel {

// Addresses a page or the program navigates to that the browser does not show: mail addresses
// ("mailto:") and every scheme the desktop's applications take ("tel:", "magnet:", ...; see
// WhereAddressGoes). Those the user asked for are handed to the launcher the window that owns the
// browser sets. A page must not start programs by itself, with a frame or a script.
class ExternalAddresses : public sigc::trackable {
public:
    // Opens the address in its program; false when no program on the desktop takes it (a mail
    // program that cannot be started tells the user itself, and counts as taken).
    using Launcher = std::function<bool(const std::string&)>;

    // Nothing is started until a launcher is set.
    void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    [[nodiscard]] const Launcher& launcher() const { return launcher_; }

    // The program's own navigation to uri, which the user asked for (a typed address).
    void Requested(const std::string& uri) { requested_ = uri; }
    // A navigation to uri, an address for another program, was decided (and turned away): it
    // goes to the launcher when it was the user's (a click, or the program's navigation), once
    // the engine's signal has returned, since the launcher may show a message box.
    void Decided(const std::string& uri, bool userGesture);

    // No program took uri.
    sigc::signal<void(const std::string&)>& signal_not_taken() { return notTaken_; }

private:
    void HandOver();

    Launcher launcher_;
    std::string requested_;  // the address of the last Navigate, until it is decided
    std::vector<std::string> pending_;
    sigc::connection idle_;
    sigc::signal<void(const std::string&)> notTaken_;
};

}  // namespace quorvel
