#pragma once

#include "info_window/pane_states.h"
#include "utilities/marlune_view_controller.h"

#include <QPointer>

#include <vector>

class QAbstractButton;
class QLabel;

/// The Finder flags of the file on display: five check boxes the user toggles, each
/// with a modified mark, and three read-only ones (custom icon, alias, package). A click
/// asks the window to toggle the flag; the next render shows the outcome.
class FileFlagsViewController final : public MarluneViewController {
    Q_OBJECT

public:
    explicit FileFlagsViewController(QWidget *parent = nullptr);

    /// Sets all eight boxes and five marks from `state`. Main thread; sends nothing.
    void render(const FileFlagsState &state);

protected:
    void connectControls() override;

private:
    /// Sends the toggle of the flag that `sender`'s tag names; nothing for another tag.
    void onFlagChangeRequested(const QAbstractButton &sender);

    /// An editable flag's box, tagged with the flag's raw value, and its mark beside it.
    struct EditableFlag {
        FileFlag flag;
        QPointer<QAbstractButton> box;
        QPointer<QLabel> mark;
    };
    /// One per flag of the table of editable attributes.
    std::vector<EditableFlag> m_editable;
    QPointer<QAbstractButton> m_customIcon;
    QPointer<QAbstractButton> m_alias;
    QPointer<QAbstractButton> m_package;
};
