#pragma once

// The outline view: a tree of rows whose items, counts and cell values come from a data
// source that is asked lazily, as rows are shown. Main thread only.

#include <QString>
#include <QTreeView>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform {

/// An outline item: an opaque handle owned by the data source. nullptr stands for the
/// invisible root above the top rows.
using OutlineItem = void *;

/// Answers the outline's questions. Each item a source hands out must stay valid until
/// the outline's next `reloadData()` has returned, or the source's end; across a reload
/// an item is known again by its handle.
class OutlineViewDataSource {
public:
    virtual ~OutlineViewDataSource() = default;

    /// The number of rows directly under `item` (nullptr: the top rows). Asked for the
    /// root and for expandable items, at most once per item between reloads.
    virtual int numberOfChildren(OutlineItem item) = 0;
    /// The item of row `index` under `item`, index below its child count. Asked once
    /// per row between reloads, when the row is first needed. nullptr makes a row
    /// without an item: it shows nothing and has no children.
    virtual OutlineItem child(int index, OutlineItem item) = 0;
    /// Whether `item` can be expanded (shows a disclosure control).
    virtual bool isItemExpandable(OutlineItem item) = 0;
    /// What `item` shows in the column named `columnIdentifier`: a QIcon is drawn as the
    /// cell's image, any other value as its text; an invalid QVariant shows nothing.
    virtual QVariant objectValue(const QString &columnIdentifier, OutlineItem item) = 0;
};

struct OutlineColumn {
    QString identifier;
    QString title;
};

class OutlineModel;

/// A QTreeView over a data source. Rows are numbered from 0 down the visible tree, the
/// children of expanded rows included; there are none until columns are set. Several
/// rows can be selected; a selection takes whole rows.
class OutlineView : public QTreeView {
    Q_OBJECT

public:
    explicit OutlineView(QWidget *parent = nullptr);
    ~OutlineView() override;

    /// The source is held weakly, as it belongs to its owner: once it is gone the
    /// outline shows no rows.
    void setDataSource(const std::shared_ptr<OutlineViewDataSource> &dataSource);
    void setColumns(const std::vector<OutlineColumn> &columns);

    /// Forgets every answer and asks the source again. Expanded and selected items that
    /// the source hands out again stay expanded and selected, without a selection
    /// signal; selected items that are gone drop out of the selection.
    void reloadData();

    /// The numbers of the selected visible rows, ascending.
    std::vector<int> selectedRowIndexes() const;
    /// The item of visible row `row`; nullptr when there is no such row or it has none.
    OutlineItem itemAtRow(int row) const;

private:
    template <typename Visit> void forEachVisibleRow(Visit visit) const;

    OutlineModel *m_model;
};

} // namespace platform
