#pragma once

// The X11 headers the tests use through the X server, with the macros that clash with names in
// other headers taken back. Include it (or a header that does) last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#undef None
#undef Status
#undef Bool
#undef DestroyAll
