#pragma once

#include <gtk/gtk.h>

#include "directory/DirectoryTree.h"

// A GtkTreeModel that shows a DirectoryTree as it is, without copying it into a GtkTreeStore:
// categories are the roots and a site is found by arithmetic (the sites of a category follow it
// in index order), so showing a directory of a million entries costs nothing beyond loading it.
// Column 0 is the node's text. The tree must outlive the model and must not change while a view
// shows the model (shut-down detaches the model before emptying the tree).
G_BEGIN_DECLS
#define QUORVEL_TYPE_DIRECTORY_TREE_MODEL (quorvel_directory_tree_model_get_type())
G_DECLARE_FINAL_TYPE(QuorvelDirectoryTreeModel, quorvel_directory_tree_model, QUORVEL, DIRECTORY_TREE_MODEL, GObject)
G_END_DECLS

namespace quorvel {

// A new model over tree (a new reference).
GtkTreeModel* NewDirectoryTreeModel(const DirectoryTree* tree);

// The 1-based node index an iter of the model stands for.
std::size_t DirectoryNodeOf(GtkTreeIter* iter);
// A path to node index in tree.
GtkTreePath* DirectoryPathOf(const DirectoryTree& tree, std::size_t index);

}  // namespace quorvel
