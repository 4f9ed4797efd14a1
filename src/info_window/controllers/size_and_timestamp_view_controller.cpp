/*
 * Shows a file's sizes and its four timestamps, and turns a choice in a date pop-up into a
 * message. The data of an item says what choosing it means: renderDate writes it for three of the
 * pop-ups, and onTimestampChanged reads it back, taking the timestamp to change from the pop-up's
 * tag. Items are addressed by fixed positions that count the separators, so connectControls has to
 * insert those before the first render.
 */
#include "info_window/controllers/size_and_timestamp_view_controller.h"

#include "controls/keep_place_when_hidden.h"
#include "controls/middle_elided_text.h"
#include "info_window/controllers/modified_mark.h"
#include "info_window/info_window_messages.h"
#include "platform/diagnostics/log.h"
#include "utilities/date_extensions.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>

#include <chrono>

namespace {

using Date = FileTimestampsState::Date;

// What an item of a date pop-up stands for, kept in its data: one of the texts below or
// a date to copy.
struct RepresentedDate {
    // Wrapped in a type of its own so that onTimestampChanged can tell a date from the text items
    // by the variant's type.
    Date value;
};

// These three texts are item data, not labels; renderDate stores them and onTimestampChanged
// compares against them, so the wording on display can change freely.
const QString nowItem = QStringLiteral("now");
const QString setItem = QStringLiteral("set");
const QString adjustItem = QStringLiteral("adjust");

// The item indexes the pane fills; the interface file gives 1 and 4 no meaning, and the
// pane makes them separators.
constexpr int currentValueIndex = 0;
constexpr int nowIndex = 2;
constexpr int copyIndex = 3;
constexpr int setIndex = 5;
constexpr int adjustIndex = 6;

QString formatted(const std::optional<Date> &date) {
    return date ? QString::fromStdString(dates::string(*date)) : QString();
}

// An absent date gives an invalid variant, which is neither a text nor a date, so choosing such an
// item sends nothing.
QVariant represented(const std::optional<Date> &date) {
    return date ? QVariant::fromValue(RepresentedDate{*date}) : QVariant();
}

void showMark(QLabel *mark, const ChangeTracker<Date> &tracker) {
    showModifiedMark(*mark, tracker.changed());
}

// Fills a date pop-up for `date`, whose item 3 copies `source`.
void renderDate(QComboBox *popup, QLabel *mark, const ChangeTracker<Date> &date,
                const char *copyPrefix, const ChangeTracker<Date> &source) {
    // Setting the index below is not a user's choice, and the blocker keeps it from being
    // announced as a change.
    const QSignalBlocker blocker(popup);
    popup->setItemText(currentValueIndex, formatted(date.value));
    popup->setItemData(currentValueIndex, represented(date.value));
    popup->setItemData(nowIndex, nowItem);
    // The prefix ends with the opening parenthesis that is closed here, so a new prefix must end
    // with one too.
    popup->setItemText(copyIndex, QString::fromLatin1(copyPrefix) + formatted(source.value) +
                                      QStringLiteral(")"));
    // Copies the source's current value, not its original one, so a date changed in the other row
    // is copied as changed.
    popup->setItemData(copyIndex, represented(source.value));
    popup->setItemData(setIndex, setItem);
    popup->setItemData(adjustIndex, adjustItem);
    showMark(mark, date);
    // Goes back to the first item after any choice: the others act as commands, and their result
    // shows up as the new current value.
    popup->setCurrentIndex(currentValueIndex);
    popup->setToolTip(popup->itemText(currentValueIndex));
    // The copy item names a whole date, so the list may be wider than the pop-up.
    popup->view()->setMinimumWidth(popup->view()->sizeHintForColumn(0) +
                                   popup->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

} // namespace

Q_DECLARE_METATYPE(RepresentedDate)

SizeAndTimestampViewController::SizeAndTimestampViewController(QWidget *parent)
    : MarluneViewController(parent) {}

void SizeAndTimestampViewController::connectControls() {
    m_totalSize = outlet<QLabel>("totalSize");
    m_dataSize = outlet<QLabel>("dataSize");
    m_resourceSize = outlet<QLabel>("resourceSize");
    m_created = outlet<QComboBox>("created");
    m_modified = outlet<QComboBox>("modified");
    m_accessed = outlet<QComboBox>("accessed");
    m_lastBackup = outlet<QComboBox>("lastBackup");
    m_resourceLabel = outlet<QLabel>("resourceLabel");
    m_dataLabel = outlet<QLabel>("dataLabel");
    m_createdModified = outlet<QLabel>("createdModified");
    m_modifiedModified = outlet<QLabel>("modifiedModified");
    m_accessedModified = outlet<QLabel>("accessedModified");
    m_lastBackupModified = outlet<QLabel>("lastBackupModified");
    placeModifiedMarks(
        {m_createdModified, m_modifiedModified, m_accessedModified, m_lastBackupModified});
    // A folder or a link has no data and resource sizes; the pane keeps their rows' place
    // so that it does not change height from file to file.
    for (QWidget *row :
         {m_dataSize.data(), m_dataLabel.data(), m_resourceSize.data(), m_resourceLabel.data()})
        keepPlaceWhenHidden(*row);

    // m_lastBackup is left out because the index constants do not apply to it; render sets only
    // the text of its first item.
    for (QComboBox *popup : {m_created, m_modified, m_accessed}) {
        // The order matters, as the second position counts the first separator. Five items,
        // current, now, copy, set and adjust, become current, separator, now, copy, separator,
        // set, adjust, which puts them at 0, 2, 3, 5 and 6.
        popup->insertSeparator(1);
        popup->insertSeparator(4);
        popup->view()->setTextElideMode(Qt::ElideMiddle);
    }
    // activated passes only the index, so the lambda adds the pop-up it came from and one handler
    // can serve all four.
    for (QComboBox *popup : {m_created, m_modified, m_accessed, m_lastBackup}) {
        connect(popup, &QComboBox::activated, this,
                [this, popup](int index) { onTimestampChanged(popup, index); });
    }
}

void SizeAndTimestampViewController::render(const FileSizesState &state) {
    // Takes std::any so that the total and the optional sizes share one path; a value the
    // formatter has no text for shows as empty.
    auto sizeText = [this](const std::any &size) {
        return QString::fromStdString(m_sizeFormatter.string(size).value_or(""));
    };
    // A large size with its exact byte count can be wider than the pane.
    setMiddleElidedText(*m_totalSize, sizeText(state.total()));
    const bool regular = state.fileType() == FileType::Regular;
    m_dataSize->setVisible(regular);
    m_dataLabel->setVisible(regular);
    m_resourceSize->setVisible(regular);
    m_resourceLabel->setVisible(regular);
    // The hidden labels keep their last text; the next regular file overwrites it.
    if (!regular)
        return;
    const std::optional<FileSize> dataSize = state.data();
    // An absent data size is passed on as an empty std::any, while an absent resource size below
    // gets a text of its own.
    setMiddleElidedText(*m_dataSize, sizeText(dataSize ? std::any(*dataSize) : std::any()));
    const std::optional<FileSize> resource = state.resource();
    setMiddleElidedText(*m_resourceSize,
                        resource ? sizeText(*resource) : QStringLiteral("No Resource Fork"));
}

void SizeAndTimestampViewController::render(const FileTimestampsState &state) {
    // The creation and access dates offer to copy the modification date, and the modification date
    // offers to copy the creation date, so no row copies itself.
    renderDate(m_created, m_createdModified, state.created(), "Copy from Modifed Date (",
               state.modified());
    renderDate(m_modified, m_modifiedModified, state.modified(), "Copy from Created Date (",
               state.created());
    renderDate(m_accessed, m_accessedModified, state.accessed(), "Copy from Modifed Date (",
               state.modified());

    const QSignalBlocker blocker(m_lastBackup.data());
    // A pop-up without items has no first entry to rename.
    if (m_lastBackup->count() > 0) {
        const auto &lastBackup = state.lastBackup().value;
        m_lastBackup->setItemText(0, lastBackup ? formatted(lastBackup)
                                                : QStringLiteral("No Backups Found"));
    }
    showMark(m_lastBackupModified, state.lastBackup());
}

void SizeAndTimestampViewController::onTimestampChanged(QComboBox *sender, int index) {
    // activated also fires when the shown item is picked again. That item holds a date like the
    // copy item does, so without this check the unchanged value would be sent as an update.
    if (index == currentValueIndex) {
        QLOG_DEBUG("skipping set of date because we selected the current value");
        return;
    }
    const std::optional<int> tag = platform::tagOf(*sender);
    // A pop-up without a tag, or with one that matches no timestamp type, yields no type and the
    // choice is dropped.
    const std::optional<TimestampType> type = tag ? timestampTypeFromRawValue(*tag) : std::nullopt;
    if (!type)
        return;
    const QVariant object = sender->itemData(index);
    if (object.typeId() == QMetaType::QString) {
        const QString text = object.toString();
        // The time is read when the item is chosen, not when the pop-up was filled, and is cut to
        // the precision of Date.
        if (text == nowItem)
            send(std::make_shared<UpdateTimestampMsg>(
                *type,
                std::chrono::time_point_cast<Date::duration>(std::chrono::system_clock::now())));
        else if (text == setItem)
            send(std::make_shared<ExplicitTimestampUpdateMsg>(*type));
        else if (text == adjustItem)
            send(std::make_shared<AdjustTimestampMsg>(*type));
    } else if (object.canConvert<RepresentedDate>()) {
        // Reached by the copy item, whose date was stored at the last render.
        send(std::make_shared<UpdateTimestampMsg>(*type, object.value<RepresentedDate>().value));
    }
}
