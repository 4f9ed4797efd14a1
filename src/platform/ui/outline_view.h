#pragma once

// The outline view: a tree of rows whose items, counts and cell values come from a data
// source that is asked lazily, as rows are shown. Main thread only.

#include <QPersistentModelIndex>
#include <QSet>
#include <QString>
#include <QTreeView>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

/// An outline item: an opaque handle owned by the data source. nullptr stands for the
/// invisible root above the top rows.
using OutlineItem = void *;

/// Answers the outline's questions. Each item a source hands out must stay valid until
/// the outline's next `reloadData()` has returned, or the source's end, and appears at
/// one place only. An item keeps its answers for as long as it is handed out: across a
/// reload an item is known again by its handle, with its children, expansion and
/// selection.
class OutlineViewDataSource {
public:
    virtual ~OutlineViewDataSource() = default;

    /// The number of rows directly under `item` (nullptr: the top rows). Asked for the
    /// root at every reload and for an expandable item once, when it is first expanded.
    virtual int numberOfChildren(OutlineItem item) = 0;
    /// The item of row `index` under `item`, index below its child count. The top rows
    /// are all asked at every reload; a child once, when its row is first needed.
    /// nullptr makes a row without an item: it shows nothing and has no children.
    virtual OutlineItem child(int index, OutlineItem item) = 0;
    /// Whether `item` can be expanded (shows a disclosure control).
    virtual bool isItemExpandable(OutlineItem item) = 0;
    /// Whether child `index` of `item` can be expanded, for a child not handed out yet.
    /// Qt lays out every child of an expanded row and asks this of each, so a source
    /// whose children are costly to make answers it without making them; nothing (the
    /// default) has the outline make the child and ask it.
    virtual std::optional<bool> isChildExpandable(int /*index*/, OutlineItem /*item*/) {
        return std::nullopt;
    }
    /// What `item` shows in the column named `columnIdentifier`: a QIcon is drawn as the
    /// cell's image, any other value as its text; an invalid QVariant shows nothing.
    virtual QVariant objectValue(const QString &columnIdentifier, OutlineItem item) = 0;
    /// What stays the same when the source makes `item` anew in place of an item it had
    /// handed out (a folder's row rebuilt from the disk): the new item takes the old one's
    /// expansion and selection, its children by theirs too. An invalid QVariant (the
    /// default) keeps nothing for a new item.
    virtual QVariant persistentObject(OutlineItem /*item*/) { return {}; }
};

struct OutlineColumn {
    QString identifier;
    QString title;
    /// Another identifier whose image the column's cells show beside their text, as a
    /// file's icon beside its name; empty for none.
    QString imageIdentifier = {};
    /// The column's first width in pixels; 0 leaves it to the view.
    int width = 0;
};

class OutlineModel;

/// A QTreeView over a data source. Rows are numbered from 0 down the visible tree, the
/// children of expanded rows included; there are none until columns are set. Several
/// rows can be selected; a selection takes whole rows. All rows have one height, and
/// nothing reads every row: only the rows on screen are asked for their values.
class OutlineView : public QTreeView {
    Q_OBJECT

public:
    explicit OutlineView(QWidget *parent = nullptr);
    ~OutlineView() override;

    /// The source is held weakly, as it belongs to its owner: once it is gone the
    /// outline shows no rows.
    void setDataSource(const std::shared_ptr<OutlineViewDataSource> &dataSource);
    void setColumns(const std::vector<OutlineColumn> &columns);

    /// Asks the source for its top rows again. Items handed out again keep their rows'
    /// answers, expansion and selection, wherever they move, without a selection
    /// signal; rows of items that are gone drop out, with their selection, unless a new
    /// item has the persistent object of one that went.
    void reloadData();

    /// The number of visible rows.
    int numberOfRows() const;
    /// The items of the selected visible rows, in ascending row order; a selected row
    /// without an item is left out.
    std::vector<OutlineItem> selectedItems() const;
    /// The number of selected visible rows, rows without an item included.
    int numberOfSelectedRows() const;
    /// The item of visible row `row`; nullptr when there is no such row or it has none.
    OutlineItem itemAtRow(int row) const;
    /// Selects visible row `row` alone, as a click would, selection signal included.
    void selectOnlyRow(int row);

Q_SIGNALS:
    /// The user (or selectOnlyRow) changed the selection; a reload does not.
    void selectionDidChange();

private:
    QModelIndex indexOfRow(int row) const;
    /// Whether every row above `index` is expanded.
    bool isShown(const QModelIndex &index) const;
    std::vector<QModelIndex> selectedVisibleRows() const;
    /// Expands and selects the rows at and under `parent` whose persistent objects are
    /// in `expanded` and `selected`, without a selection signal.
    void restoreRows(const QModelIndex &parent, const QSet<QString> &expanded,
                     const QSet<QString> &selected);

    OutlineModel *m_model;
    /// Rows expanded and not collapsed since, also under a collapsed row.
    QSet<QPersistentModelIndex> m_expanded;
};

} // namespace platform
