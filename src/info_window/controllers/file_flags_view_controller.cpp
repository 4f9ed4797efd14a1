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
    const QSignalBlocker blocker(&box);
    box.setChecked(on);
}

} // namespace

FileFlagsViewController::FileFlagsViewController(QWidget *parent) : MarluneViewController(parent) {}

void FileFlagsViewController::connectControls() {
    static_assert(std::size(editableFlags) == std::tuple_size_v<decltype(m_editableBoxes)>);
    for (size_t index = 0; index < std::size(editableFlags); ++index) {
        QAbstractButton *box = outlet<QAbstractButton>(editableFlags[index].box);
        m_editableBoxes[index] = box;
        m_marks[index] = outlet<QLabel>(editableFlags[index].mark);
        connect(box, &QAbstractButton::clicked, this, [this, box] { onFlagChangeRequested(*box); });
    }
    m_customIcon = outlet<QAbstractButton>("customIcon");
    m_alias = outlet<QAbstractButton>("alias");
    m_package = outlet<QAbstractButton>("package");
    // The marks take their place before the window first sizes itself.
    for (const QPointer<QLabel> &mark : m_marks)
        showModifiedMark(*mark, false);
}

void FileFlagsViewController::render(const FileFlagsState &state) {
    for (size_t index = 0; index < std::size(editableFlags); ++index) {
        const ChangeTracker<bool> &tracker = (state.*editableFlags[index].tracker)();
        setChecked(*m_editableBoxes[index], tracker.value.value_or(false));
        showModifiedMark(*m_marks[index], tracker.changed());
    }
    setChecked(*m_customIcon, state.hasCustomIcon());
    setChecked(*m_alias, state.isAlias());
    setChecked(*m_package, state.isPackage());
}

void FileFlagsViewController::onFlagChangeRequested(const QAbstractButton &sender) {
    if (!runtime)
        return;
    const std::optional<int> tag = platform::tagOf(sender);
    const std::optional<FileFlag> flag = tag ? fileFlagFromRawValue(*tag) : std::nullopt;
    if (flag)
        send(std::make_shared<ToggleFileFlagMsg>(*flag));
}
