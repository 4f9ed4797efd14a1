#include "info_window/controllers/info_window_basic_controller.h"

#include "controls/middle_elided_text.h"
#include "info_window/controllers/modified_mark.h"
#include "info_window/info_window_messages.h"
#include "platform/diagnostics/log.h"
#include "utilities/file_system.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>

namespace {

constexpr int nameFieldTag = 1;
constexpr int iconSize = 64;

QString tokenText(const FinderTag &tag) {
    const QString name = QString::fromStdString(tag.name);
    return tag.color ? name + QStringLiteral(" (") + QString::fromStdString(tag.color->name) +
                           QLatin1Char(')')
                     : name;
}

QString locationText(const Path &folder) {
    const std::optional<std::string> volume = folder.fileSystem->volumeName(folder);
    // A folder that is gone has no volume; its path alone still says where the file was.
    return QString::fromStdString(volume.value_or("") + folder.description());
}

} // namespace

InfoWindowBasicController::InfoWindowBasicController(QWidget *parent)
    : MarluneViewController(parent) {}

void InfoWindowBasicController::connectControls() {
    m_icon = outlet<QLabel>("icon");
    m_iconModified = outlet<QLabel>("iconModified");
    m_name = outlet<QLineEdit>("name");
    m_nameModified = outlet<QLabel>("nameModified");
    m_kind = outlet<QLabel>("kind");
    m_tags = outlet<QLabel>("tags");
    m_tagsModified = outlet<QLabel>("tagsModified");
    m_location = outlet<QLabel>("location");
    placeModifiedMarks({m_iconModified, m_nameModified, m_tagsModified});
    connect(m_name, &QLineEdit::textEdited, this, [this] { m_nameEdited = true; });
    connect(m_name, &QLineEdit::editingFinished, this,
            [this] { controlTextDidEndEditing(*m_name); });
}

void InfoWindowBasicController::render(std::shared_ptr<const BasicInfoState> state) {
    m_lastUpdate = std::move(state);
    const BasicInfoState &shown = *m_lastUpdate;

    const auto &image = shown.icon().value;
    m_icon->setPixmap(image ? image->icon().pixmap(iconSize, iconSize) : QPixmap());
    showModifiedMark(*m_iconModified, shown.icon().changed());

    const QString nameText = QString::fromStdString(shown.name().value.value_or(""));
    // setText moves the cursor and drops the undo history even for the same text, which
    // would disturb a name being edited on every render; a name being typed is newer
    // than the state and stays.
    if (m_name->text() != nameText && !m_nameEdited) {
        const QSignalBlocker blocker(m_name.data());
        m_name->setText(nameText);
    }
    showModifiedMark(*m_nameModified, shown.name().changed());

    setMiddleElidedText(*m_kind, QString::fromStdString(shown.kind()));

    QStringList tokens;
    for (const FinderTag &tag : shown.tags().value.value_or(std::unordered_set<FinderTag>{}))
        tokens << tokenText(tag);
    setMiddleElidedText(*m_tags, tokens.join(QStringLiteral(", ")));
    showModifiedMark(*m_tagsModified, shown.tags().changed());

    setMiddleElidedText(*m_location, locationText(shown.location()));
}

void InfoWindowBasicController::flushPendingEdit() {
    if (m_nameEdited)
        controlTextDidEndEditing(*m_name);
}

void InfoWindowBasicController::controlTextDidEndEditing(QLineEdit &field) {
    const QString text = field.text();
    if (platform::tagOf(field) != nameFieldTag)
        return;
    m_nameEdited = false;
    const std::optional<std::string> current =
        m_lastUpdate ? m_lastUpdate->name().value : std::nullopt;
    // Compared as shown: a name that is not UTF-8 comes back from the field with
    // replacement characters, which must not pass for a rename.
    if (current && text == QString::fromStdString(*current)) {
        QLOG_DEBUG("no actual update was performed on edited field. ignoring...");
        return;
    }
    send(std::make_shared<FieldUpdatedMsg>(InfoWindowEditableField::FileName, text.toStdString(),
                                           true));
}
