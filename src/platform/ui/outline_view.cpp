/*
 * Shows a tree of the source's items in a QTreeView and asks the source for them as late as it
 * can. OutlineModel mirrors the source in Nodes: top rows are fetched at once, while deeper ones
 * start as empty slots, become Nodes in index() and get their item when something reads it.
 * reloadData() compares the top rows by item, appends or rearranges them, then restores expansion
 * and selection by persistent key where rows were made anew. The view also keeps its own set of
 * expanded rows, from which it counts the shown ones.
 */
#include "platform/ui/outline_view.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelection>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace platform {

namespace {

// One row the model has handed to the view. The tree of nodes keeps the parent links
// that QModelIndex needs and remembers each answer of the source until the next reload.
struct Node {
    // Null while unresolved, and also when the source gave no item for the row.
    OutlineItem item = nullptr;
    /// Whether `item` has been asked of the source yet.
    bool resolved = true;
    // Null for the root node alone, which stands for the invalid index.
    Node *parent = nullptr;
    // The place under the parent. parent() builds indexes from it, so it must be renewed whenever
    // a node moves.
    int row = 0;
    // Unset until the child count has been asked for. A null pointer inside is a row that index()
    // has not been called for yet.
    std::optional<std::vector<std::unique_ptr<Node>>> children;
};

// Goes by the value's type, so digits in a string do not count as a number.
bool isNumber(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: return true;
    default: return false;
    }
}

} // namespace

// Indexes carry a Node's address as their internal pointer. The nodes are held by unique_ptr so
// that those addresses stay the same when the vectors around them grow or are rearranged.
class OutlineModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    std::shared_ptr<OutlineViewDataSource> dataSource() const { return m_dataSource.lock(); }

    void setDataSource(const std::shared_ptr<OutlineViewDataSource> &dataSource) {
        m_dataSource = dataSource;
        resetRoots();
    }

    void setColumns(const std::vector<OutlineColumn> &columns) {
        m_columns = columns;
        resetRoots();
    }

    /// Takes the source's top rows anew; see OutlineView::reloadData.
    void reload() {
        std::vector<OutlineItem> items = rootItems();
        auto &roots = *m_root->children;
        const size_t kept = std::min(roots.size(), items.size());
        size_t same = 0;
        // Counts the leading rows that kept their item; a null item ends the run. With A, B before
        // and A, B, C now, same is 2 and only C is inserted. With A, C now, same is 1 and the rows
        // are rearranged.
        while (same < kept && roots[same]->item && roots[same]->item == items[same])
            ++same;
        // With equal top rows the tree stays as it is, including the children already read below
        // them.
        if (same == roots.size() && same == items.size())
            return;
        if (same == roots.size()) {
            // Rows added at the end, the usual case: no other row is touched.
            beginInsertRows({}, static_cast<int>(same), static_cast<int>(items.size()) - 1);
            appendRoots(items, same);
            endInsertRows();
            return;
        }
        rearrangeRoots(items);
    }

    OutlineItem itemAt(const QModelIndex &index) const {
        return index.isValid() ? itemOf(*nodeOf(index)) : nullptr;
    }

    QModelIndex index(int row, int column, const QModelIndex &parent) const override {
        // Children hang from column 0 only, so a parent in another column has none.
        if (column < 0 || column >= columnCount(parent) || parent.column() > 0)
            return {};
        Node *parentNode = nodeOf(parent);
        auto &slots = childSlots(*parentNode);
        if (row < 0 || row >= static_cast<int>(slots.size()))
            return {};
        auto &slot = slots[static_cast<size_t>(row)];
        if (!slot) {
            // Qt lays out every child of an expanded row: the source is asked for a child
            // only when something reads its row, which is the rows on screen.
            slot = std::make_unique<Node>();
            slot->parent = parentNode;
            slot->row = row;
            // Tells a null that was not asked for from a null the source gave; itemOf() asks on
            // first use.
            slot->resolved = false;
        }
        return createIndex(row, column, slot.get());
    }

    QModelIndex parent(const QModelIndex &child) const override {
        if (!child.isValid())
            return {};
        Node *parentNode = nodeOf(child)->parent;
        // The root node must show as an invalid index, never as an index of its own.
        if (parentNode == m_root.get())
            return {};
        return createIndex(parentNode->row, 0, parentNode);
    }

    int rowCount(const QModelIndex &parent) const override {
        if (parent.column() > 0)
            return 0;
        return static_cast<int>(childSlots(*nodeOf(parent)).size());
    }

    int columnCount(const QModelIndex & = {}) const override {
        return static_cast<int>(m_columns.size());
    }

    // Below the root this asks isExpandable() and not rowCount(), so drawing an expander does not
    // make the source count children. An expandable row may thus claim children and turn out to
    // hold none.
    bool hasChildren(const QModelIndex &parent) const override {
        if (parent.column() > 0)
            return false;
        Node *node = nodeOf(parent);
        if (node == m_root.get())
            return rowCount(parent) > 0;
        return isExpandable(*node);
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::DecorationRole &&
                                 role != Qt::TextAlignmentRole))
            return {};
        Node *node = nodeOf(index);
        auto source = m_dataSource.lock();
        // itemOf() has to run before node->item is read below, as the node may still be
        // unresolved.
        if (!source || !itemOf(*node))
            return {};
        const OutlineColumn &column = m_columns[static_cast<size_t>(index.column())];
        QVariant value = source->objectValue(column.identifier, node->item);
        const bool isImage = value.typeId() == QMetaType::QIcon;
        // Alignment depends on the type of the value, which is why the value is fetched for this
        // role as well.
        if (role == Qt::TextAlignmentRole)
            return isNumber(value) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        // The column's own value is no image, so the separate image identifier supplies the icon
        // shown beside it; a value of another type is dropped.
        if (role == Qt::DecorationRole && !isImage && !column.imageIdentifier.isEmpty()) {
            QVariant image = source->objectValue(column.imageIdentifier, node->item);
            return image.typeId() == QMetaType::QIcon ? image : QVariant();
        }
        // An icon value answers the decoration role and any other value the display role, so an
        // icon gives no text and a text gives no icon.
        return (role == Qt::DecorationRole) == isImage ? value : QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= columnCount())
            return {};
        return m_columns[static_cast<size_t>(section)].title;
    }

private:
    void resetRoots() {
        beginResetModel();
        m_root = std::make_unique<Node>();
        // appendRoots() dereferences the root's children, so the empty vector must exist first.
        m_root->children.emplace();
        appendRoots(rootItems(), 0);
        endResetModel();
    }

    std::vector<OutlineItem> rootItems() const {
        std::vector<OutlineItem> items;
        auto source = m_dataSource.lock();
        // Without columns no index can be made, so nothing is fetched; setColumns() resets the
        // roots and fetches them then.
        if (!source || m_columns.empty())
            return items;
        // A negative count is taken as 0, since the cast below would turn -1 into a huge size.
        const int count = std::max(0, source->numberOfChildren(nullptr));
        items.reserve(static_cast<size_t>(count));
        for (int row = 0; row < count; ++row)
            items.push_back(source->child(row, nullptr));
        return items;
    }

    // Adds nodes for items[from] and later. The rows before must already be in place, because each
    // new node takes its row number from the item's position.
    void appendRoots(const std::vector<OutlineItem> &items, size_t from) {
        auto &roots = *m_root->children;
        roots.reserve(items.size());
        for (size_t row = from; row < items.size(); ++row)
            roots.push_back(makeNode(items[row], m_root.get(), static_cast<int>(row)));
    }

    // The item is known, so the node keeps its default of being resolved and itemOf() will not ask
    // for it.
    static std::unique_ptr<Node> makeNode(OutlineItem item, Node *parent, int row) {
        auto node = std::make_unique<Node>();
        node->item = item;
        node->parent = parent;
        node->row = row;
        return node;
    }

    // Rows removed, replaced or moved: the nodes of items that stay move with their
    // subtrees, and the view's persistent indexes (selection, expansion) follow them.
    void rearrangeRoots(const std::vector<OutlineItem> &items) {
        // Has to come before any change to the rows: the view and the selection model use this
        // signal to note what they hold as persistent indexes.
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        auto &roots = *m_root->children;
        std::unordered_map<OutlineItem, std::unique_ptr<Node>> previous;
        previous.reserve(roots.size());
        // Nodes with a null or repeated item cannot be matched and wait here. They, and those left
        // over in previous, live until the function returns, because persistent indexes still
        // point to them further down.
        std::vector<std::unique_ptr<Node>> gone;
        for (auto &node : roots) {
            if (node->item && !previous.count(node->item))
                previous.emplace(node->item, std::move(node));
            else
                gone.push_back(std::move(node));
        }
        std::vector<std::unique_ptr<Node>> rearranged;
        rearranged.reserve(items.size());
        std::unordered_set<const Node *> staying;
        // With A, B, C before and C, A, D now, the nodes of C and A move to rows 0 and 1, D gets a
        // new node and B is left over. A claimed node leaves previous, so a repeated new item gets
        // a fresh one.
        for (size_t row = 0; row < items.size(); ++row) {
            auto found = items[row] ? previous.find(items[row]) : previous.end();
            std::unique_ptr<Node> node;
            if (found != previous.end()) {
                node = std::move(found->second);
                previous.erase(found);
                node->row = static_cast<int>(row);
                staying.insert(node.get());
            } else {
                node = makeNode(items[row], m_root.get(), static_cast<int>(row));
            }
            rearranged.push_back(std::move(node));
        }

        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &index : before) {
            Node *node = nodeOf(index);
            const Node *top = node;
            // Only top rows were matched, so a nested row stays exactly when the top row above it
            // stays.
            while (top->parent != m_root.get())
                top = top->parent;
            // A top node already has its new row number here and a nested one keeps its own.
            // Indexes under a row that went become invalid.
            after.push_back(staying.count(top) ? createIndex(node->row, index.column(), node)
                                               : QModelIndex());
        }
        // The new rows must be in place before layoutChanged, as its receivers read the model
        // again at once.
        roots = std::move(rearranged);
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    OutlineItem itemOf(Node &node) const {
        if (!node.resolved) {
            // Set before the source is asked, so a call that leads back to this node reads null
            // and does not recurse. The parent is resolved first, which settles a deep row from
            // the top down.
            node.resolved = true;
            if (auto source = m_dataSource.lock())
                node.item = source->child(node.row, itemOf(*node.parent));
        }
        return node.item;
    }

    // The pointer is cast unchecked: the index must come from this model and its node must still
    // exist.
    Node *nodeOf(const QModelIndex &index) const {
        return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
    }

    bool isExpandable(Node &node) const {
        auto source = m_dataSource.lock();
        if (!source)
            return false;
        // The source may answer by position, which spares fetching the child, and the node then
        // stays unresolved. Without such an answer the item itself is fetched and asked about.
        if (!node.resolved) {
            if (auto known = source->isChildExpandable(node.row, itemOf(*node.parent)))
                return *known;
        }
        return itemOf(node) && source->isItemExpandable(node.item);
    }

    // The child count is asked once; the slots are filled as rows are first needed.
    std::vector<std::unique_ptr<Node>> &childSlots(Node &node) const {
        if (!node.children) {
            int count = 0;
            auto source = m_dataSource.lock();
            // The root has no item, so it skips the expandable test. Any other row that fails the
            // test gets 0 slots without a count being asked.
            if (source && (&node == m_root.get() || isExpandable(node)))
                count = std::max(0, source->numberOfChildren(itemOf(node)));
            // Makes that many null slots. The count now holds for as long as the node does.
            node.children.emplace(static_cast<size_t>(count));
        }
        return *node.children;
    }

    // Weak, so the model does not keep the source alive; each use locks it and copes with its
    // absence.
    std::weak_ptr<OutlineViewDataSource> m_dataSource;
    std::vector<OutlineColumn> m_columns;
    // Never null, as nodeOf() maps every invalid index to it.
    std::unique_ptr<Node> m_root = std::make_unique<Node>();
};

OutlineView::OutlineView(QWidget *parent) : QTreeView(parent), m_model(new OutlineModel(this)) {
    // Comes before the connections below, since setModel() creates the selection model they use.
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Lets Qt take one row's height for all of them, which saves measuring each; rows must not
    // differ in height.
    setUniformRowHeights(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &OutlineView::selectionDidChange);
    // These signals make m_expanded follow Qt's own state. A row that vanishes emits no collapsed,
    // so the set can hold invalid indexes and its readers must test for them.
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex &index) { m_expanded.insert(index); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { m_expanded.remove(index); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_expanded.clear(); });
}

OutlineView::~OutlineView() = default;

void OutlineView::setDataSource(const std::shared_ptr<OutlineViewDataSource> &dataSource) {
    m_model->setDataSource(dataSource);
}

void OutlineView::setColumns(const std::vector<OutlineColumn> &columns) {
    m_model->setColumns(columns);
    // Widths come after the model has its columns, because the header has no sections to resize
    // before. A width of 0 or less leaves the section as it is.
    for (size_t column = 0; column < columns.size(); ++column) {
        if (columns[column].width > 0)
            header()->resizeSection(static_cast<int>(column), columns[column].width);
    }
}

void OutlineView::reloadData() {
    // The items of the expanded and selected rows; the source keeps them valid until the
    // reload has returned, so their persistent objects can be asked for once rows went.
    std::vector<OutlineItem> expandedItems, selectedItems;
    for (const QPersistentModelIndex &row : m_expanded) {
        if (row.isValid())
            expandedItems.push_back(m_model->itemAt(row));
    }
    const QModelIndexList selectedBefore = selectionModel()->selectedRows();
    for (const QModelIndex &row : selectedBefore)
        selectedItems.push_back(m_model->itemAt(row));
    {
        // A reload is no selection change, though rows that go take their selection along.
        QSignalBlocker blocker(this);
        // Only the view's own signals are held back. Those of the model and the selection model
        // still run, so the view follows the row changes.
        m_model->reload();
    }
    // Rows made anew take the place of the ones that went; looked for only when a row
    // lost its expansion or selection, as finding them reads every top row.
    const auto expandedAfter =
        std::count_if(m_expanded.begin(), m_expanded.end(),
                      [](const QPersistentModelIndex &row) { return row.isValid(); });
    // Compares the rows that were valid before with those valid now: with 3 expanded and 1 gone, 2
    // < 3 starts the restore.
    const bool lostExpansion = static_cast<size_t>(expandedAfter) < expandedItems.size();
    const bool lostSelection = selectionModel()->selectedRows().size() < selectedBefore.size();
    auto source = m_model->dataSource();
    if (source && (lostExpansion || lostSelection)) {
        const auto keysOf = [&source](const std::vector<OutlineItem> &items) {
            QSet<QString> keys;
            for (OutlineItem item : items) {
                if (item)
                    keys.insert(source->persistentObject(item).toString());
            }
            // Items without a persistent object share the empty key, which says nothing about
            // which row is meant.
            keys.remove(QString());
            return keys;
        };
        const QSet<QString> expandedKeys = keysOf(expandedItems);
        const QSet<QString> selectedKeys = keysOf(selectedItems);
        if (!expandedKeys.isEmpty() || !selectedKeys.isEmpty())
            restoreRows({}, expandedKeys, selectedKeys);
    }
    viewport()->update();
}

void OutlineView::restoreRows(const QModelIndex &parent, const QSet<QString> &expanded,
                              const QSet<QString> &selected) {
    auto source = m_model->dataSource();
    if (!source)
        return;
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        OutlineItem item = m_model->itemAt(index);
        if (!item)
            continue;
        const QString key = source->persistentObject(item).toString();
        if (key.isEmpty())
            continue;
        if (selected.contains(key) && !selectionModel()->isSelected(index)) {
            QSignalBlocker blocker(this);
            // Adds the row to the selection and leaves the current index alone. As in the reload,
            // the view reports no selection change.
            selectionModel()->select(index,
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        if (expanded.contains(key)) {
            // Unlike the selection above, this runs with signals on, as m_expanded learns of the
            // row from expanded.
            if (!isExpanded(index))
                expand(index);
            // Goes below a row only if it was expanded, so the children of other rows are not read
            // from the source.
            restoreRows(index, expanded, selected);
        }
    }
}

// Adds the children of each shown, expanded row to the top rows. With 3 top rows, one of them open
// with 4 children and one of those open with 2, the result is 3 + 4 + 2 = 9. Closing the outer row
// gives 3, though the inner one stays in m_expanded.
int OutlineView::numberOfRows() const {
    int rows = m_model->rowCount({});
    for (const QPersistentModelIndex &expandedRow : m_expanded) {
        if (expandedRow.isValid() && isShown(expandedRow))
            rows += m_model->rowCount(expandedRow);
    }
    return rows;
}

// Looks at the rows above and not at the index's own expansion; a top row has none above and is
// shown.
bool OutlineView::isShown(const QModelIndex &index) const {
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) {
        if (!isExpanded(above))
            return false;
    }
    return true;
}

// Rows under a collapsed row keep their selection in Qt, but are not shown. Shown rows
// run in depth-first order, which is the order of their row paths.
std::vector<QModelIndex> OutlineView::selectedVisibleRows() const {
    std::vector<std::pair<std::vector<int>, QModelIndex>> ordered;
    // Several ranges can cover one row, for instance one for each column. The node pointer is the
    // same in every column, so each row is taken once.
    std::unordered_set<const void *> seen;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            QModelIndex index = m_model->index(row, 0, range.parent());
            if (!index.isValid() || !seen.insert(index.internalPointer()).second || !isShown(index))
                continue;
            // Row numbers from the top down once reversed: the third child of the second top row
            // has {1, 2}.
            std::vector<int> path;
            for (QModelIndex at = index; at.isValid(); at = at.parent())
                path.push_back(at.row());
            std::reverse(path.begin(), path.end());
            ordered.emplace_back(std::move(path), index);
        }
    }
    // Vectors compare element by element and a prefix comes first, so {1} sorts before {1, 0} and
    // that before {2}: a parent precedes its children.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<QModelIndex> rows;
    rows.reserve(ordered.size());
    for (auto &[path, index] : ordered)
        rows.push_back(index);
    return rows;
}

std::vector<OutlineItem> OutlineView::selectedItems() const {
    std::vector<OutlineItem> items;
    for (const QModelIndex &index : selectedVisibleRows()) {
        if (OutlineItem item = m_model->itemAt(index))
            items.push_back(item);
    }
    return items;
}

// Counts rows with or without an item, so the number can exceed the size of selectedItems().
int OutlineView::numberOfSelectedRows() const {
    return static_cast<int>(selectedVisibleRows().size());
}

QModelIndex OutlineView::indexOfRow(int row) const {
    if (row < 0)
        return {};
    QModelIndex index = m_model->index(0, 0, {});
    // Steps through the shown rows one at a time, so the cost grows with the row number. Past the
    // last row indexBelow() gives an invalid index, which ends the loop and is returned.
    for (int visibleRow = 0; index.isValid() && visibleRow < row; ++visibleRow)
        index = indexBelow(index);
    return index;
}

OutlineItem OutlineView::itemAtRow(int row) const {
    return m_model->itemAt(indexOfRow(row));
}

void OutlineView::selectOnlyRow(int row) {
    QModelIndex index = indexOfRow(row);
    // A row out of range leaves the present selection untouched.
    if (!index.isValid())
        return;
    // Moves the current index along with the selection, so keyboard steps and Shift ranges start
    // from this row.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
}

} // namespace platform
