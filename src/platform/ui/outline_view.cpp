/*
 * Shows a data source's items as a tree by putting a lazily filled item model under a QTreeView.
 * The model makes a node when a row is first asked for and keeps its item and child count until
 * the next reset, while cell values and expandability are asked of the source each time. The view
 * numbers rows by walking the visible tree from the top; reloading, reading the selection and
 * finding a row's item rest on that order. A reload throws the nodes away, so expansion and
 * selection are carried across it by item handle.
 */
#include "platform/ui/outline_view.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QItemSelection>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace platform {

namespace {

// One row the model has handed to the view. The tree of nodes keeps the parent links
// that QModelIndex needs and remembers each answer of the source until the next reload.
struct Node {
    OutlineItem item = nullptr;
    Node *parent = nullptr;
    int row = 0;
    // Unset until the child count has been asked; an empty vector means asked and childless. A
    // null slot is a row that is counted but not yet fetched.
    std::optional<std::vector<std::unique_ptr<Node>>> children;
};

// Cell by cell, because Qt 6.4's rowIntersectsSelection gives up at the first selected
// range under another parent, so it misses child rows.
bool isRowSelected(const QItemSelectionModel &selection, const QModelIndex &index) {
    for (int column = 0; column < index.model()->columnCount(index.parent()); ++column) {
        if (selection.isSelected(index.siblingAtColumn(column)))
            return true;
    }
    return false;
}

} // namespace

class OutlineModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    void setDataSource(const std::shared_ptr<OutlineViewDataSource> &dataSource) {
        // Model indexes hold raw node pointers, so the tree is replaced only between the begin and
        // end of a reset, which makes the views forget their old indexes.
        beginResetModel();
        m_dataSource = dataSource;
        m_root = std::make_unique<Node>();
        endResetModel();
    }

    void setColumns(const std::vector<OutlineColumn> &columns) {
        beginResetModel();
        m_columns = columns;
        m_root = std::make_unique<Node>();
        endResetModel();
    }

    void reload() {
        beginResetModel();
        m_root = std::make_unique<Node>();
        endResetModel();
    }

    OutlineItem itemAt(const QModelIndex &index) const {
        return index.isValid() ? nodeOf(index)->item : nullptr;
    }

    QModelIndex index(int row, int column, const QModelIndex &parent) const override {
        // Only cells in column 0 act as parents, as is usual for Qt tree models; rowCount and
        // hasChildren keep to the same rule.
        if (column < 0 || column >= columnCount(parent) || parent.column() > 0)
            return {};
        Node *parentNode = nodeOf(parent);
        auto &slots = childSlots(*parentNode);
        if (row < 0 || row >= static_cast<int>(slots.size()))
            return {};
        auto &slot = slots[static_cast<size_t>(row)];
        // The vector keeps its length once the count is known and each node has its own
        // allocation, so the pointer put into the index stays good until the next reset.
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->parent = parentNode;
            slot->row = row;
            if (auto source = m_dataSource.lock())
                slot->item = source->child(row, parentNode->item);
        }
        return createIndex(row, column, slot.get());
    }

    QModelIndex parent(const QModelIndex &child) const override {
        if (!child.isValid())
            return {};
        Node *parentNode = nodeOf(child)->parent;
        // Top rows hang under the root node, which Qt knows only as the invalid index.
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

    bool hasChildren(const QModelIndex &parent) const override {
        if (parent.column() > 0)
            return false;
        Node *node = nodeOf(parent);
        // The root is judged by its real count. Any other row is judged by expandability alone, so
        // its children need not be counted just to draw it, and an expandable row may turn out to
        // have none.
        if (node == m_root.get())
            return rowCount(parent) > 0;
        return isExpandable(*node);
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::DecorationRole))
            return {};
        Node *node = nodeOf(index);
        auto source = m_dataSource.lock();
        if (!source || !node->item)
            return {};
        QVariant value = source->objectValue(
            m_columns[static_cast<size_t>(index.column())].identifier, node->item);
        bool isImage = value.typeId() == QMetaType::QIcon;
        // An icon answers only the decoration role and any other value only the display role. Text
        // asked for as display compares false with false and is returned; an icon asked for as
        // display compares false with true and gives an empty value.
        return (role == Qt::DecorationRole) == isImage ? value : QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= columnCount())
            return {};
        return m_columns[static_cast<size_t>(section)].title;
    }

private:
    Node *nodeOf(const QModelIndex &index) const {
        return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
    }

    bool isExpandable(const Node &node) const {
        auto source = m_dataSource.lock();
        return source && node.item && source->isItemExpandable(node.item);
    }

    // The child count is asked once; the slots are filled as rows are first needed.
    std::vector<std::unique_ptr<Node>> &childSlots(Node &node) const {
        if (!node.children) {
            int count = 0;
            auto source = m_dataSource.lock();
            // The root has a null item, which isExpandable refuses, so it is let through by its
            // address. Without a source, or with a negative count, 0 is remembered until the next
            // reset.
            if (source && (&node == m_root.get() || isExpandable(node)))
                count = std::max(0, source->numberOfChildren(node.item));
            node.children.emplace(static_cast<size_t>(count));
        }
        return *node.children;
    }

    std::weak_ptr<OutlineViewDataSource> m_dataSource;
    std::vector<OutlineColumn> m_columns;
    std::unique_ptr<Node> m_root = std::make_unique<Node>();
};

OutlineView::OutlineView(QWidget *parent) : QTreeView(parent), m_model(new OutlineModel(this)) {
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

OutlineView::~OutlineView() = default;

void OutlineView::setDataSource(const std::shared_ptr<OutlineViewDataSource> &dataSource) {
    m_model->setDataSource(dataSource);
}

void OutlineView::setColumns(const std::vector<OutlineColumn> &columns) {
    m_model->setColumns(columns);
}

// Numbers rows as they appear on screen: with top rows A and B, and A expanded over two children,
// A is 0, the children are 1 and 2, and B is 3. The step to the next row is taken after the visit,
// so a visitor may expand the row it is given.
template <typename Visit> void OutlineView::forEachVisibleRow(Visit visit) const {
    int row = 0;
    for (QModelIndex index = m_model->index(0, 0, {}); index.isValid(); index = indexBelow(index))
        visit(row++, index);
}

void OutlineView::reloadData() {
    std::unordered_set<OutlineItem> expanded;
    std::unordered_set<OutlineItem> selected;
    // Handles are gathered before the reset, because afterwards the old indexes are invalid and
    // the tree view has lost its expanded rows. Handles are only compared here, never
    // dereferenced.
    OutlineItem current = m_model->itemAt(currentIndex());
    forEachVisibleRow([&](int, const QModelIndex &index) {
        OutlineItem item = m_model->itemAt(index);
        if (!item)
            return;
        if (isExpanded(index))
            expanded.insert(item);
        if (isRowSelected(*selectionModel(), index))
            selected.insert(item);
    });

    m_model->reload();

    // Expanding a row makes its children the next visible rows, so one walk restores
    // nested expansions too. Signals stay off so that a reload is no selection change.
    QSignalBlocker blocker(selectionModel());
    QItemSelection selection;
    forEachVisibleRow([&](int, const QModelIndex &index) {
        OutlineItem item = m_model->itemAt(index);
        if (!item)
            return;
        if (expanded.count(item))
            expand(index);
        if (selected.count(item))
            selection.select(index, index);
        // NoUpdate moves the current cell without touching the selection, which is set in one go
        // after the walk.
        if (item == current)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    });
    // The walk collected only cells of column 0; the Rows flag widens them to whole rows.
    selectionModel()->select(selection,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // With the selection model's signals blocked the view was not told of the restored selection,
    // so it has to be repainted explicitly.
    viewport()->update();
}

std::vector<int> OutlineView::selectedRowIndexes() const {
    std::vector<int> rows;
    forEachVisibleRow([&](int row, const QModelIndex &index) {
        if (isRowSelected(*selectionModel(), index))
            rows.push_back(row);
    });
    return rows;
}

OutlineItem OutlineView::itemAtRow(int row) const {
    if (row < 0)
        return nullptr;
    // Walking past the last visible row leaves the index invalid, for which itemAt gives nullptr.
    QModelIndex index = m_model->index(0, 0, {});
    for (int visibleRow = 0; index.isValid() && visibleRow < row; ++visibleRow)
        index = indexBelow(index);
    return m_model->itemAt(index);
}

} // namespace platform
