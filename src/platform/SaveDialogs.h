#pragma once

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>

namespace quorvel {

// Asks the user where to save a file. Every download goes through this service, so that tests
// can answer it while the program shows GTK's save dialog (GtkSaveDialogs).
class SaveDialogs {
public:
    // The chosen path, or nullopt when the user cancelled. Confirmation that an existing file
    // may be replaced is part of choosing it.
    using Answer = std::function<void(std::optional<std::string> path)>;

    virtual ~SaveDialogs() = default;
    // Proposes name in folder, over parent (may be nullptr). answer is called once, possibly
    // before this returns.
    virtual void AskSaveFile(Gtk::Window* parent, const std::string& folder, const std::string& name,
                             Answer answer) = 0;
};

// GTK's file chooser in save mode, modal over its parent, asking before it replaces a file. It
// answers before AskSaveFile returns; a session end answers as Cancel.
class GtkSaveDialogs : public SaveDialogs {
public:
    void AskSaveFile(Gtk::Window* parent, const std::string& folder, const std::string& name, Answer answer) override;
};

}  // namespace quorvel
