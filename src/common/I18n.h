// Marks for translatable texts: _() and C_() (with a context where one English word means two
// things), N_() where the text is looked up later. The English texts are the message ids, so a
// program without a catalog for the user's language shows exactly what it always has.
#pragma once

// The translation domain of every text the program shows. Defined here rather than on the
// command line so that a part marking its first text is the only part that rebuilds.
#ifndef GETTEXT_PACKAGE
#define GETTEXT_PACKAGE "quorvel"
#endif
#include <glib/gi18n-lib.h>
