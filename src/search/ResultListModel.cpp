#include "search/ResultListModel.h"

#include <vector>

#include "platform/IndexTreeModel.h"

namespace quorvel {

// The rows are the list's entries by their number, in the order the view was last told of.
class ResultRows : public IndexedRows {
public:
    explicit ResultRows(const ResultList& list) : list_(list), generation_(list.Generation()) {
        shown_.reserve(list.Count());
        for (std::size_t i = 0; i < list.Count(); ++i) shown_.push_back(list.NumberOf(i));
        count_ = shown_.size();
    }

    bool ListOnly() const override { return true; }
    bool ItersPersist() const override { return false; }
    int Columns() const override { return 2; }
    void Text(std::size_t row, int column, GValue* value) const override {
        // A list cleared under the view shows nothing until the view gets its new model.
        if (list_.Generation() != generation_) return;
        const ResultEntry entry = list_.ByNumber(shown_[row]);
        // The list ends every text with a NUL and outlives the model's use; whoever keeps the
        // value copies it.
        g_value_set_static_string(value, column == 0 ? entry.title.data() : entry.address.data());
    }
    std::size_t ChildCount(std::optional<std::size_t> parent) const override { return parent ? 0 : count_; }
    std::size_t Child(std::optional<std::size_t>, std::size_t n) const override { return n; }
    std::optional<std::size_t> Parent(std::size_t) const override { return std::nullopt; }
    std::size_t Position(std::size_t row) const override { return row; }

    bool ShowAdded(GtkTreeModel* model) {
        if (list_.Generation() != generation_) return false;
        const std::size_t before = shown_.size();
        const std::size_t total = list_.Count();
        if (total == before) return true;
        // Entries are numbered in the order they were added: the new ones are numbered from
        // `before` on. The view learns of them one by one, from the first place to the last, so
        // that each place it is told of is already right for the rows it knows.
        shown_.resize(total);
        for (std::size_t i = 0; i < total; ++i) shown_[i] = list_.NumberOf(i);
        for (std::size_t place = 0; place < total; ++place) {
            if (shown_[place] < before) continue;
            ++count_;
            IndexTreeRowInserted(model, place);
        }
        return true;
    }

private:
    const ResultList& list_;
    std::uint64_t generation_;
    std::vector<std::uint32_t> shown_;  // entry numbers in the order shown
    std::size_t count_ = 0;             // the rows the view has been told of
};

ResultListModel::ResultListModel(const ResultList& list) {
    auto rows = std::make_unique<ResultRows>(list);
    rows_ = rows.get();
    model_ = Glib::wrap(NewIndexTreeModel(std::move(rows)), false);
}

bool ResultListModel::ShowAddedRows() { return rows_->ShowAdded(model_->gobj()); }

}  // namespace quorvel
