#pragma once

#include <string>

#include "common/Result.h"

// Desktop entries stand for the program's shell shortcuts.
namespace quorvel {

// The user's desktop folder (XDG), falling back to $HOME/Desktop; ends with '/'.
[[nodiscard]] std::string DesktopFolder();

// A folder argument without '/' names a special folder ("Desktop"); a path is kept. The result
// ends with '/'.
[[nodiscard]] std::string ResolveShortcutFolder(const std::string& folder);

// Quotes one argument for the Exec key of a desktop entry, following the desktop entry rules
// (reserved characters force quotes; '"', '`', '$' and '\' are escaped inside them; '%' doubles).
// The key file's own string escapes come on top when the entry is written.
[[nodiscard]] std::string QuoteExecArgument(const std::string& argument);

// The Exec value that starts program: the quoted program alone, or, when its path holds a '%',
// "env" and the quoted program. GIO looks for the program named first in Exec before it expands
// the field codes, so a path written with "%%" is never found there; env, found in PATH, is.
//   ExecLine("/opt/q/quorvel") == "/opt/q/quorvel";  ExecLine("/x/100%/q") == "env /x/100%%/q"
[[nodiscard]] std::string ExecLine(const std::string& program);

// The desktop entry the installation in appFolder (ending with '/') came with: the build's own,
// beside the program (applications/ID.desktop), or the one installed under the prefix's
// share/applications. Empty when neither is there.
[[nodiscard]] std::string InstalledDesktopEntry(const std::string& appFolder);

// Creates or replaces folder/name.desktop, which starts target: a copy of the desktop entry at
// model (the installation's own, so that the shortcut carries its translated names and comment
// and its icon) whose every Exec, its actions' too, starts target with the arguments it had;
// without a model that can be read, an entry of its own named name. Written as a key file by
// GKeyFile and replaced atomically. Errors are returned, and callers that must ignore them, do.
Status MakeShortcut(const std::string& target, const std::string& folder, const std::string& name,
                    const std::string& model = {});

// The program the desktop entry at path starts: the first word of its Exec line, or the word
// after "env" (as ExecLine writes a path that holds a '%'), unquoted by the desktop entry rules.
// Empty when the entry cannot be read or starts nothing.
[[nodiscard]] std::string ShortcutProgram(const std::string& path);

}  // namespace quorvel
