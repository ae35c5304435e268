#pragma once

#include <gtkmm.h>

#include <functional>

#include "directory/DirectoryTree.h"

namespace quorvel {

// The notice shown while the program closes down. On its first showing it empties the directory
// tree from the last node to the first, letting the main loop run every 100 removals so that the
// notice stays painted, and then closes itself and calls done.
class frmUnload : public Gtk::Window {
public:
    frmUnload();
    ~frmUnload() override;

    // tree must already be detached from its view.
    void Run(DirectoryTree& tree, std::function<void()> done);

    // How many removals happen between two turns of the main loop.
    static constexpr std::size_t kBatch = 100;

    // The notice's control under its form name, for tests that check what the user sees.
    struct Parts {
        Gtk::Label& Label1;
    };
    Parts parts() { return {Label1}; }

private:
    Gtk::Label Label1;

    bool RemoveBatch();

    DirectoryTree* tree_ = nullptr;
    std::function<void()> done_;
    sigc::connection idle_;
    bool activated_ = false;
};

}  // namespace quorvel
