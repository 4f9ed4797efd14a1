/*
 * Ties check boxes to the flags in the table of editable attributes. connectControls() finds each
 * box and its modified mark and stores them as rows, which render() fills from the state, so it
 * has to run before the first render. A click changes no state here; it goes out as a message. The
 * custom icon, alias and package boxes are only filled in, with no click handler connected.
 */
#include "info_window/controllers/file_flags_view_controller.h"

#include "info_window/controllers/modified_mark.h"
#include "info_window/editable_attributes.h"
#include "info_window/info_window_messages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// Signals are blocked so that showing a state is not announced as a change of the box.
void setChecked(QAbstractButton &box, bool on) {
    const QSignalBlocker blocker(&box);
    box.setChecked(on);
}

/// The box below `view` whose tag is `flag`'s raw value; the program stops when the
/// interface file has none.
QAbstractButton *boxOf(const QWidget &view, FileFlag flag) {
    const int tag = static_cast<int>(flag);
    // A box without a tag gives an empty optional, which equals no number and is passed over.
    for (QAbstractButton *box : view.findChildren<QAbstractButton *>())
        if (platform::tagOf(*box) == tag)
            return box;
    platform::missingInterfaceObject(view, QByteArray::number(tag).prepend("tag ").constData(),
                                     QAbstractButton::staticMetaObject.className());
}

} // namespace

FileFlagsViewController::FileFlagsViewController(QWidget *parent) : MarluneViewController(parent) {}

void FileFlagsViewController::connectControls() {
    for (const EditableAttribute &row : editableAttributes()) {
        if (!row.flag)
            continue;
        QAbstractButton *box = boxOf(*view(), *row.flag);
        // The mark is found through the box's object name: a box "x" needs a label "xModified".
        QLabel *mark = outlet<QLabel>((box->objectName().toLatin1() + "Modified").constData());
        placeModifiedMarks({mark});
        m_editable.push_back({*row.flag, box, mark});
        connect(box, &QAbstractButton::clicked, this, [this, box] { onFlagChangeRequested(*box); });
    }
    m_customIcon = outlet<QAbstractButton>("customIcon");
    m_alias = outlet<QAbstractButton>("alias");
    m_package = outlet<QAbstractButton>("package");
}

void FileFlagsViewController::render(const FileFlagsState &state) {
    for (const EditableFlag &editable : m_editable) {
        const ChangeTracker<bool> &tracker = state.flag(editable.flag);
        // A flag with no known value shows as off.
        setChecked(*editable.box, tracker.value.value_or(false));
        showModifiedMark(*editable.mark, tracker.changed());
    }
    setChecked(*m_customIcon, state.hasCustomIcon());
    setChecked(*m_alias, state.isAlias());
    setChecked(*m_package, state.isPackage());
}

// The message carries the flag alone, not the box's new check state. A tag that matches no flag
// sends nothing.
void FileFlagsViewController::onFlagChangeRequested(const QAbstractButton &sender) {
    if (!runtime)
        return;
    const std::optional<int> tag = platform::tagOf(sender);
    const std::optional<FileFlag> flag = tag ? fileFlagFromRawValue(*tag) : std::nullopt;
    if (flag)
        send(std::make_shared<ToggleFileFlagMsg>(*flag));
}
