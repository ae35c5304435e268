#pragma once

#include <functional>

// What the main window's close asks of the program that owns the window. The program sets an
// implementation on frmMain; without one, the window closes at once and says nothing.
namespace quorvel {

struct MainWindowHost {
    virtual ~MainWindowHost() = default;

    // Asked before the user's close (Exit, the close button, Ctrl+W): false keeps the window open
    // (downloads that the close would end, kept at the user's word).
    virtual bool MayClose() = 0;
    // Between hiding the window and the shut-down notice: closes every other window except the
    // secondary browser windows.
    virtual void UnloadOtherWindows() = 0;
    // Shows the shut-down notice, which empties the tree and then calls done.
    virtual void ShowUnloadNotice(std::function<void()> done) = 0;
    // The unload has finished; the window may then be destroyed.
    virtual void Unloaded() = 0;
};

}  // namespace quorvel
