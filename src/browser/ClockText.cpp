/*
 * Formats a time as GLib's locale-dependent %X, or as empty text when formatting fails.
 */
#include "browser/ClockText.h"

namespace quorvel {

std::string ClockText(GDateTime* time) {
    g_autofree gchar* text = g_date_time_format(time, "%X");
    return text ? text : "";
}

}  // namespace quorvel
