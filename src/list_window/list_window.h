#pragma once

// The controller of one list window: an outline of gathered files and folders, the
// details of the selection and a toolbar, over the window's own state container.

#include "list_window/file_drop_destination.h"
#include "list_window/list_window_state.h"
#include "platform/runtime/reactive/disposable.h"
#include "platform/ui/window_controller.h"
#include "utilities/files.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;

/// Threads: the controller lives on the main thread and is reached from elsewhere only
/// weakly, through dispatch::onMain; the container applies events on the thread that
/// fires them, and every render hops to the main thread. A selected folder is measured
/// on the background pool, stopped from the main thread once its answer is not wanted.
class ListWindow final : public platform::WindowController,
                         public std::enable_shared_from_this<ListWindow> {
    Q_OBJECT

public:
    using ListWindowState = ::ListWindowState;

    /// The tags of the toolbar items in the interface file, by what each item does.
    /// Tags 2 and 5 are an adding item and an info item no toolbar holds today; they
    /// behave as their kind does.
    enum ToolbarTag : int {
        AddItemTag = 0,
        AddContentsTag = 1,
        AddTag = 2,
        GetInfoTag = 3,
        OpenTag = 4,
        InfoTag = 5,
        RemoveItemTag = 6,
        MoveToTrashTag = 7,
        FinderInfoTag = 8,
        CopyItemsTag = 9,
        MoveItemsTag = 10,
    };

    /// Made with std::make_shared, on any thread; the window loads when first shown.
    /// Rows added before then appear when it loads.
    ListWindow();
    ~ListWindow() override;

    /// The window's container: other code adds rows by firing ItemsAddedEvent on it.
    const std::shared_ptr<ListWindowStore> core;

    /// Loads the window when it has not been, then shows it. Main thread.
    void showListWindow();

    /// Whether the toolbar item tagged `tag` can be used now. Main thread.
    bool validateToolbarItem(int tag) const;

    /// Only the first list window of a run to show rows selects its first row. Main
    /// thread; tests set it back.
    static bool isInitialLoad;

public Q_SLOTS:
    void addItem();
    void addContents();
    void removeItem();
    void moveSelectedToTrash();
    void openInfoWindow();
    void showFinderInfo();
    void copySelectedItems();
    void moveSelectedItems();
    void onToolbarItemSelected(int tag);

protected:
    void windowWillClose() override;

private:
    explicit ListWindow(ListWindowState initial);

    void windowDidLoad();
    void outlineViewSelectionDidChange();
    /// The paths of the selected rows, taken now, on the main thread.
    std::vector<Path> selectedPaths() const;

    /// Draws the rows of `dataSource` and the selection; main thread.
    void renderOnMain(const std::shared_ptr<ListWindowDataSource2> &dataSource);
    /// The toolbar items usable with no row selected: adding rows.
    static bool worksWithoutSelection(int tag);
    void validateToolbarItems(bool anySelected);
    void showDetails(const PathListItem &row);
    void measureFolder(const PathListItem &row);
    /// What a folder's measurement found: its size, and its counts when they could be read.
    struct FolderSize {
        int64_t byteCount;
        std::optional<Files::ContentCount> counts;
    };
    void folderMeasured(const std::stop_token &measurement, const FolderSize &size);
    void showFolderSize(const FolderSize &size);
    /// Stops the measurement under way, if any: nobody waits for its answer any more.
    void stopMeasuring();

    /// The state's one data source, kept here too: reading the state on the main thread
    /// would wait for an event being applied, and building many rows takes long.
    const std::shared_ptr<ListWindowDataSource2> m_dataSource;
    platform::reactive::DisposeBag m_subscriptions;
    QPointer<QStackedWidget> m_detailsTabView;
    QPointer<platform::OutlineView> m_outlineView;
    QPointer<QLabel> m_selectedItemIcon;
    QPointer<QLabel> m_selectedItemName;
    QPointer<QLabel> m_selectedItemKind;
    QPointer<QLabel> m_selectedItemSize;
    QPointer<QLabel> m_selectedItemSizePart2;
    QPointer<QLabel> m_selectedItemCreationDate;
    QPointer<QLabel> m_selectedItemModifiedDate;
    QPointer<QLabel> m_selectedItemsCountLabel;
    QPointer<FileDropDestination> m_dragAndDropDestination;
    QPointer<QPushButton> m_multipleSelectionInfoButton;
    QPointer<QAction> m_moveItemsToolbarButton;
    QPointer<QAction> m_copyItemsToolbarButton;
    struct TaggedToolbarItem {
        QPointer<QAction> action;
        int tag;
    };
    /// Every toolbar item with a tag, which each render enables by it.
    std::vector<TaggedToolbarItem> m_toolbarItems;
    /// The measurement of the one selected folder row, kept while that row stays the
    /// selection, so that rendering it again walks its tree no second time.
    struct FolderMeasurement {
        const PathListItem *row;
        Path folder;
        std::stop_source stop;
        std::optional<FolderSize> answer;
    };
    std::optional<FolderMeasurement> m_measurement;
};
