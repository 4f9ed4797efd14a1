/*
 * Loads the window on first show, binds its widgets and actions, and turns what the user does into
 * events and commands fired on the container. Control runs in a loop: an action takes the selected
 * paths and fires, the container applies the result, and the subscription made while loading sends
 * the state's data source back to the main thread to be drawn. Dropped files enter the same loop
 * through a delegate that knows only the container. Closing the window ends the subscription and
 * any folder measurement.
 */
#include "list_window/list_window.h"

#include "app/global_commands.h"
#include "list_window/list_window_commands.h"
#include "platform/diagnostics/log.h"
#include "platform/runtime/dispatch.h"
#include "platform/ui/icon_theme.h"
#include "platform/ui/interface_objects.h"
#include "utilities/file_system.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <array>
#include <utility>

namespace {

using Commands = GlobalCommands<ListWindowState>;

// An object of the interface file that the window cannot do without.
template <class T> T *outlet(const QWidget *root, const char *name) {
    return platform::requiredChild<T>(*root, name);
}

// Adds a row for each file dropped on the window, on the background pool, where the rows
// are built. It holds the container alone, never the controller, so a drop still being
// added when the window closes keeps no window.
class RowsFromDrop final : public FileDropDelegate {
public:
    explicit RowsFromDrop(std::shared_ptr<ListWindowStore> container)
        : m_container(std::move(container)) {}

    void dropped(std::vector<QUrl> files) override {
        std::vector<Path> paths;
        paths.reserve(files.size());
        for (const QUrl &url : files)
            paths.push_back(Path{FileSystems::defaultFileSystem(), url});
        // One event carries the whole drop: five dropped files are added by one event with five
        // paths, in the order they were dropped.
        m_container->fire(ItemsAddedEvent(std::move(paths)));
    }

private:
    const std::shared_ptr<ListWindowStore> m_container;
};

} // namespace

ListWindow::ListWindow() : ListWindow(ListWindowState()) {}

// Both members come from the one `initial`, so m_dataSource and the container's state name the
// same data source. `initial` is passed on without a move because its dataSource is read again for
// the second member.
ListWindow::ListWindow(ListWindowState initial)
    : core(std::make_shared<ListWindowStore>(initial)), m_dataSource(initial.dataSource) {}

ListWindow::~ListWindow() = default;

void ListWindow::showListWindow() {
    // Loading and binding happen only while there is no window; a second pass through
    // windowDidLoad would connect every action again, and one click would then fire twice.
    if (!window()) {
        // The toolbar's themed icons are looked up as the interface file loads.
        platform::useDesktopIconTheme();
        if (!loadWindow(QStringLiteral("ListWindow")))
            return;
        windowDidLoad();
    }
    showWindow();
}

// Runs once the interface is loaded. The outlets come first, since the columns, connections and
// delegate below use them; the loaded event comes last, when everything it may set off is in
// place.
void ListWindow::windowDidLoad() {
    QWidget *root = window();
    m_detailsTabView = outlet<QStackedWidget>(root, "detailsTabView");
    m_outlineView = outlet<platform::OutlineView>(root, "outlineView");
    m_selectedItemIcon = outlet<QLabel>(root, "selectedItemIcon");
    m_selectedItemName = outlet<QLabel>(root, "selectedItemName");
    m_selectedItemKind = outlet<QLabel>(root, "selectedItemKind");
    m_selectedItemSize = outlet<QLabel>(root, "selectedItemSize");
    m_selectedItemSizePart2 = outlet<QLabel>(root, "selectedItemSizePart2");
    m_selectedItemCreationDate = outlet<QLabel>(root, "selectedItemCreationDate");
    m_selectedItemModifiedDate = outlet<QLabel>(root, "selectedItemModifiedDate");
    m_selectedItemsCountLabel = outlet<QLabel>(root, "selectedItemsCountLabel");
    m_dragAndDropDestination = outlet<FileDropDestination>(root, "dragAndDropDestination");
    m_multipleSelectionInfoButton = outlet<QPushButton>(root, "multipleSelectionInfoButton");
    m_moveItemsToolbarButton = outlet<QAction>(root, "moveItemsToolbarButton");
    m_copyItemsToolbarButton = outlet<QAction>(root, "copyItemsToolbarButton");

    // The interface file names the columns; the outline asks the data source for cells.
    const auto columnProperty = [this](const char *name) {
        return m_outlineView->property(name).toStringList();
    };
    const QStringList identifiers = columnProperty("columnIdentifiers");
    const QStringList titles = columnProperty("columnTitles");
    const QStringList images = columnProperty("columnImageIdentifiers");
    const QStringList widths = columnProperty("columnWidths");
    std::vector<platform::OutlineColumn> columns;
    // The identifiers decide how many columns there are. The other lists may be shorter: with
    // three identifiers and two widths, value(2) gives an empty string, so the third column gets
    // the width 0 and no column is dropped.
    for (qsizetype column = 0; column < identifiers.size(); ++column)
        columns.push_back({identifiers[column], titles.value(column), images.value(column),
                           widths.value(column).toInt()});
    m_outlineView->setColumns(columns);

    const std::array<std::pair<const char *, void (ListWindow::*)()>, 7> actions{{
        {"addItemAction", &ListWindow::addItem},
        {"addContentsAction", &ListWindow::addContents},
        {"removeItemAction", &ListWindow::removeItem},
        {"moveToTrashAction", &ListWindow::moveSelectedToTrash},
        {"finderInfoAction", &ListWindow::showFinderInfo},
        {"copyItemsToolbarButton", &ListWindow::copySelectedItems},
        {"moveItemsToolbarButton", &ListWindow::moveSelectedItems},
    }};
    // The search goes through all levels below the root. Actions without a tag are left out of
    // m_toolbarItems, so enabling by tag does not reach them.
    for (QAction *action : root->findChildren<QAction *>()) {
        if (const std::optional<int> tag = platform::tagOf(*action))
            m_toolbarItems.push_back({action, *tag});
    }
    for (const auto &[name, slot] : actions) {
        QAction *action = outlet<QAction>(root, name);
        connect(action, &QAction::triggered, this, slot);
    }
    // These two share one handler that tells them apart by tag, so here a tag is required, unlike
    // in the loop over all actions above.
    for (const char *name : {"getInfoAction", "openAction"}) {
        QAction *action = outlet<QAction>(root, name);
        const std::optional<int> tag = platform::tagOf(*action);
        if (!tag)
            platform::missingInterfaceObject(*root, "tag", name);
        // The tag is copied into the connection when the window loads; changing it on the action
        // later does not change what a click does.
        connect(action, &QAction::triggered, this,
                [this, tag = *tag] { onToolbarItemSelected(tag); });
    }
    connect(m_multipleSelectionInfoButton, &QPushButton::clicked, this,
            &ListWindow::openInfoWindow);
    connect(m_outlineView, &platform::OutlineView::selectionDidChange, this,
            &ListWindow::outlineViewSelectionDidChange);

    // The container is owned by this controller, so a strong pointer in its subscription would
    // form a cycle and neither would be freed. shared_from_this also needs the controller to be
    // held by a shared_ptr already, or it throws. Only the data source is captured for the hop to
    // the main thread, not the whole state.
    std::weak_ptr<ListWindow> weak = shared_from_this();
    m_subscriptions.insert(core->subscribe([weak](const ListWindowState &state) {
        platform::dispatch::onMain(weak, [dataSource = state.dataSource](ListWindow &window) {
            window.renderOnMain(dataSource);
        });
    }));
    m_outlineView->setDataSource(m_dataSource);
    m_dragAndDropDestination->delegate = std::make_shared<RowsFromDrop>(core);
    // Copying and moving need a selected row, so both buttons start out disabled.
    m_moveItemsToolbarButton->setEnabled(false);
    m_copyItemsToolbarButton->setEnabled(false);
    // Fired after the subscription is made, so a state change that follows from it is already
    // heard.
    core->fire(ListWindowLoadedEvent(m_outlineView));
}

// Gives an empty list before the window has loaded, and also once the outline is gone, as the
// QPointer is then null.
std::vector<Path> ListWindow::selectedPaths() const {
    return m_outlineView ? selectedSources(*m_outlineView) : std::vector<Path>{};
}

// The global commands get the selection as their paths: read when they run, it could
// be another by then.
void ListWindow::addItem() {
    core->fire(SelectItemsToAdd());
}

void ListWindow::addContents() {
    core->fire(SelectContainersToAdd());
}

// With false the command goes straight to removing the rows and leaves the files on disk;
// moveSelectedToTrash passes true to recycle them first.
void ListWindow::removeItem() {
    core->fire(RemoveSelectedItems(false, selectedPaths()));
}

void ListWindow::moveSelectedToTrash() {
    core->fire(RemoveSelectedItems(true, selectedPaths()));
}

void ListWindow::openInfoWindow() {
    core->fire(Commands::fileInfo(selectedPaths()));
}

void ListWindow::showFinderInfo() {
    core->fire(Commands::finderInfo(selectedPaths()));
}

void ListWindow::copySelectedItems() {
    core->fire(Commands::copy(selectedPaths()));
}

void ListWindow::moveSelectedItems() {
    core->fire(Commands::move(selectedPaths()));
}

// Tags 3 and 5 show file info and tag 4 opens; any other tag does nothing here, as those items
// have slots of their own or no action.
void ListWindow::onToolbarItemSelected(int tag) {
    if (tag == GetInfoTag || tag == InfoTag)
        core->fire(Commands::fileInfo(selectedPaths()));
    else if (tag == OpenTag)
        core->fire(Commands::open(selectedPaths(), std::nullopt));
}

bool ListWindow::worksWithoutSelection(int tag) {
    return tag == AddItemTag || tag == AddContentsTag || tag == AddTag;
}

// Tag 0 is usable with nothing selected, while tag 7 needs at least one selected row. Before the
// outline exists, only the adding tags pass.
bool ListWindow::validateToolbarItem(int tag) const {
    if (worksWithoutSelection(tag))
        return true;
    return m_outlineView && m_outlineView->numberOfSelectedRows() > 0;
}

// The event carries the paths as they are now, so whoever applies it need not read the outline,
// which belongs to the main thread.
void ListWindow::outlineViewSelectionDidChange() {
    QLOG_TRACE();
    core->fire(ListWindowSelectionChangedEvent(selectedPaths()));
}

// The subscription ends first, so later state changes ask for no more renders of a closing window;
// then a folder still being measured is told to stop.
void ListWindow::windowWillClose() {
    m_subscriptions.dispose();
    stopMeasuring();
}
