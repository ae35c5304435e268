#pragma once

#include <gtkmm.h>

#include "search/ResultList.h"

// A list model that shows a ResultList as it stands, without copying it: column 0 is the title,
// column 1 the address (both strings). The view reads the list directly, so a window must take the
// model off its view before the list changes, and give the view a new model afterwards.
namespace quorvel {

[[nodiscard]] Glib::RefPtr<Gtk::TreeModel> CreateResultListModel(const ResultList& list);

}  // namespace quorvel
