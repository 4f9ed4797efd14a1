/*
 * Shows a file's flags as check boxes and turns clicks on the editable ones into toggle messages.
 * One table ties each editable box to its modified mark and its tracker in the state, and both
 * connecting and rendering walk it. A click sends only which flag to toggle; the state passed to
 * the next render decides what the boxes show.
 */
#include "info_window/controllers/file_flags_view_controller.h"

#include "info_window/controllers/modified_mark.h"
#include "info_window/info_window_messages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalBlocker>

namespace {

struct EditableFlag {
    const char *box;
    const char *mark;
    // A pointer to the state's getter, so one loop can read a different tracker for each row.
    const ChangeTracker<bool> &(FileFlagsState::*tracker)() const;
};

// In the order the pane renders them; the boxes' tags are their FileFlag raw values.
constexpr EditableFlag editableFlags[] = {
    {"extensionHidden", "extensionHiddenModified", &FileFlagsState::isExtensionHidden},
    {"nameLocked", "nameLockedModified", &FileFlagsState::isNameLocked},
    {"locked", "lockedModified", &FileFlagsState::isFileLocked},
    {"invisible", "invisibleModified", &FileFlagsState::isFileInvisible},
    {"stationary", "stationaryModified", &FileFlagsState::isStationary},
};

void setChecked(QAbstractButton &box, bool on) {
    // Keeps toggled from being emitted during a render; clicked, which this pane listens to, comes
    // only from real clicks or click().
    const QSignalBlocker blocker(&box);
    box.setChecked(on);
}

} // namespace

FileFlagsViewController::FileFlagsViewController(QWidget *parent) : MarluneViewController(parent) {}

void FileFlagsViewController::connectControls() {
    for (const EditableFlag &flag : editableFlags) {
        if (auto *box = outlet<QAbstractButton>(flag.box))
            connect(box, &QAbstractButton::clicked, this,
                    [this, box] { onFlagChangeRequested(*box); });
    }
}

void FileFlagsViewController::render(const FileFlagsState &state) {
    for (const EditableFlag &flag : editableFlags) {
        const ChangeTracker<bool> &tracker = (state.*flag.tracker)();
        // An absent value shows as unchecked, while the mark beside it still follows changed().
        setChecked(*outlet<QAbstractButton>(flag.box), tracker.value.value_or(false));
        showModifiedMark(*outlet<QLabel>(flag.mark), tracker.changed());
    }
    // These three have no tracker or mark, and their clicks are not connected.
    setChecked(*outlet<QAbstractButton>("customIcon"), state.hasCustomIcon());
    setChecked(*outlet<QAbstractButton>("alias"), state.isAlias());
    setChecked(*outlet<QAbstractButton>("package"), state.isPackage());
}

void FileFlagsViewController::onFlagChangeRequested(const QAbstractButton &sender) {
    if (!runtime)
        return;
    bool hasTag = false;
    const int tag = sender.property("tag").toInt(&hasTag);
    // A box without an integer tag, or with one that matches no flag, sends nothing.
    const std::optional<FileFlag> flag = hasTag ? fileFlagFromRawValue(tag) : std::nullopt;
    if (flag)
        send(std::make_shared<ToggleFileFlagMsg>(*flag));
}
