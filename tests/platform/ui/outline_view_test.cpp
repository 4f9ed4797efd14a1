/*
 * Checks how the outline view turns a data source's answers into rows, when it asks for them, and
 * what survives a reload. The recording source hands out raw Row pointers as items and counts the
 * questions put to it, so tests can assert on laziness as well as on what is shown. The fixture
 * starts with three collapsed top-level rows, and tests usually change the source's rows, call
 * reloadData() and compare names, row counts and selection. Item identity is the Row's address, so
 * a row that moves stays the same item while one that is rebuilt becomes a new one.
 */
#include "platform/ui/outline_view.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using platform::OutlineItem;

// Children are held through unique_ptr so that a Row keeps its address when the vector grows or is
// reordered; the view uses that address as the item.
struct Row {
    std::string name;
    std::vector<std::unique_ptr<Row>> children;
    bool expandable = false;
};

Row *rowOf(OutlineItem item) {
    return static_cast<Row *>(item);
}

std::unique_ptr<Row> makeRow(std::string name, std::vector<std::string> children = {}) {
    // Whether the row can expand is decided here from the names given, before the loop moves them
    // out. The children themselves are leaves, so a tree made this way is two levels deep.
    auto row = std::make_unique<Row>(Row{std::move(name), {}, !children.empty()});
    for (auto &child : children)
        row->children.push_back(std::make_unique<Row>(Row{std::move(child), {}, false}));
    return row;
}

// Hands out its rows and counts every question, so tests see what is asked and when.
class RecordingSource : public platform::OutlineViewDataSource {
public:
    int numberOfChildren(OutlineItem item) override {
        // Counted per item, with questions about the top level gathered under the null item.
        ++countQuestions[item];
        return static_cast<int>(item ? rowOf(item)->children.size() : roots.size());
    }
    OutlineItem child(int index, OutlineItem item) override {
        ++childQuestions[item];
        // Lets one top-level row have no item although numberOfChildren() still counts it.
        if (!item && nullRoot == index)
            return nullptr;
        auto &list = item ? rowOf(item)->children : roots;
        return list[static_cast<size_t>(index)].get();
    }
    std::optional<bool> isChildExpandable(int index, OutlineItem item) override {
        // Without a value for top-level rows the view has to fall back on isItemExpandable(). For
        // nested rows the answer comes from the index alone, so the child item need not be handed
        // out.
        if (!item)
            return std::nullopt;
        return rowOf(item)->children[static_cast<size_t>(index)]->expandable;
    }
    bool isItemExpandable(OutlineItem item) override {
        // Once set, this stays set, so a single question about a null item anywhere in a test is
        // remembered.
        askedAboutNull |= !item;
        return item && rowOf(item)->expandable;
    }
    QVariant objectValue(const QString &column, OutlineItem item) override {
        askedAboutNull |= !item;
        if (!item)
            return {};
        // The identifiers match those the fixture gives to setColumns(). "size" is left without a
        // value on purpose of the empty-cell check and so falls through to the invalid QVariant.
        if (column == "name")
            return QString::fromStdString(rowOf(item)->name);
        if (column == "icon")
            return QIcon(QPixmap(8, 8));
        return {};
    }
    QVariant persistentObject(OutlineItem item) override {
        return persistentNames ? QVariant(QString::fromStdString(rowOf(item)->name)) : QVariant();
    }

    std::vector<std::unique_ptr<Row>> roots;
    // The default of -1 matches no index, so every top-level row has an item unless a test picks
    // one.
    int nullRoot = -1;
    /// Whether a row's name is its persistent object.
    bool persistentNames = false;
    // Reading a missing key with [] creates a zero, so a test can ask about an item the view never
    // mentioned.
    std::map<OutlineItem, int> countQuestions;
    std::map<OutlineItem, int> childQuestions;
    bool askedAboutNull = false;
};

class OutlineViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        source->roots.push_back(makeRow("file"));
        source->roots.push_back(makeRow("folder", {"a", "b"}));
        source->roots.push_back(makeRow("other", {"c"}));
        view.setColumns({{"icon", "Icon"}, {"name", "Name"}, {"size", "Size"}});
        view.setDataSource(source);
    }

    // Looks in the source's current list, so after a test reorders the roots the same index gives
    // a different Row.
    Row *root(int index) const { return source->roots[static_cast<size_t>(index)].get(); }
    QModelIndex rootIndex(int row) const { return view.model()->index(row, 0, {}); }
    // Counts rows as displayed, including expanded children, whereas rootIndex() counts top-level
    // rows only. With "folder" open, "other" is row 4 here but still rootIndex(2).
    std::string nameAtRow(int row) const {
        OutlineItem item = view.itemAtRow(row);
        return item ? rowOf(item)->name : "<none>";
    }
    // Names come in display order, not in the order of selecting.
    std::vector<std::string> selectedNames() const {
        std::vector<std::string> names;
        for (OutlineItem item : view.selectedItems())
            names.push_back(rowOf(item)->name);
        return names;
    }
    void selectRow(const QModelIndex &index) {
        // Select without Clear adds to the selection, which lets tests build it up one row at a
        // time.
        view.selectionModel()->select(index,
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Declared before the view, so the view is destroyed first and the source is still there while
    // that happens.
    std::shared_ptr<RecordingSource> source = std::make_shared<RecordingSource>();
    platform::OutlineView view;
};

TEST_F(OutlineViewTest, CellsShowTheSourcesValuesByColumnIdentifier) {
    const QAbstractItemModel &model = *view.model();
    QModelIndex folder = rootIndex(1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model.data(folder.siblingAtColumn(1)).toString(), "folder");
    // An icon value belongs to the decoration role and text to the display role; the checks below
    // make sure that neither leaks into the other.
    EXPECT_EQ(model.data(folder.siblingAtColumn(0), Qt::DecorationRole).typeId(), QMetaType::QIcon);
    EXPECT_FALSE(model.data(folder.siblingAtColumn(0)).isValid());
    EXPECT_FALSE(model.data(folder.siblingAtColumn(1), Qt::DecorationRole).isValid());
    EXPECT_FALSE(model.data(folder.siblingAtColumn(2)).isValid());
    EXPECT_TRUE(model.hasChildren(folder));
    EXPECT_FALSE(model.hasChildren(rootIndex(0)));
}

TEST_F(OutlineViewTest, ChildrenAreAskedForOnlyOnceTheirRowIsExpanded) {
    // Reading the row after "folder" must not make the view look into "folder", as the two zero
    // counts confirm.
    EXPECT_EQ(nameAtRow(2), "other");
    EXPECT_EQ(source->childQuestions[root(1)], 0);
    EXPECT_EQ(source->countQuestions[root(1)], 0);

    view.expand(rootIndex(1));
    EXPECT_EQ(nameAtRow(2), "a");
    EXPECT_EQ(nameAtRow(3), "b");
    EXPECT_EQ(nameAtRow(4), "other");
    EXPECT_EQ(nameAtRow(5), "<none>");
    EXPECT_EQ(nameAtRow(-1), "<none>");
    // One question for the number of children and one for each of the two; "other" is still
    // collapsed and is not asked for its child.
    EXPECT_EQ(source->countQuestions[root(1)], 1);
    EXPECT_EQ(source->childQuestions[root(1)], 2);
    EXPECT_EQ(source->childQuestions[root(2)], 0);
}

TEST_F(OutlineViewTest, ExpandingAWideRowAsksOnlyForTheChildrenThatAreRead) {
    std::vector<std::string> many(5000, "entry");
    source->roots.push_back(makeRow("wide", many));
    view.reloadData();
    view.resize(400, 300);
    view.show();
    view.expand(rootIndex(3));
    QApplication::processEvents();
    // Painting is what reads the rows, so the repaint is forced before the questions are counted.
    view.viewport()->repaint();
    // Four top-level rows plus 5000 children: the total comes from the count alone, without
    // fetching the children.
    EXPECT_EQ(view.numberOfRows(), 5004);
    EXPECT_GT(source->childQuestions[root(3)], 0) << "the rows on screen are read";
    // A view 300 pixels high shows far fewer than 100 rows, so reaching this limit would mean that
    // rows off screen are fetched.
    EXPECT_LT(source->childQuestions[root(3)], 100);
}

TEST_F(OutlineViewTest, RowWithoutAnItemShowsNothingAndHasNoChildren) {
    source->nullRoot = 1;
    view.reloadData();
    // Expanding the row without an item must change nothing, so "other" is still at row 2.
    view.expand(rootIndex(1));
    EXPECT_EQ(nameAtRow(1), "<none>");
    EXPECT_EQ(nameAtRow(2), "other");
    EXPECT_FALSE(view.model()->hasChildren(rootIndex(1)));
    EXPECT_FALSE(view.model()->data(rootIndex(1).siblingAtColumn(1)).isValid());
    EXPECT_FALSE(source->askedAboutNull);
}

TEST_F(OutlineViewTest, ReloadKeepsExpandedAndSelectedItemsWhereverTheyMove) {
    view.expand(rootIndex(1));
    view.expand(rootIndex(2));
    selectRow(view.model()->index(1, 0, rootIndex(1))); // "b", row 3
    selectRow(rootIndex(2));                            // "other", row 4
    selectRow(rootIndex(0));                            // "file", row 0
    ASSERT_EQ(selectedNames(), (std::vector<std::string>{"file", "b", "other"}));
    ASSERT_EQ(view.numberOfRows(), 6);

    // "file" leaves (valid until after the reload, as the source's contract asks), a new
    // row comes first and "other" moves before "folder".
    auto removed = std::move(source->roots[0]);
    source->roots[0] = makeRow("new");
    // Swaps the owning pointers and not the Rows, so both items keep their addresses and the view
    // can recognise them in their new places.
    std::swap(source->roots[1], source->roots[2]);
    QSignalSpy selectionChanges(&view, &platform::OutlineView::selectionDidChange);
    view.reloadData();

    // No signal is expected even though "file" drops out of the selection along with its row.
    EXPECT_EQ(selectionChanges.count(), 0);
    EXPECT_EQ(nameAtRow(0), "new");
    EXPECT_EQ(nameAtRow(1), "other");
    EXPECT_EQ(nameAtRow(2), "c");
    EXPECT_EQ(nameAtRow(3), "folder");
    EXPECT_EQ(nameAtRow(4), "a");
    EXPECT_EQ(nameAtRow(5), "b");
    EXPECT_EQ(view.numberOfRows(), 6);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"other", "b"}));
    EXPECT_EQ(view.numberOfSelectedRows(), 2);
    // After the swap root(2) is "folder". Its two questions date from the first expansion, so the
    // reload asked for neither child again.
    EXPECT_EQ(source->childQuestions[root(2)], 2) << "an item's children are asked once";
}

// A folder's row rebuilt from the disk is a new item; its persistent object lets it keep
// what the user had open and selected under it.
TEST_F(OutlineViewTest, ARowMadeAnewTakesTheExpansionAndSelectionOfItsPersistentObject) {
    for (const bool persistent : {true, false}) {
        SCOPED_TRACE(persistent ? "with persistent objects" : "without");
        source->roots.clear();
        source->roots.push_back(makeRow("file"));
        source->roots.push_back(makeRow("folder", {"a", "b", "c"}));
        source->persistentNames = persistent;
        view.reloadData();
        // The view is shared by both rounds, so expansion and selection from the first are cleared
        // before the second sets up its own.
        view.collapseAll();
        view.selectionModel()->clearSelection();
        view.expand(rootIndex(1));
        selectRow(view.model()->index(1, 0, rootIndex(1))); // "b"
        selectRow(rootIndex(0));                            // "file"

        // Holding on to the old row also guarantees that the new one gets a different address and
        // cannot pass for the same item.
        auto removed = std::move(source->roots[1]);
        source->roots[1] = makeRow("folder", {"b", "c"});
        QSignalSpy selectionChanges(&view, &platform::OutlineView::selectionDidChange);
        view.reloadData();

        EXPECT_EQ(selectionChanges.count(), 0);
        if (persistent) {
            EXPECT_TRUE(view.isExpanded(rootIndex(1)));
            // "file", "folder" and the new children "b" and "c". "b" has moved from index 1 to
            // index 0, so its selection must have followed the persistent object and not the
            // position.
            EXPECT_EQ(view.numberOfRows(), 4);
            EXPECT_EQ(selectedNames(), (std::vector<std::string>{"file", "b"}));
        } else {
            EXPECT_FALSE(view.isExpanded(rootIndex(1)));
            EXPECT_EQ(selectedNames(), (std::vector<std::string>{"file"}));
        }
    }
}

TEST_F(OutlineViewTest, RowsAddedAtTheEndLeaveTheOthersAsTheyWere) {
    view.expand(rootIndex(1));
    selectRow(view.model()->index(0, 0, rootIndex(1)));
    source->roots.push_back(makeRow("late", {"x"}));
    view.reloadData();
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"a"}));
    // Rows 0 to 4 are "file", "folder", "a", "b" and "other", which puts the new one at row 5.
    EXPECT_EQ(nameAtRow(5), "late");
    EXPECT_EQ(view.numberOfRows(), 6);
    EXPECT_EQ(source->countQuestions[root(3)], 0) << "a new row's children wait for expansion";
}

TEST_F(OutlineViewTest, RowsUnderACollapsedRowAreNeitherCountedNorSelected) {
    view.expand(rootIndex(1));
    selectRow(view.model()->index(0, 0, rootIndex(1)));
    selectRow(rootIndex(2));
    view.collapse(rootIndex(1));
    EXPECT_EQ(view.numberOfRows(), 3);
    // "a" was selected as well, but it is under the collapsed row and must no longer be reported.
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"other"}));
}

TEST_F(OutlineViewTest, SelectingOneRowReplacesTheSelectionAndTellsSo) {
    selectRow(rootIndex(2));
    // Attached after the first selection, so it counts only what selectOnlyRow() causes: one
    // signal, not one for clearing and another for selecting.
    QSignalSpy selectionChanges(&view, &platform::OutlineView::selectionDidChange);
    view.selectOnlyRow(0);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"file"}));
    EXPECT_EQ(selectionChanges.count(), 1);
}

TEST_F(OutlineViewTest, ShowsNoRowsOnceTheSourceIsGone) {
    // The fixture held the owning pointer, so the view must not keep the source alive itself; if
    // it did, the rows would still be there after the reload.
    source.reset();
    view.reloadData();
    EXPECT_EQ(view.model()->rowCount({}), 0);
    EXPECT_EQ(view.itemAtRow(0), nullptr);
    EXPECT_EQ(view.numberOfRows(), 0);
}

} // namespace
