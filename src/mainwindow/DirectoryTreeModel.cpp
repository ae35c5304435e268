/*
 * Presents a DirectoryTree to GTK through the IndexedRows interface, answering each query from
 * node indexes instead of keeping a second copy of the rows. The model and the path lookup both go
 * through DirectoryRows, which holds just a reference to the tree.
 */
#include "mainwindow/DirectoryTreeModel.h"

#include "platform/IndexTreeModel.h"

namespace quorvel {
namespace {

class DirectoryRows : public IndexedRows {
public:
    explicit DirectoryRows(const DirectoryTree& tree) : tree_(tree) {}

    bool ListOnly() const override { return false; }
    int Columns() const override { return 1; }
    void Text(std::size_t row, int, GValue* value) const override {
        const std::string_view text = tree_.Text(row);
        // The text is a view with a length, so it is copied into a terminated string, which the
        // GValue then owns and frees.
        g_value_take_string(value, g_strndup(text.data(), text.size()));
    }
    std::size_t ChildCount(std::optional<std::size_t> parent) const override {
        if (!parent) return tree_.Roots().size();
        return tree_.IsCategory(*parent) ? tree_.Children(*parent) : 0;
    }
    std::size_t Child(std::optional<std::size_t> parent, std::size_t n) const override {
        // Child positions count from 0: for a category at node 10, child 0 is node 11 and child 2
        // is node 13.
        return parent ? *parent + 1 + n : tree_.Roots()[n];
    }
    std::optional<std::size_t> Parent(std::size_t row) const override {
        if (tree_.IsCategory(row)) return std::nullopt;
        return tree_.Parent(row);
    }
    std::size_t Position(std::size_t row) const override { return tree_.Position(row); }

private:
    const DirectoryTree& tree_;
};

}  // namespace

GtkTreeModel* NewDirectoryTreeModel(const DirectoryTree* tree) {
    return NewIndexTreeModel(std::make_unique<DirectoryRows>(*tree));
}

std::size_t DirectoryNodeOf(GtkTreeIter* iter) { return IndexTreeRowOf(iter); }

GtkTreePath* DirectoryPathOf(const DirectoryTree& tree, std::size_t index) {
    return IndexTreePathOf(DirectoryRows(tree), index);
}

}  // namespace quorvel
