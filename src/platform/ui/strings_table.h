#pragma once

// Strings tables: the stand-in for the main bundle's localised strings. A table "T" is
// the resource ":/ui/T.strings", UTF-8 text of entries `"key" = "value";`, with /* */
// and // comments between entries and the escapes \" \\ \n \t \r inside quotes.

#include <QHash>
#include <QString>

#include <optional>

namespace platform {

/// The entries of a table's text, a later entry replacing an earlier one of the same
/// key; nothing when the text is malformed, with the reason and line in `error` when
/// given.
std::optional<QHash<QString, QString>> parseStringsTable(const QString &text,
                                                         QString *error = nullptr);

/// The entry for `key` in `table`, else `key` itself (also for a missing or malformed
/// table, which is logged once). Tables are read once per process. Thread-safe.
QString localizedString(const QString &key, const QString &table = QStringLiteral("Localizable"));

} // namespace platform
