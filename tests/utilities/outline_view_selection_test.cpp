#include "utilities/outline_view_selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using platform::OutlineItem;

struct Row {
    std::string name;
    std::vector<std::unique_ptr<Row>> children;
};

// The cast holds only for pointers handed out by TreeSource::child, and only while the source that
// owns those rows is alive.
Row *rowOf(OutlineItem item) {
    return static_cast<Row *>(item);
}

// Root rows "r0".."r11"; "r1" holds "r1a" and "r1b". Roots listed in `missing` come
// back without an item.
class TreeSource : public platform::OutlineViewDataSource {
public:
    explicit TreeSource(std::set<int> missing = {}) : m_missing(std::move(missing)) {
        for (int index = 0; index < 12; ++index)
            roots.push_back(std::make_unique<Row>(Row{"r" + std::to_string(index), {}}));
        for (const char *name : {"r1a", "r1b"})
            roots[1]->children.push_back(std::make_unique<Row>(Row{name, {}}));
    }

    // A null item stands for the invisible root, whose children are the top-level rows.
    int numberOfChildren(OutlineItem item) override {
        return static_cast<int>(item ? rowOf(item)->children.size() : roots.size());
    }
    OutlineItem child(int index, OutlineItem item) override {
        // numberOfChildren still counts a missing root, so the view is told of a row at this index
        // but gets no item for it.
        if (!item && m_missing.count(index))
            return nullptr;
        auto &list = item ? rowOf(item)->children : roots;
        return list[static_cast<size_t>(index)].get();
    }
    bool isItemExpandable(OutlineItem item) override { return !rowOf(item)->children.empty(); }
    QVariant objectValue(const QString &, OutlineItem item) override {
        return QString::fromStdString(rowOf(item)->name);
    }

    std::vector<std::unique_ptr<Row>> roots;

private:
    std::set<int> m_missing;
};

class SelectedItems : public ::testing::Test {
protected:
    // The fixture keeps its own reference to the source, so the row pointers stay valid while
    // selectedNames reads them.
    void show(std::shared_ptr<TreeSource> source) {
        m_source = std::move(source);
        view.setColumns({{"name", "Name"}});
        view.setDataSource(m_source);
    }

    void select(const QModelIndex &index) {
        // Select without a clearing flag adds to what is already selected, so repeated calls build
        // up a selection of several rows.
        view.selectionModel()->select(index,
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void selectRoot(int row) { select(view.model()->index(row, 0, {})); }

    std::vector<std::string> selectedNames() const {
        std::vector<std::string> names;
        for (OutlineItem item : selectedItems(view))
            names.push_back(rowOf(item)->name);
        return names;
    }

    platform::OutlineView view;

private:
    std::shared_ptr<TreeSource> m_source;
};

TEST_F(SelectedItems, ListsItemsInAscendingRowOrder) {
    show(std::make_shared<TreeSource>());
    // Selected out of order, so a result in selection order would fail.
    for (int row : {5, 2, 9})
        selectRoot(row);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"r2", "r5", "r9"}));
}

TEST_F(SelectedItems, NoSelectionGivesAnEmptyList) {
    show(std::make_shared<TreeSource>());
    EXPECT_TRUE(selectedItems(view).empty());
}

TEST_F(SelectedItems, RowsWithoutAnItemAreLeftOut) {
    show(std::make_shared<TreeSource>(std::set<int>{7}));
    for (int row : {7, 3})
        selectRoot(row);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"r3"}));
}

TEST_F(SelectedItems, RowsCountTheChildrenOfExpandedRows) {
    show(std::make_shared<TreeSource>());
    QModelIndex folder = view.model()->index(1, 0, {});
    view.expand(folder);
    // Visible rows: r0, r1, r1a, r1b, r2, ...
    select(view.model()->index(4, 0, {}));
    select(view.model()->index(1, 0, folder));
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"r1b", "r4"}));
}

} // namespace
