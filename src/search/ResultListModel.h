#pragma once

#include <gtkmm.h>

#include <cstdint>

#include "search/ResultList.h"

// A list model that shows a ResultList without copying it: column 0 is the title, column 1 the
// address (both strings). It shows the entries the list held when the view was last told of
// them, in the order they had then, so a search may go on adding entries while the view shows
// the matches found so far; ShowAddedRows tells the view of the entries added since, each at the
// place where it sorts. A list that has been cleared or narrowed since needs a new model.
namespace quorvel {

class ResultRows;

class ResultListModel {
public:
    // Shows the list as it stands.
    explicit ResultListModel(const ResultList& list);

    [[nodiscard]] const Glib::RefPtr<Gtk::TreeModel>& model() const { return model_; }

    // Tells the view of every entry added since the model was made or last called; false (and
    // nothing done) when the list has since been cleared or narrowed.
    bool ShowAddedRows();

private:
    ResultRows* rows_;  // owned by the model
    Glib::RefPtr<Gtk::TreeModel> model_;
};

}  // namespace quorvel
