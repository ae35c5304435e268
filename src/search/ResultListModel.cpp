#include "search/ResultListModel.h"

#include "platform/IndexTreeModel.h"

namespace quorvel {
namespace {

// The rows are the list's entries by their place in it.
class ResultRows : public IndexedRows {
public:
    explicit ResultRows(const ResultList& list) : list_(list), count_(list.Count()) {}

    bool ListOnly() const override { return true; }
    int Columns() const override { return 2; }
    void Text(std::size_t row, int column, GValue* value) const override {
        const ResultEntry entry = list_[row];
        // The list ends every text with a NUL and outlives the model's use; whoever keeps the
        // value copies it.
        g_value_set_static_string(value, column == 0 ? entry.title.data() : entry.address.data());
    }
    std::size_t ChildCount(std::optional<std::size_t> parent) const override { return parent ? 0 : count_; }
    std::size_t Child(std::optional<std::size_t>, std::size_t n) const override { return n; }
    std::optional<std::size_t> Parent(std::size_t) const override { return std::nullopt; }
    std::size_t Position(std::size_t row) const override { return row; }

private:
    const ResultList& list_;
    std::size_t count_;  // the list's size when the model was made; the list does not change under it
};

}  // namespace

Glib::RefPtr<Gtk::TreeModel> CreateResultListModel(const ResultList& list) {
    return Glib::wrap(NewIndexTreeModel(std::make_unique<ResultRows>(list)), false);
}

}  // namespace quorvel
