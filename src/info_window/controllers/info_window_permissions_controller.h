#pragma once

#include "info_window/pane_states.h"
#include "models/file_permissions.h"
#include "utilities/marlune_view_controller.h"

#include <QPointer>

class QComboBox;
class QLabel;

namespace platform {
class AccountDirectory;
}

/// The pane of the current file's owner, group and access rights. The names are shown
/// but a change of them is refused, since it needs administrator rights; a change of a
/// class's access sends the file's new rights.
class InfoWindowPermissionsController final : public MarluneViewController {
    Q_OBJECT

public:
    /// The three classes of the access pop-ups, each with its read and write bits.
    enum class AccessClass { Owner, Group, Global };

    explicit InfoWindowPermissionsController(QWidget *parent = nullptr);

    /// Gives the items of the access pop-ups their rights: none, read, read and write.
    void initialize() override;
    /// Rebuilds the name pop-ups from the account directory, selects all five pop-ups
    /// from `state` and shows the marks of the rows that differ from the disk.
    void render(const PermissionsState &state);

    /// Where the owner and group pop-ups take their names; the system's unless set.
    void setAccountDirectory(const platform::AccountDirectory &directory);

    /// Any choice of a name, the one shown included, sends the refusal.
    void ownerUpdated(int index);
    void groupUpdated(int index);
    /// Sends the current rights with only `changed`'s bits replaced by its pop-up's
    /// choice, so the other classes keep what they have, write-only included.
    void accessUpdated(AccessClass changed);

protected:
    void connectControls() override;

private:
    QComboBox *accessPopUp(AccessClass accessClass) const;

    const platform::AccountDirectory *m_accounts;
    // The rights of the latest render: what an access change keeps for the classes it
    // does not touch.
    FilePermissions m_shownAccess;

    QPointer<QComboBox> m_owner;
    QPointer<QComboBox> m_ownerAccess;
    QPointer<QComboBox> m_group;
    QPointer<QComboBox> m_groupAccess;
    QPointer<QComboBox> m_globalAccess;
    QPointer<QLabel> m_ownerModified;
    QPointer<QLabel> m_groupModified;
    QPointer<QLabel> m_globalModified;
};
