#include "search/ResultListModel.h"

#include <gtk/gtk.h>

// A GtkTreeModel written against the C interface: the view asks for a value per visible row and
// walks all rows once when it is given the model, so each call must be cheap; the gtkmm vfunc
// layer would wrap every iterator it passes.
namespace {

struct QuorvelResultModel {
    GObject parent;
    const quorvel::ResultList* list;
    gint stamp;
    gint count;  // the list's size when the model was made; the list does not change under it
};

struct QuorvelResultModelClass {
    GObjectClass parent;
};

void quorvel_result_model_tree_model_init(GtkTreeModelIface* iface);

G_DEFINE_TYPE_WITH_CODE(QuorvelResultModel, quorvel_result_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, quorvel_result_model_tree_model_init))

QuorvelResultModel* Self(GtkTreeModel* model) { return reinterpret_cast<QuorvelResultModel*>(model); }

bool SetIter(GtkTreeModel* model, GtkTreeIter* iter, gint index) {
    QuorvelResultModel* self = Self(model);
    if (index < 0 || index >= self->count) {
        iter->stamp = 0;
        return false;
    }
    iter->stamp = self->stamp;
    iter->user_data = GINT_TO_POINTER(index);
    return true;
}

gint IndexOf(GtkTreeIter* iter) { return GPOINTER_TO_INT(iter->user_data); }

GtkTreeModelFlags GetFlags(GtkTreeModel*) {
    return static_cast<GtkTreeModelFlags>(GTK_TREE_MODEL_LIST_ONLY | GTK_TREE_MODEL_ITERS_PERSIST);
}
gint GetNColumns(GtkTreeModel*) { return 2; }
GType GetColumnType(GtkTreeModel*, gint) { return G_TYPE_STRING; }

gboolean GetIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
    if (gtk_tree_path_get_depth(path) != 1) return FALSE;
    return SetIter(model, iter, gtk_tree_path_get_indices(path)[0]);
}

GtkTreePath* GetPath(GtkTreeModel*, GtkTreeIter* iter) { return gtk_tree_path_new_from_indices(IndexOf(iter), -1); }

void GetValue(GtkTreeModel* model, GtkTreeIter* iter, gint column, GValue* value) {
    g_value_init(value, G_TYPE_STRING);
    const quorvel::ResultEntry entry = (*Self(model)->list)[static_cast<std::size_t>(IndexOf(iter))];
    // The list ends every text with a NUL and outlives the model's use; whoever keeps the value
    // copies it.
    g_value_set_static_string(value, column == 0 ? entry.title.data() : entry.address.data());
}

gboolean IterNext(GtkTreeModel* model, GtkTreeIter* iter) { return SetIter(model, iter, IndexOf(iter) + 1); }
gboolean IterPrevious(GtkTreeModel* model, GtkTreeIter* iter) { return SetIter(model, iter, IndexOf(iter) - 1); }

gboolean IterChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
    if (parent) return FALSE;
    return SetIter(model, iter, 0);
}
gboolean IterHasChild(GtkTreeModel*, GtkTreeIter*) { return FALSE; }
gint IterNChildren(GtkTreeModel* model, GtkTreeIter* iter) { return iter ? 0 : Self(model)->count; }
gboolean IterNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
    if (parent) return FALSE;
    return SetIter(model, iter, n);
}
gboolean IterParent(GtkTreeModel*, GtkTreeIter* iter, GtkTreeIter*) {
    iter->stamp = 0;
    return FALSE;
}

void quorvel_result_model_tree_model_init(GtkTreeModelIface* iface) {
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

void quorvel_result_model_init(QuorvelResultModel* self) {
    self->list = nullptr;
    self->stamp = static_cast<gint>(g_random_int());
    self->count = 0;
}

void quorvel_result_model_class_init(QuorvelResultModelClass*) {}

}  // namespace

namespace quorvel {

Glib::RefPtr<Gtk::TreeModel> CreateResultListModel(const ResultList& list) {
    auto* model = static_cast<QuorvelResultModel*>(g_object_new(quorvel_result_model_get_type(), nullptr));
    model->list = &list;
    model->count = static_cast<gint>(list.Count());
    return Glib::wrap(GTK_TREE_MODEL(model), false);
}

}  // namespace quorvel
