#include "mainwindow/DirectoryTreeModel.h"

struct _QuorvelDirectoryTreeModel {
    GObject parent_instance;
    const quorvel::DirectoryTree* tree;
    gint stamp;
};

namespace {

using quorvel::DirectoryTree;

void TreeModelInit(GtkTreeModelIface* iface);

}  // namespace

G_DEFINE_TYPE_WITH_CODE(QuorvelDirectoryTreeModel, quorvel_directory_tree_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, TreeModelInit))

static void quorvel_directory_tree_model_class_init(QuorvelDirectoryTreeModelClass*) {}
static void quorvel_directory_tree_model_init(QuorvelDirectoryTreeModel* self) {
    self->tree = nullptr;
    self->stamp = g_random_int();
}

namespace {

const DirectoryTree& TreeOf(GtkTreeModel* model) { return *QUORVEL_DIRECTORY_TREE_MODEL(model)->tree; }

gboolean SetIter(GtkTreeModel* model, GtkTreeIter* iter, std::size_t index) {
    iter->stamp = QUORVEL_DIRECTORY_TREE_MODEL(model)->stamp;
    iter->user_data = GSIZE_TO_POINTER(index);
    iter->user_data2 = nullptr;
    iter->user_data3 = nullptr;
    return TRUE;
}

gboolean Invalid(GtkTreeIter* iter) {
    iter->stamp = 0;
    return FALSE;
}

std::size_t IndexOf(GtkTreeIter* iter) { return GPOINTER_TO_SIZE(iter->user_data); }

GtkTreeModelFlags GetFlags(GtkTreeModel*) { return GTK_TREE_MODEL_ITERS_PERSIST; }
gint GetNColumns(GtkTreeModel*) { return 1; }
GType GetColumnType(GtkTreeModel*, gint) { return G_TYPE_STRING; }

gboolean GetIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
    const DirectoryTree& tree = TreeOf(model);
    const gint depth = gtk_tree_path_get_depth(path);
    const gint* indices = gtk_tree_path_get_indices(path);
    if (depth < 1 || depth > 2 || indices[0] < 0 || static_cast<std::size_t>(indices[0]) >= tree.Roots().size()) {
        return Invalid(iter);
    }
    const std::size_t category = tree.Roots()[indices[0]];
    if (depth == 1) return SetIter(model, iter, category);
    if (indices[1] < 0 || static_cast<std::size_t>(indices[1]) >= tree.Children(category)) return Invalid(iter);
    return SetIter(model, iter, category + 1 + indices[1]);
}

GtkTreePath* GetPath(GtkTreeModel* model, GtkTreeIter* iter) {
    return quorvel::DirectoryPathOf(TreeOf(model), IndexOf(iter));
}

void GetValue(GtkTreeModel* model, GtkTreeIter* iter, gint, GValue* value) {
    const std::string_view text = TreeOf(model).Text(IndexOf(iter));
    g_value_init(value, G_TYPE_STRING);
    g_value_take_string(value, g_strndup(text.data(), text.size()));
}

gboolean IterNext(GtkTreeModel* model, GtkTreeIter* iter) {
    const DirectoryTree& tree = TreeOf(model);
    const std::size_t index = IndexOf(iter);
    if (tree.IsCategory(index)) {
        const std::size_t next = tree.Position(index) + 1;
        if (next >= tree.Roots().size()) return Invalid(iter);
        return SetIter(model, iter, tree.Roots()[next]);
    }
    if (tree.Position(index) + 1 >= tree.Children(tree.Parent(index))) return Invalid(iter);
    return SetIter(model, iter, index + 1);
}

gboolean IterPrevious(GtkTreeModel* model, GtkTreeIter* iter) {
    const DirectoryTree& tree = TreeOf(model);
    const std::size_t index = IndexOf(iter);
    const std::size_t position = tree.Position(index);
    if (position == 0) return Invalid(iter);
    if (tree.IsCategory(index)) return SetIter(model, iter, tree.Roots()[position - 1]);
    return SetIter(model, iter, index - 1);
}

gint IterNChildren(GtkTreeModel* model, GtkTreeIter* iter) {
    const DirectoryTree& tree = TreeOf(model);
    if (!iter) return static_cast<gint>(tree.Roots().size());
    const std::size_t index = IndexOf(iter);
    return tree.IsCategory(index) ? static_cast<gint>(tree.Children(index)) : 0;
}

gboolean IterNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
    const DirectoryTree& tree = TreeOf(model);
    if (n < 0) return Invalid(iter);
    if (!parent) {
        if (static_cast<std::size_t>(n) >= tree.Roots().size()) return Invalid(iter);
        return SetIter(model, iter, tree.Roots()[n]);
    }
    const std::size_t index = IndexOf(parent);
    if (!tree.IsCategory(index) || static_cast<std::size_t>(n) >= tree.Children(index)) return Invalid(iter);
    return SetIter(model, iter, index + 1 + n);
}

gboolean IterChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
    return IterNthChild(model, iter, parent, 0);
}

gboolean IterHasChild(GtkTreeModel* model, GtkTreeIter* iter) { return IterNChildren(model, iter) > 0; }

gboolean IterParent(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* child) {
    const DirectoryTree& tree = TreeOf(model);
    const std::size_t index = IndexOf(child);
    if (tree.IsCategory(index)) return Invalid(iter);
    return SetIter(model, iter, tree.Parent(index));
}

void TreeModelInit(GtkTreeModelIface* iface) {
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

}  // namespace

namespace quorvel {

GtkTreeModel* NewDirectoryTreeModel(const DirectoryTree* tree) {
    auto* model = QUORVEL_DIRECTORY_TREE_MODEL(g_object_new(QUORVEL_TYPE_DIRECTORY_TREE_MODEL, nullptr));
    model->tree = tree;
    return GTK_TREE_MODEL(model);
}

std::size_t DirectoryNodeOf(GtkTreeIter* iter) { return IndexOf(iter); }

GtkTreePath* DirectoryPathOf(const DirectoryTree& tree, std::size_t index) {
    GtkTreePath* path = gtk_tree_path_new();
    if (tree.IsCategory(index)) {
        gtk_tree_path_append_index(path, static_cast<gint>(tree.Position(index)));
    } else {
        gtk_tree_path_append_index(path, static_cast<gint>(tree.Position(tree.Parent(index))));
        gtk_tree_path_append_index(path, static_cast<gint>(tree.Position(index)));
    }
    return path;
}

}  // namespace quorvel
