/*
 * Builds a date sheet's title by adding " Date" to the name of its kind.
 */
#include "info_window/date_sheet_title.h"

namespace {

QString nameOf(TimestampType type) {
    switch (type) {
    case TimestampType::Creation: return QStringLiteral("Creation");
    case TimestampType::Modified: return QStringLiteral("Last Modified");
    case TimestampType::Accessed: return QStringLiteral("Last Accessed");
    case TimestampType::LastBackup: return QStringLiteral("Last Backup");
    }
    // Reached only by a value without a case above.
    return {};
}

} // namespace

QString dateSheetTitle(TimestampType type) {
    return nameOf(type) + QStringLiteral(" Date");
}
