#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Result.h"
#include "platform/Dialogs.h"

// Every other program that Quorvel starts goes through this service: the desktop's mail
// program, the system's print command, the desktop's network settings, the uninstaller's
// remover and the trial of the web sandbox. The program uses
// DesktopLauncher; tests use a recording double, so that no test starts a program by accident.
namespace quorvel {

// A print that has been handed to the print command and has not reported yet. Dropping it
// drops the report (the print itself goes on), so a window may close while the command runs.
class PendingPrint {
public:
    virtual ~PendingPrint() = default;
};

class Launcher {
public:
    using PrintDone = std::function<void(const Status&)>;

    virtual ~Launcher() = default;
    // Opens a "mailto:" address in the desktop's mail program; an error when none could be started.
    [[nodiscard]] virtual Status OpenMail(const std::string& address) = 0;
    // Opens an address of a scheme the browser does not show ("tel:", "magnet:", ...) in the
    // application the desktop has registered for its scheme; an error when there is none, or it
    // could not be started. Never a file or a web address: this is no door to open local files.
    [[nodiscard]] virtual Status OpenWithDesktop(const std::string& address) = 0;
    // Prints a text file without showing a window. done is called from the main loop once the
    // print command has ended (never from inside this call in the real launcher), with the
    // command's own error text when it could not be started or refused the file.
    [[nodiscard]] virtual std::unique_ptr<PendingPrint> PrintTextFile(const std::string& path, PrintDone done) = 0;
    // Opens the desktop's network settings; false when none could be started. Not reported to
    // the user: a desktop without such a program is common.
    virtual bool OpenNetworkSettings() = 0;
    // Starts argv[0] (a full path: PATH is not searched) with these arguments, without a shell
    // and without waiting for it; it inherits the environment and runs on after this process
    // has ended. The system's reason when it could not be started.
    [[nodiscard]] virtual Status StartProgram(const std::vector<std::string>& argv) = 0;
    // Tries whether the web engine's sandbox can start here (see TryWebSandbox) and reports once,
    // from the main loop in the real launcher: Ok, or why it cannot.
    virtual void TryWebSandbox(std::function<void(const Status&)> done) = 0;
};

// The network settings programs tried in order.
[[nodiscard]] const std::vector<std::vector<std::string>>& NetworkSettingsCommands();

// What the desktop launcher starts where the desktop has a choice.
struct DesktopLauncherOptions {
    // The network settings programs, tried in order until one starts.
    std::vector<std::vector<std::string>> networkCommands = NetworkSettingsCommands();
};

// The launcher of the running program: GIO for the mail program, argument vectors for the
// rest; no shell is ever involved, and programs are looked up in PATH.
class DesktopLauncher : public Launcher {
public:
    explicit DesktopLauncher(DesktopLauncherOptions options = {})
        : networkCommands_(std::move(options.networkCommands)) {}

    [[nodiscard]] Status OpenMail(const std::string& address) override;
    [[nodiscard]] Status OpenWithDesktop(const std::string& address) override;
    [[nodiscard]] std::unique_ptr<PendingPrint> PrintTextFile(const std::string& path, PrintDone done) override;
    bool OpenNetworkSettings() override;
    [[nodiscard]] Status StartProgram(const std::vector<std::string>& argv) override;
    void TryWebSandbox(std::function<void(const Status&)> done) override;

private:
    std::vector<std::vector<std::string>> networkCommands_;
};

// LaunchMail of the About box, shared by every place that hands a mail address to the mail
// program: opens it, and tells the user ("Error" / "Unable to launch your email program") when
// no mail program could be started.
void LaunchMail(Launcher& launcher, Dialogs& dialogs, const std::string& target);

}  // namespace quorvel
