#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <memory>
#include <optional>

// A GtkTreeModel over rows the program already keeps numbered (a list, or a tree of categories
// and their sites), read in place rather than copied into a GtkListStore or GtkTreeStore: a
// million rows cost nothing beyond the program's own storage. Written against the C interface:
// the view asks for every row once when it is given the model, and the gtkmm layer would wrap
// every iterator it passes. Every column is a string.
namespace quorvel {

// The rows such a model shows, each named by a number of the owner's choosing. The rows must
// not change while a view shows the model, except that a list may grow: its owner adds the rows
// and tells the view of each (IndexTreeRowInserted).
class IndexedRows {
public:
    virtual ~IndexedRows() = default;
    [[nodiscard]] virtual bool ListOnly() const = 0;
    // False for a list that grows: an iter names a place, which another row may take.
    [[nodiscard]] virtual bool ItersPersist() const { return true; }
    [[nodiscard]] virtual int Columns() const = 0;
    // Sets value, a string value already, to column's text of row.
    virtual void Text(std::size_t row, int column, GValue* value) const = 0;
    // The rows below parent, or at the top level for nullopt; n counts from 0.
    [[nodiscard]] virtual std::size_t ChildCount(std::optional<std::size_t> parent) const = 0;
    [[nodiscard]] virtual std::size_t Child(std::optional<std::size_t> parent, std::size_t n) const = 0;
    // The row above row, nullopt at the top level, and row's place among the rows beside it.
    [[nodiscard]] virtual std::optional<std::size_t> Parent(std::size_t row) const = 0;
    [[nodiscard]] virtual std::size_t Position(std::size_t row) const = 0;
};

// A new model over rows (a new reference); the model owns rows.
[[nodiscard]] GtkTreeModel* NewIndexTreeModel(std::unique_ptr<IndexedRows> rows);
// The row an iter of such a model stands for.
[[nodiscard]] std::size_t IndexTreeRowOf(const GtkTreeIter* iter);
// A new path to row in rows.
[[nodiscard]] GtkTreePath* IndexTreePathOf(const IndexedRows& rows, std::size_t row);
// Tells the views of model, made by NewIndexTreeModel, that row has been added.
void IndexTreeRowInserted(GtkTreeModel* model, std::size_t row);

}  // namespace quorvel
