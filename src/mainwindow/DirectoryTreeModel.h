#pragma once

#include <gtk/gtk.h>

#include "directory/DirectoryTree.h"

// A GtkTreeModel that shows a DirectoryTree as it is (IndexTreeModel.h): categories are the roots
// and a site is found by arithmetic (the sites of a category follow it in index order). Column 0
// is the node's text; a row is its 1-based node index. The tree must outlive the model and must
// not change while a view shows the model (shut-down detaches the model before emptying the tree).
namespace quorvel {

// A new model over tree (a new reference).
GtkTreeModel* NewDirectoryTreeModel(const DirectoryTree* tree);

// The 1-based node index an iter of the model stands for.
std::size_t DirectoryNodeOf(GtkTreeIter* iter);
// A path to node index in tree.
GtkTreePath* DirectoryPathOf(const DirectoryTree& tree, std::size_t index);

}  // namespace quorvel
