#pragma once

#include <string_view>
#include <vector>

// The commands of a window as GIO actions, written down once: their names, their keys and how
// the keyboard shortcuts window lists them. The windows add the actions and bind their menu items
// and buttons to the names (WindowActions.h); the application gives the keys to the actions.
namespace quorvel {

struct ActionEntry {
    // The detailed action name: "win.reload" for a window's own, "app.quit" for the application's.
    const char* name;
    // Keys in GTK's accelerator form ("F5", "<Primary>r"); the first is the one a menu shows.
    std::vector<const char*> keys;
    // The same keys typed another way (the keypad's, or with a Shift the key does not need),
    // which act alike and are not listed.
    std::vector<const char*> variants = {};
    // Its line in the keyboard shortcuts window and the group listing it there, marked with N_ to
    // be translated where they are shown; a command without keys is not listed.
    const char* title = nullptr;
    const char* group = nullptr;
};

using ActionTable = std::vector<ActionEntry>;

// The entry of tables named name, or nullptr.
[[nodiscard]] inline const ActionEntry* FindAction(const std::vector<const ActionTable*>& tables,
                                                   std::string_view name) {
    for (const ActionTable* table : tables) {
        for (const ActionEntry& entry : *table) {
            if (name == entry.name) return &entry;
        }
    }
    return nullptr;
}

}  // namespace quorvel
