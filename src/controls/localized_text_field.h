#pragma once

#include <QLabel>

/// A text that shows an entry of a strings table. An interface file sets the properties
/// "key" (empty: the current text is the key) and "table" (empty: "Localizable"); each
/// assignment localises, and so does the file's "text", so the result does not depend
/// on the order of the properties in the file: the entry for the key in the final
/// table, or the key itself when the table has none.
class LocalizedTextField : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString table READ table WRITE setTable)
    Q_PROPERTY(QString key READ key WRITE setKey)
    // Shadows QLabel's property, which the interface loader sets by name; plain setText()
    // calls do not localise.
    Q_PROPERTY(QString text READ text WRITE setTextAndLocalize)
public:
    explicit LocalizedTextField(QWidget *parent = nullptr);

    const QString &table() const { return m_table; }
    /// An empty table is kept but does not localise.
    void setTable(const QString &table);

    const QString &key() const { return m_key; }
    /// Localises, also for an empty key or the same key again.
    void setKey(const QString &key);

    void setTextAndLocalize(const QString &text);

private:
    /// Sets the text to the key's entry in the table, else to the key.
    void localize();

    QString m_table;
    QString m_key;
};
