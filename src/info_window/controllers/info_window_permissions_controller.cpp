/*
 * Shows a file's owner, group and access rights in five pop-ups and turns choices in them into
 * messages. initialize stores each class's rights in the items of its access pop-up; render
 * selects those items by position and accessUpdated reads the stored bits back, so both depend on
 * the order none, read, read and write. m_shownAccess links the two: render sets it from the
 * state, and accessUpdated merges a choice into it. The name pop-ups are rebuilt on every render.
 */
#include "info_window/controllers/info_window_permissions_controller.h"

#include "info_window/controllers/modified_mark.h"
#include "info_window/info_window_messages.h"
#include "platform/accounts/account_directory.h"
#include "utilities/users_and_groups.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include <vector>

namespace {

constexpr const char *ownerRefusal =
    "Changing the owner requires Administrator mode, which is not currently implemented.";
constexpr const char *groupRefusal =
    "Changing the group requires Administrator mode, which is not currently implemented.";
// Offered in both name pop-ups even when the directory does not list it.
constexpr const char *superuser = "root";

// One class's two bits, kept apart because the pop-ups need read alone as well as the pair.
struct AccessRights {
    FilePermissions read;
    FilePermissions write;

    FilePermissions both() const { return read | write; }
};

// Without a default case a compiler can warn when a new class is not handled. Global leaves the
// switch and takes the return below, so every path returns a value.
AccessRights rightsOf(InfoWindowPermissionsController::AccessClass accessClass) {
    using AccessClass = InfoWindowPermissionsController::AccessClass;
    switch (accessClass) {
    case AccessClass::Owner: return {FilePermissions::ownerRead(), FilePermissions::ownerWrite()};
    case AccessClass::Group: return {FilePermissions::groupRead(), FilePermissions::groupWrite()};
    case AccessClass::Global: break;
    }
    return {FilePermissions::globalRead(), FilePermissions::globalWrite()};
}

constexpr InfoWindowPermissionsController::AccessClass accessClasses[] = {
    InfoWindowPermissionsController::AccessClass::Owner,
    InfoWindowPermissionsController::AccessClass::Group,
    InfoWindowPermissionsController::AccessClass::Global};

// The pop-ups' items hold their rights as the raw mode bits.
QVariant itemValue(FilePermissions rights) {
    // accessUpdated reads this back with toLongLong, so the stored type and that call have to
    // change together.
    return QVariant::fromValue(static_cast<qlonglong>(rights.rawValue()));
}

// The file's own name first, then root, then every other name the directory gives; a
// name is offered once, so a file of root's has no second root item.
void fillNames(QComboBox *popUp, const ChangeTracker<std::string> &tracker,
               const std::optional<std::vector<std::string>> &directoryNames) {
    // The first item is the original name, not the current one, so it stays on offer after a
    // change. An absent name gives an empty first item.
    const std::string original = tracker.originalValue.value_or(std::string());
    popUp->clear();
    popUp->addItem(QString::fromStdString(original));
    if (original != superuser) {
        popUp->insertSeparator(popUp->count());
        popUp->addItem(QString::fromLatin1(superuser));
    }
    bool separated = false;
    // For a file of alice's and the directory names root, alice and bob, the items end up as
    // alice, separator, root, separator, bob.
    for (const std::string &name : directoryNames.value_or(std::vector<std::string>())) {
        if (name == original || name == superuser)
            continue;
        // Added only once a further name turns up, so the list never ends in a separator.
        if (!separated) {
            popUp->insertSeparator(popUp->count());
            separated = true;
        }
        popUp->addItem(QString::fromStdString(name));
    }
    for (int index = 0; index < popUp->count(); ++index)
        popUp->setItemData(index, popUp->itemText(index), Qt::ToolTipRole);
    const QString current = QString::fromStdString(tracker.value.value_or(std::string()));
    // A current name that is not among the items gives -1, which selects nothing; the tool tip
    // below still names it.
    popUp->setCurrentIndex(popUp->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive));
    popUp->setToolTip(current);
}

// Masking both sides with `bits` keeps a change in one class from marking the others: if only the
// group's write bit was removed, the owner's and global masks still compare equal. Absent rights
// count as none.
bool differ(const ChangeTracker<FilePermissions> &access, FilePermissions bits) {
    const FilePermissions original = access.originalValue.value_or(FilePermissions::none());
    const FilePermissions current = access.value.value_or(FilePermissions::none());
    return (original & bits) != (current & bits);
}

} // namespace

InfoWindowPermissionsController::InfoWindowPermissionsController(QWidget *parent)
    : MarluneViewController(parent), m_accounts(&platform::systemAccountDirectory()) {}

void InfoWindowPermissionsController::setAccountDirectory(
    const platform::AccountDirectory &directory) {
    // Only the address is kept, so the directory must outlive its use here. The pop-ups take its
    // names at the next render.
    m_accounts = &directory;
}

void InfoWindowPermissionsController::connectControls() {
    m_owner = outlet<QComboBox>("owner");
    m_ownerAccess = outlet<QComboBox>("ownerAccess");
    m_group = outlet<QComboBox>("group");
    m_groupAccess = outlet<QComboBox>("groupAccess");
    m_globalAccess = outlet<QComboBox>("globalAccess");
    m_ownerModified = outlet<QLabel>("ownerModified");
    m_groupModified = outlet<QLabel>("groupModified");
    m_globalModified = outlet<QLabel>("globalModified");
    placeModifiedMarks({m_ownerModified, m_groupModified, m_globalModified});

    // activated reports a user's choice, even of the item already selected, and does not fire when
    // render sets the index.
    connect(m_owner, &QComboBox::activated, this, &InfoWindowPermissionsController::ownerUpdated);
    connect(m_group, &QComboBox::activated, this, &InfoWindowPermissionsController::groupUpdated);
    for (AccessClass accessClass : accessClasses)
        connect(accessPopUp(accessClass), &QComboBox::activated, this,
                [this, accessClass] { accessUpdated(accessClass); });
}

void InfoWindowPermissionsController::initialize() {
    for (AccessClass accessClass : accessClasses) {
        QComboBox *popUp = accessPopUp(accessClass);
        const AccessRights rights = rightsOf(accessClass);
        const FilePermissions values[] = {FilePermissions::none(), rights.read, rights.both()};
        // The index equals the number of rights granted, which render relies on when it selects an
        // item. A pop-up with fewer than three items gets only the values that fit.
        for (int index = 0; index < 3 && index < popUp->count(); ++index)
            popUp->setItemData(index, itemValue(values[index]));
    }
}

QComboBox *InfoWindowPermissionsController::accessPopUp(AccessClass accessClass) const {
    switch (accessClass) {
    case AccessClass::Owner: return m_ownerAccess;
    case AccessClass::Group: return m_groupAccess;
    case AccessClass::Global: break;
    }
    return m_globalAccess;
}

void InfoWindowPermissionsController::render(const PermissionsState &state) {
    // Without their rights the items would have no data, and accessUpdated would drop every
    // choice. Running it again writes the same values.
    if (!initialized)
        initialize();
    const auto &access = state.access();
    m_shownAccess = access.value.value_or(FilePermissions::none());

    {
        const QSignalBlocker ownerBlocker(m_owner);
        const QSignalBlocker groupBlocker(m_group);
        fillNames(m_owner, state.owner(), allUsers(*m_accounts));
        fillNames(m_group, state.group(), allGroups(*m_accounts));
    }
    // The owner row has one mark for both the name and the rights, so a change in either shows it;
    // the group row works the same way.
    showModifiedMark(*m_ownerModified, state.owner().changed() ||
                                           differ(access, rightsOf(AccessClass::Owner).both()));
    showModifiedMark(*m_groupModified, state.group().changed() ||
                                           differ(access, rightsOf(AccessClass::Group).both()));
    showModifiedMark(*m_globalModified, differ(access, rightsOf(AccessClass::Global).both()));

    for (AccessClass accessClass : accessClasses) {
        QComboBox *popUp = accessPopUp(accessClass);
        const AccessRights rights = rightsOf(accessClass);
        // Read and write together give index 1 + 1 = 2, read alone 1, and neither 0.
        const bool read = m_shownAccess.contains(rights.read);
        const bool write = m_shownAccess.contains(rights.write);
        const QSignalBlocker blocker(popUp);
        // Write without read has no item of its own; it shows as the pop-up's placeholder
        // ("Write only") rather than as an item that would misstate it.
        popUp->setCurrentIndex(write && !read ? -1 : int(read) + int(write));
    }
}

// Touches no control, so the chosen name stays in the pop-up until a render rebuilds the list from
// the state.
void InfoWindowPermissionsController::ownerUpdated(int) {
    send(std::make_shared<ErrorMsg>(std::nullopt, nullptr, std::string(ownerRefusal)));
}

void InfoWindowPermissionsController::groupUpdated(int) {
    send(std::make_shared<ErrorMsg>(std::nullopt, nullptr, std::string(groupRefusal)));
}

void InfoWindowPermissionsController::accessUpdated(AccessClass changed) {
    const QVariant chosen = accessPopUp(changed)->currentData();
    // No selected item, or an item without rights, gives an invalid value and changes nothing.
    if (!chosen.isValid())
        return;
    const AccessRights rights = rightsOf(changed);
    FilePermissions updated = m_shownAccess;
    // The class's old bits go first, since insert can only add. If the owner has read and write,
    // the group has read, and the group is set to none, both group bits are removed, nothing is
    // added and the owner's bits stay. The mask on the next line keeps bits of other classes out
    // of the insert.
    updated.remove(rights.both());
    updated.insert(FilePermissions(chosen.toLongLong()) & rights.both());
    // Leaves before m_shownAccess changes, so rights that were not sent are not taken as the base
    // of the next choice.
    if (!runtime)
        return;
    // Kept until the render that follows, so a second choice before it builds on this one.
    m_shownAccess = updated;
    send(std::make_shared<PermissionsUpdatedMsg>(updated));
}
