/*
 * Shows strings-table entries in a label; the setters share one lookup that reads the stored table
 * and key.
 */
#include "controls/localized_text_field.h"

#include "platform/ui/strings_table.h"

LocalizedTextField::LocalizedTextField(QWidget *parent) : QLabel(parent) {}

void LocalizedTextField::setTable(const QString &table) {
    m_table = table;
    // Clearing the table leaves the shown text alone; the next lookup then uses "Localizable".
    if (!m_table.isEmpty())
        localize();
}

void LocalizedTextField::setKey(const QString &key) {
    m_key = key;
    localize();
}

void LocalizedTextField::setTextAndLocalize(const QString &text) {
    setText(text);
    localize();
}

void LocalizedTextField::localize() {
    const QString key = m_key.isEmpty() ? text() : m_key;
    const QString table = m_table.isEmpty() ? QStringLiteral("Localizable") : m_table;
    setText(platform::localizedString(key, table));
}
