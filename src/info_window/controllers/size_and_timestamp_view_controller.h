#pragma once

// The pane with the current file's total, data and resource sizes and its four dates.
// Creation, modification and last access are pop-ups whose first item shows the date and
// whose other items set it to now, copy it from another date, or open the date picker or
// the date adjuster; each choice sends one message. The last backup is shown only.

#include "formatters/file_size_formatter.h"
#include "info_window/pane_states.h"
#include "utilities/marlune_view_controller.h"

#include <QPointer>

class QComboBox;
class QLabel;

class SizeAndTimestampViewController final : public MarluneViewController {
    Q_OBJECT

public:
    explicit SizeAndTimestampViewController(QWidget *parent = nullptr);

    /// The total size; for a regular file also the data size and the resource size or
    /// "No Resource Fork", whose rows anything else hides.
    void render(const FileSizesState &state);
    /// Refills the date pop-ups from the current values, selects their first item and
    /// shows each modified mark only where the date was edited.
    void render(const FileTimestampsState &state);

    /// Action of the date pop-ups: `index` was chosen in `sender`, whose tag is the
    /// TimestampType it edits.
    void onTimestampChanged(QComboBox *sender, int index);

protected:
    void connectControls() override;

private:
    FileSizeFormatter m_sizeFormatter;
    QPointer<QLabel> m_totalSize;
    QPointer<QLabel> m_dataSize;
    QPointer<QLabel> m_resourceSize;
    QPointer<QComboBox> m_created;
    QPointer<QComboBox> m_modified;
    QPointer<QComboBox> m_accessed;
    QPointer<QComboBox> m_lastBackup;
    QPointer<QLabel> m_resourceLabel;
    QPointer<QLabel> m_dataLabel;
    QPointer<QLabel> m_createdModified;
    QPointer<QLabel> m_modifiedModified;
    QPointer<QLabel> m_accessedModified;
    QPointer<QLabel> m_lastBackupModified;
};
