/*
 * Presents numbered rows to GTK as a GObject that implements the tree model interface. The
 * interface functions take the row number out of an iter, ask the IndexedRows for its parent,
 * position, children or text, and pack any resulting row into an iter again. NewIndexTreeModel
 * creates the object and then hands it the rows, which those functions use without a null check,
 * so the model must reach a view only after that. When a list has grown, IndexTreeRowInserted
 * passes the news on to the views.
 */
#include "platform/IndexTreeModel.h"

namespace {

// The GObject must stay the first member, because the casts between the object, the interface and
// this struct rely on a shared address.
struct QuorvelIndexTreeModel {
    GObject parent;
    // Owned, but a raw pointer: GObject runs no C++ constructors or destructors on this struct, so
    // Finalize deletes it.
    quorvel::IndexedRows* rows;
    gint stamp;
};

struct QuorvelIndexTreeModelClass {
    GObjectClass parent;
};

// Declared ahead because the type macro below refers to it.
void quorvel_index_tree_model_tree_model_init(GtkTreeModelIface* iface);

G_DEFINE_TYPE_WITH_CODE(QuorvelIndexTreeModel, quorvel_index_tree_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, quorvel_index_tree_model_tree_model_init))

QuorvelIndexTreeModel* Self(GtkTreeModel* model) { return reinterpret_cast<QuorvelIndexTreeModel*>(model); }
const quorvel::IndexedRows& RowsOf(GtkTreeModel* model) { return *Self(model)->rows; }

// The row number itself is stored in the pointer field, so row 0 gives a null user_data that is
// still valid. Returns TRUE so that callers can return its result directly.
gboolean SetIter(GtkTreeModel* model, GtkTreeIter* iter, std::size_t row) {
    iter->stamp = Self(model)->stamp;
    iter->user_data = GSIZE_TO_POINTER(row);
    iter->user_data2 = nullptr;
    iter->user_data3 = nullptr;
    return TRUE;
}

gboolean Invalid(GtkTreeIter* iter) {
    iter->stamp = 0;
    return FALSE;
}

// GTK passes a null iter to mean the top level; an iter for row 0 is not null, so the two stay
// distinct.
std::optional<std::size_t> RowOrTop(GtkTreeIter* iter) {
    if (!iter) return std::nullopt;
    return quorvel::IndexTreeRowOf(iter);
}

// The child n of parent, or an invalid iter when there is none.
gboolean SetChild(GtkTreeModel* model, GtkTreeIter* iter, std::optional<std::size_t> parent, gint n) {
    const quorvel::IndexedRows& rows = RowsOf(model);
    if (n < 0 || static_cast<std::size_t>(n) >= rows.ChildCount(parent)) return Invalid(iter);
    return SetIter(model, iter, rows.Child(parent, static_cast<std::size_t>(n)));
}

GtkTreeModelFlags GetFlags(GtkTreeModel* model) {
    const quorvel::IndexedRows& rows = RowsOf(model);
    return static_cast<GtkTreeModelFlags>((rows.ItersPersist() ? GTK_TREE_MODEL_ITERS_PERSIST : 0) |
                                          (rows.ListOnly() ? GTK_TREE_MODEL_LIST_ONLY : 0));
}
gint GetNColumns(GtkTreeModel* model) { return RowsOf(model).Columns(); }
GType GetColumnType(GtkTreeModel*, gint) { return G_TYPE_STRING; }

// Descends from the top level, one index at a time. For the path 2:0 it takes top-level child 2,
// then child 0 of that row; a missing child at either level leaves iter invalid.
gboolean GetIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
    const gint depth = gtk_tree_path_get_depth(path);
    const gint* indices = gtk_tree_path_get_indices(path);
    if (depth < 1) return Invalid(iter);
    std::optional<std::size_t> parent;
    for (gint level = 0; level < depth; ++level) {
        if (!SetChild(model, iter, parent, indices[level])) return FALSE;
        parent = quorvel::IndexTreeRowOf(iter);
    }
    return TRUE;
}

GtkTreePath* GetPath(GtkTreeModel* model, GtkTreeIter* iter) {
    return quorvel::IndexTreePathOf(RowsOf(model), quorvel::IndexTreeRowOf(iter));
}

void GetValue(GtkTreeModel* model, GtkTreeIter* iter, gint column, GValue* value) {
    // Text expects a value already initialised as a string, while GTK hands it over unset.
    g_value_init(value, G_TYPE_STRING);
    RowsOf(model).Text(quorvel::IndexTreeRowOf(iter), column, value);
}

// With five siblings, the row at position 4 gives next = 5, which is not below the count, so the
// iteration ends there.
gboolean IterNext(GtkTreeModel* model, GtkTreeIter* iter) {
    const quorvel::IndexedRows& rows = RowsOf(model);
    const std::size_t row = quorvel::IndexTreeRowOf(iter);
    const std::size_t next = rows.Position(row) + 1;
    const std::optional<std::size_t> parent = rows.Parent(row);
    if (next >= rows.ChildCount(parent)) return Invalid(iter);
    return SetIter(model, iter, rows.Child(parent, next));
}

gboolean IterPrevious(GtkTreeModel* model, GtkTreeIter* iter) {
    const quorvel::IndexedRows& rows = RowsOf(model);
    const std::size_t row = quorvel::IndexTreeRowOf(iter);
    const std::size_t position = rows.Position(row);
    // Position is unsigned, so 0 must be caught before the subtraction below would wrap around.
    if (position == 0) return Invalid(iter);
    return SetIter(model, iter, rows.Child(rows.Parent(row), position - 1));
}

gint IterNChildren(GtkTreeModel* model, GtkTreeIter* iter) {
    return static_cast<gint>(RowsOf(model).ChildCount(RowOrTop(iter)));
}

gboolean IterNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
    return SetChild(model, iter, RowOrTop(parent), n);
}

gboolean IterChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
    return IterNthChild(model, iter, parent, 0);
}

gboolean IterHasChild(GtkTreeModel* model, GtkTreeIter* iter) { return IterNChildren(model, iter) > 0; }

gboolean IterParent(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* child) {
    const std::optional<std::size_t> parent = RowsOf(model).Parent(quorvel::IndexTreeRowOf(child));
    if (!parent) return Invalid(iter);
    return SetIter(model, iter, *parent);
}

void quorvel_index_tree_model_tree_model_init(GtkTreeModelIface* iface) {
    iface->get_flags = GetFlags;
    iface->get_n_columns = GetNColumns;
    iface->get_column_type = GetColumnType;
    iface->get_iter = GetIter;
    iface->get_path = GetPath;
    iface->get_value = GetValue;
    iface->iter_next = IterNext;
    iface->iter_previous = IterPrevious;
    iface->iter_children = IterChildren;
    iface->iter_has_child = IterHasChild;
    iface->iter_n_children = IterNChildren;
    iface->iter_nth_child = IterNthChild;
    iface->iter_parent = IterParent;
}

void quorvel_index_tree_model_init(QuorvelIndexTreeModel* self) {
    self->rows = nullptr;
    self->stamp = static_cast<gint>(g_random_int());
}

// Deletes the rows first, then chains up so that GObject can finish its own cleanup.
void Finalize(GObject* object) {
    delete reinterpret_cast<QuorvelIndexTreeModel*>(object)->rows;
    G_OBJECT_CLASS(quorvel_index_tree_model_parent_class)->finalize(object);
}

void quorvel_index_tree_model_class_init(QuorvelIndexTreeModelClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = Finalize;
}

}  // namespace

namespace quorvel {

GtkTreeModel* NewIndexTreeModel(std::unique_ptr<IndexedRows> rows) {
    auto* model = static_cast<QuorvelIndexTreeModel*>(g_object_new(quorvel_index_tree_model_get_type(), nullptr));
    model->rows = rows.release();
    return GTK_TREE_MODEL(model);
}

std::size_t IndexTreeRowOf(const GtkTreeIter* iter) { return GPOINTER_TO_SIZE(iter->user_data); }

// Climbs from row to the top level, prepending each position: child 0 of top-level row 2 gives 0,
// then 2:0. The caller frees the path.
GtkTreePath* IndexTreePathOf(const IndexedRows& rows, std::size_t row) {
    GtkTreePath* path = gtk_tree_path_new();
    for (std::optional<std::size_t> at = row; at; at = rows.Parent(*at))
        gtk_tree_path_prepend_index(path, static_cast<gint>(rows.Position(*at)));
    return path;
}

// The row must already be in rows, since its path is worked out from its position there and views
// may read it during the signal.
void IndexTreeRowInserted(GtkTreeModel* model, std::size_t row) {
    GtkTreeIter iter;
    SetIter(model, &iter, row);
    g_autoptr(GtkTreePath) path = IndexTreePathOf(RowsOf(model), row);
    gtk_tree_model_row_inserted(model, path, &iter);
}

}  // namespace quorvel
